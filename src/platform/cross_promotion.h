// The cross-promotion package as the game sees it: a shared instance that may have a promotion
// interstitial ready, and shows it full-screen. Null while no package is installed.
#pragma once

#include <memory>

class Vexa_Handler {
 public:
  virtual ~Vexa_Handler() = default;
  // The installed package, or null.
  static Vexa_Handler* Instance();
  static void Install(std::shared_ptr<Vexa_Handler> handler);

  virtual bool IsInterstitualVexaLoaded() = 0;
  // Shows the promotion; once it is closed the game's time scale is `timeScaleAfter`.
  virtual void ShowInterstitialVexa(float timeScaleAfter) = 0;
};
