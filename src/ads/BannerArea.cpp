/*
 * Each update reads the banner views of the manager on the same object, turns the visible ones
 * into pixel rectangles and hands these to SafeArea. The list is rebuilt from the views every
 * time, so no banner state is kept here. Disabling publishes an empty list.
 */
#include "ads/BannerArea.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "platform/screen.h"

using namespace engine;

namespace {

Vec2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 0};
    case AdPosition::Bottom: return {0.5f, 1};
    case AdPosition::TopLeft: return {0, 0};
    case AdPosition::TopRight: return {1, 0};
    case AdPosition::BottomLeft: return {0, 1};
    case AdPosition::BottomRight: return {1, 1};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  // A value not listed above is placed as Top.
  return {0.5f, 0};
}

Vec2 CurrentScreen() { return {float(Screen::width()), float(Screen::height())}; }

}  // namespace

Rect BannerArea::ScreenRect(const ads::AdSize& size, AdPosition anchor, Vec2 screenSize) {
  // Anchors in pixel space (y down): the banner's matching corner or edge centre sits on the screen's.
  Vec2 extent = ads::BannerCanvasSize(size) * Canvas::ScaleFor(screenSize, {1920, 1080}, 0.5f);
  Vec2 a = AnchorOf(anchor);
  // For a = {1, 0}, a screen 1920 wide and an extent 600 wide, lo is {1320, 0}, flush with the
  // right edge.
  Vec2 lo = a * screenSize - a * extent;
  return {lo.x, lo.y, extent.x, extent.y};
}

std::vector<ShownBanner> BannerArea::Shown(const AdsManager_AdmobMediation& m, Vec2 screenSize) {
  std::vector<ShownBanner> shown;
  auto add = [&](BannerType kind, const AdsManager_AdmobMediation::Held<ads::BannerView>& held) {
    // The slot can be emptied on the SDK thread, so this local reference keeps the view alive
    // through the checks and reads below.
    std::shared_ptr<ads::BannerView> view = held.load();
    if (!view || view->IsDestroyed() || !view->IsLoaded() || view->hidden()) return;
    shown.push_back({kind, view->position(), ScreenRect(view->size(), view->position(), screenSize)});
  };
  add(BannerType::SmallBannerType, m.smallBannerView);
  add(BannerType::SmallBannerGamePlayType, m.smallBannerGamePlayView);
  add(BannerType::LargeBannerType, m.largeBannerView);
  add(BannerType::AdaptiveBannerType, m.adaptiveBannerView);
  add(BannerType::SmartBannerType, m.smartBannerView);
  return shown;
}

void BannerArea::Publish(const AdsManager_AdmobMediation& manager) {
  std::vector<Rect> rects;
  for (const ShownBanner& b : Shown(manager, CurrentScreen())) rects.push_back(b.pixels);
  // Sets the area only when it differs; the comparison depends on order, which the fixed sequence
  // in Shown keeps stable.
  if (rects != SafeArea::covered()) SafeArea::SetCovered(std::move(rects));
}

void BannerArea::Update() {
  if (const auto* manager = GetComponent<AdsManager_AdmobMediation>()) Publish(*manager);
}

void BannerArea::OnDisable() { SafeArea::SetCovered({}); }
