/*
 * Draws the local ad network's state on a canvas of its own. Each frame the network's full-screen
 * clock is advanced first, and then the banner objects and the open full-screen ad are brought in
 * line with what the network reports. The network is held weakly, so methods that need it lock it
 * afresh and do nothing once it is gone. Opening an ad builds its objects once; later syncs change
 * only the countdown text and the close button's visibility. A press on that button goes to the
 * network and does not touch the drawn objects here.
 */
#include "sdk/test_ad_overlay.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

#include "platform/ads.h"
#include "platform/ui_build.h"
#include "sdk/local_ad_network.h"

using namespace engine;

namespace sdk {

namespace {

constexpr Color kTestAdBlue{0.10f, 0.35f, 0.62f, 1};
constexpr Color kBadge{1.0f, 0.80f, 0.10f, 1};
constexpr Color kAdCover{0.05f, 0.06f, 0.09f, 0.97f};

// Anchor, pivot and offset of a banner at a screen anchor.
ui::Place BannerPlace(ads::AdPosition position, Vec2 size) {
  // This start value equals Top, so a position outside the enum also lands at the top centre.
  Vec2 anchor{0.5f, 1};
  switch (position) {
    case ads::AdPosition::Top: anchor = {0.5f, 1}; break;
    case ads::AdPosition::Bottom: anchor = {0.5f, 0}; break;
    case ads::AdPosition::TopLeft: anchor = {0, 1}; break;
    case ads::AdPosition::TopRight: anchor = {1, 1}; break;
    case ads::AdPosition::BottomLeft: anchor = {0, 0}; break;
    case ads::AdPosition::BottomRight: anchor = {1, 0}; break;
    case ads::AdPosition::Center: anchor = {0.5f, 0.5f}; break;
  }
  // The anchor doubles as the pivot, which keeps the banner inside the screen and flush with its
  // edge: for BottomRight, {1, 0} puts the banner's own bottom-right corner on the screen's.
  return ui::Place::At(anchor, {0, 0}, size, anchor);
}

std::string_view Title(ads::Format f) {
  switch (f) {
    case ads::Format::Interstitial: return "TEST INTERSTITIAL";
    case ads::Format::Rewarded: return "TEST REWARDED VIDEO";
    case ads::Format::RewardedInterstitial: return "TEST REWARDED INTERSTITIAL";
    case ads::Format::AppOpen: return "TEST APP-OPEN AD";
    // A banner has no full-screen title, so it leaves the switch and gets the general one below,
    // as a value outside the enum would.
    case ads::Format::Banner: break;
  }
  return "TEST AD";
}

}  // namespace

TestAdOverlay* TestAdOverlay::Attach(GameObject& host, std::weak_ptr<LocalAdNetwork> network) {
  host.AddComponent<RectTransform>();
  host.AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  auto* overlay = host.AddComponent<TestAdOverlay>();
  // Until this is set the weak pointer is empty, and Update returns without doing anything.
  overlay->network_ = std::move(network);
  return overlay;
}

void TestAdOverlay::Update() {
  auto network = network_.lock();
  if (!network) return;
  // Unscaled time keeps the ad's clock running while the game's time scale is 0. Advancing before
  // the refresh lets the countdown show this frame's elapsed time.
  network->AdvanceFullScreen(Time::unscaledDeltaTime());
  Refresh();
}

void TestAdOverlay::OnApplicationPause(bool paused) {
  ads::AppStateEventNotifier::Raise(paused ? ads::AppState::Background : ads::AppState::Foreground);
}

void TestAdOverlay::Refresh() {
  SyncBanners();
  SyncFullScreen();
}

void TestAdOverlay::SyncBanners() {
  auto network = network_.lock();
  if (!network) return;
  // Addresses of the views met in this pass; the sweep at the end removes the drawings of views
  // that are not among them.
  std::set<const void*> live;
  for (const auto& view : network->Banners()) {
    live.insert(view.get());
    // A view met for the first time gets an empty handle here, and that is what makes the block
    // below build its image and label.
    ObjectHandle& drawn = bannerViews_[view.get()];
    Vec2 size = ads::BannerCanvasSize(view->size());
    if (!drawn) {
      UiImage* image = ui::CreateImage("TestBanner", transform(), BannerPlace(view->position(), size), kTestAdBlue);
      // The label shows the canvas size divided by three: 960 by 150 reads as 320x50. The font is
      // 45% of the height but at most 40, so a height of 150 gives 40 (67.5 capped) and a height
      // of 60 gives 27.
      Text* label = ui::CreateText("Label", image->transform(), ui::Place::Fill(8),
                                   fmt::format("Test Ad  {}x{}", int(std::lround(size.x / 3)), int(std::lround(size.y / 3))),
                                   int(std::min(40.0f, size.y * 0.45f)), {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
      label->raycastTarget = false;
      drawn = image->gameObject();
    }
    GameObject* object = drawn.get();
    if (!object) continue;
    // Place and size are applied on every pass, so a view that changes its position is followed
    // without rebuilding its objects.
    ui::Apply(*object->GetComponent<RectTransform>(), BannerPlace(view->position(), size));
    // A hidden or not yet loaded banner keeps its objects and is only switched off, so showing it
    // again costs no rebuild.
    object->SetActive(view->IsLoaded() && !view->hidden());
  }
  // The iterator moves on only for entries that stay; for a removed one, erase already returns the
  // next entry.
  for (auto it = bannerViews_.begin(); it != bannerViews_.end();) {
    if (live.count(it->first)) {
      ++it;
      continue;
    }
    // The address is used only as a key and is never dereferenced, since the view behind it may no
    // longer exist.
    if (GameObject* o = it->second.get()) engine::Destroy(o);
    it = bannerViews_.erase(it);
  }
}

void TestAdOverlay::OpenFullScreen() {
  auto network = network_.lock();
  const LocalAdNetwork::Showing* showing = network ? network->showing() : nullptr;
  if (!showing) return;
  // Removes the drawing of an earlier ad first, so its cover is not left behind when the handles
  // below are overwritten.
  CloseFullScreen();
  ads::Format format = showing->ad->format();
  // A cover that takes every touch: the game underneath cannot be pressed while the ad is up.
  UiImage* cover = ui::CreateImage("TestFullScreenAd", transform(), ui::Place::Fill(), kAdCover);
  Transform& c = cover->transform();
  UiImage* badge = ui::CreateImage("Badge", c, ui::Place::At({0, 1}, {40, -40}, {300, 90}, {0, 1}), kBadge, 20);
  // The badge, card and texts ignore touches, which leaves the cover and the close button as the
  // only parts of the ad that receive them.
  badge->raycastTarget = false;
  ui::CreateText("Text", badge->transform(), ui::Place::Fill(), "TEST AD", 48, {0.1f, 0.1f, 0.1f, 1},
                 TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  UiImage* card = ui::CreateImage("Card", c, ui::Place::At({0.5f, 0.5f}, {0, 40}, {1200, 560}), kTestAdBlue, 36);
  card->raycastTarget = false;
  ui::CreateText("Title", card->transform(), ui::Place::At({0.5f, 1}, {0, -60}, {1100, 110}, {0.5f, 1}),
                 std::string(Title(format)), 72, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  ui::CreateText("Note", card->transform(), ui::Place::At({0.5f, 0.5f}, {0, -10}, {1100, 90}),
                 "A test ad from the local ad network. Nothing is sold here.", 40, {0.9f, 0.93f, 1, 1},
                 TextAnchor::MiddleCenter)
      ->raycastTarget = false;
  // Starts empty and stays so for an interstitial or app-open ad; only the two rewarded formats
  // get a text in SyncFullScreen.
  Text* countdown = ui::CreateText("Countdown", card->transform(), ui::Place::At({0.5f, 0}, {0, 60}, {1100, 90}, {0.5f, 0}),
                                   "", 52, kBadge, TextAnchor::MiddleCenter, true);
  countdown->raycastTarget = false;
  Button* close = ui::CreateButton("AdCloseBtn", c, ui::Place::At({1, 1}, {-40, -40}, {120, 120}, {1, 1}), "\u2715",
                                   {{0.85f, 0.2f, 0.2f, 1}, 60, {1, 1, 1, 1}, 60, true});
  // The listener holds the network weakly, so the button does not keep it alive, and a press after
  // it is gone does nothing.
  close->onClick.AddListener(this, [weak = network_] {
    if (auto n = weak.lock()) n->CloseFullScreen();
  });
  // The handles must be stored before the sync below, which returns at once while fullScreen_ is
  // empty. Syncing here sets the first countdown text and the button's visibility without waiting
  // for the next Update.
  fullScreen_ = cover->gameObject();
  countdown_ = countdown->gameObject();
  closeButton_ = close->gameObject();
  SyncFullScreen();
}

// Removes only the drawing; the network's own record of the showing ad is left alone. Calling it
// with nothing open is harmless. The other parts hang under the cover and go with it.
void TestAdOverlay::CloseFullScreen() {
  if (GameObject* o = fullScreen_.get()) engine::Destroy(o);
  fullScreen_ = {};
  countdown_ = {};
  closeButton_ = {};
}

void TestAdOverlay::SyncFullScreen() {
  auto network = network_.lock();
  const LocalAdNetwork::Showing* showing = network ? network->showing() : nullptr;
  if (!showing || !fullScreen_) return;
  ads::Format format = showing->ad->format();
  const AdFormatConfig& f = network->FormatConfig(format);
  bool rewarded = format == ads::Format::Rewarded || format == ads::Format::RewardedInterstitial;
  std::string text;
  if (rewarded) {
    // Rounded up, so a part of a second still counts as a whole one: a duration of 5 with 3.2
    // elapsed leaves 1.8 and shows 2. Time past the end is held at 0.
    int left = int(std::ceil(std::max(0.0, f.duration - showing->elapsed)));
    text = showing->earned ? "Reward earned" : fmt::format("Reward in {} s", left);
  }
  if (GameObject* o = countdown_.get())
    if (auto* label = o->GetComponent<Text>()) label->text = text;
  // Closing a rewarded ad early is allowed; it pays nothing.
  if (GameObject* o = closeButton_.get()) o->SetActive(rewarded || showing->elapsed >= f.closeAfter);
}

}  // namespace sdk
