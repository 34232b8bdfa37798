// The cross-promotion package as the game sees it: a shared instance that may have a promotion
// interstitial ready and shows it full-screen, the banner backdrop drawn behind banners, and the
// host side the game lends it (the ad manager's loading cover, delayed actions and banner restore).
// Each is null while none is installed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"

#include "platform/ads.h"

// What the promotion interstitial borrows from the game while it is up.
class PromotionHost {
 public:
  virtual ~PromotionHost() = default;
  virtual void ShowLoadingAdBG() = 0;
  virtual void HideLoadingAdBG() = 0;
  virtual void AfterLoadingBGBannerToShow() = 0;
  // `action` once after `delay` seconds of real time, on the main thread.
  virtual void ActionsPerformWithDelay(std::function<void()> action, float delay) = 0;
};

class Vexa_Handler {
 public:
  virtual ~Vexa_Handler() = default;
  // The installed package, or null.
  static Vexa_Handler* Instance();
  static void Install(std::shared_ptr<Vexa_Handler> handler);
  // The game's side (the ad manager registers itself); null when it goes.
  static void SetHost(PromotionHost* host);
  static PromotionHost* Host();

  virtual bool IsInterstitualVexaLoaded() = 0;
  // Shows the promotion; once it is closed the game's time scale is `timeScaleAfter`.
  virtual void ShowInterstitialVexa(float timeScaleAfter) = 0;

  // The maker's other games, for icon promotions.
  struct Promotion {
    std::string name;
    std::string link;
    std::shared_ptr<const engine::Image> icon;
  };
  virtual std::vector<Promotion> Promotions() { return {}; }
  // Opens a store page: only an https address whose host the catalogue allows; false (and a log
  // line) for any other.
  virtual bool OpenStorePage(const std::string& /*address*/) { return false; }
};

// The dark backdrop behind banners: one instance, drawn at the banner's anchor and size.
class BannerHolder {
 public:
  virtual ~BannerHolder() = default;
  // The installed backdrop, or null (banners then show without one).
  static BannerHolder* Instance();
  static void Install(std::shared_ptr<BannerHolder> holder);

  virtual void ShowBlackBg(const ads::AdSize& size, ads::AdPosition position) = 0;
  virtual void HideBlackBg() = 0;
};
