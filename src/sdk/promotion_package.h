// The cross-promotion package: a catalogue of the maker's other games read from a local JSON file
// (name, icon picture, store link, and the hosts a store link may point at), the full-screen
// promotion interstitial shown over the ad manager's loading cover, and store pages opened only
// for https addresses of an allowed host. A malformed catalogue or picture gives one error line and
// no promotions.
//
//   { "allowed_hosts": ["games.curbside.example"],
//     "games": [ { "name": "Harbour Tug", "icon": "harbour_tug.png",
//                  "link": "https://games.curbside.example/harbour-tug" } ] }
//
// Icon paths are relative to the catalogue's folder.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cross_promotion.h"
#include "platform/handle.h"

namespace sdk {

class PromotionPackage : public Vexa_Handler, public std::enable_shared_from_this<PromotionPackage> {
 public:
  // Never null: a catalogue that cannot be used leaves the package without promotions.
  static std::shared_ptr<PromotionPackage> Load(const std::string& catalogueFile);
  // The same from a catalogue's text; icons are read relative to `folder`.
  static std::shared_ptr<PromotionPackage> Parse(const std::string& json, const std::string& folder);
  // A package that reads its catalogue (as Load does, error line included) when it is first asked
  // for anything: a run that never shows a promotion never decodes the icons.
  static std::shared_ptr<PromotionPackage> LoadWhenAsked(const std::string& catalogueFile);

  // Whether an address is an https store page on one of `hosts`.
  static bool IsAllowedLink(const std::string& address, const std::vector<std::string>& hosts);

  // Headless: the promotion closes by itself after a few seconds.
  void SetClosesByItself(bool closes) { closesByItself_ = closes; }
  bool closesByItself() const { return closesByItself_; }

  bool IsInterstitualVexaLoaded() override;
  void ShowInterstitialVexa(float timeScaleAfter) override;
  std::vector<Promotion> Promotions() override;
  bool OpenStorePage(const std::string& address) override;

  bool IsShowing() const;
  // What the promotion's close button does.
  void Close();

  static constexpr float kHeadlessSeconds = 3;

 private:
  void ReadFile(const std::string& catalogueFile);
  void ReadText(const std::string& json, const std::string& folder);
  void ReadIfAsked();  // reads the catalogue of LoadWhenAsked once

  std::string catalogueToRead_;
  std::once_flag read_;
  std::vector<Promotion> games_;
  std::vector<std::string> allowedHosts_;
  bool closesByItself_ = false;
  size_t next_ = 0;  // the game the next interstitial shows
  float timeScaleAfter_ = 1;
  engine::ObjectHandle shown_;
};

}  // namespace sdk
