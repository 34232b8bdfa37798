// Publishes the screen rectangles the shown banners occupy as the interface's covered area
// (engine::SafeArea), so that the HUD and the panels lay out beside them. A banner counts while
// the network draws it: its view loaded and not hidden (a parked or hidden banner covers nothing).
#pragma once

#include <vector>

#include "ads/AdTypes.h"
#include "platform/engine.h"
#include "platform/ui.h"

class AdsManager_AdmobMediation;

struct ShownBanner {
  BannerType kind = BannerType::SmallBannerType;
  AdPosition anchor = AdPosition::Top;
  engine::Rect pixels;  // drawable pixels, origin top-left, at the current screen size
};

class BannerArea : public engine::ComponentOf<BannerArea> {
 public:
  // Runs before the frame's interface is drawn, and again on disable (a manager gone covers nothing).
  void Update() override;
  void OnDisable() override;

  // The banners the manager's views show now, in kind order.
  static std::vector<ShownBanner> Shown(const AdsManager_AdmobMediation& manager, engine::Vec2 screenSize);
  // The pixels a banner of that size takes at that anchor on a screen of that size, as the network
  // draws it: its size on the 1920×1080 reference canvas, scaled as the game's canvases are.
  static engine::Rect ScreenRect(const ads::AdSize& size, AdPosition anchor, engine::Vec2 screenSize);
  // Publishes the manager's shown banners now (tests and tools that lay out between frames).
  static void Publish(const AdsManager_AdmobMediation& manager);
};
