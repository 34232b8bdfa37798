/*
 * Builds a canvas with a single near-black image at a banner's place and keeps just a handle to
 * it, through which the other methods destroy it or tell whether it still exists.
 */
#include "sdk/banner_backdrop.h"

#include "platform/ui_build.h"
#include "sdk/test_ad_overlay.h"

using namespace engine;

namespace sdk {

namespace {
// Fractions of the screen, with y counted from the bottom: TopRight is (1, 1). A value outside the
// enum gets the top centre.
Vec2 AnchorOf(ads::AdPosition p) {
  switch (p) {
    case ads::AdPosition::Top: return {0.5f, 1};
    case ads::AdPosition::Bottom: return {0.5f, 0};
    case ads::AdPosition::TopLeft: return {0, 1};
    case ads::AdPosition::TopRight: return {1, 1};
    case ads::AdPosition::BottomLeft: return {0, 0};
    case ads::AdPosition::BottomRight: return {1, 0};
    case ads::AdPosition::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1};
}
}  // namespace

void BannerBackdrop::ShowBlackBg(const ads::AdSize& size, ads::AdPosition position) {
  // The handle holds one canvas, so an earlier backdrop must go before it is overwritten.
  HideBlackBg();
  Canvas* canvas = ui::CreateCanvas("BannerBackdrop", TestAdOverlay::kSortingOrder - 1);
  DontDestroyOnLoad(canvas->gameObject());
  Vec2 anchor = AnchorOf(position);
  // The banner's own rectangle: the game lays out beside exactly that (ads/BannerArea).
  Vec2 extent = ads::BannerCanvasSize(size);
  // Not a raycast target, so it takes no touches.
  ui::CreateImage("Backdrop", canvas->transform(), ui::Place::At(anchor, {0, 0}, extent, anchor),
                  {0.02f, 0.02f, 0.03f, 1})
      ->raycastTarget = false;
  backdrop_ = canvas->gameObject();
}

void BannerBackdrop::HideBlackBg() {
  if (GameObject* o = backdrop_.get()) Destroy(o);
  backdrop_ = {};
}

bool BannerBackdrop::IsShown() const { return backdrop_.get() != nullptr; }

}  // namespace sdk
