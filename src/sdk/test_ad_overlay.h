// What the local test ad network draws over the game: banner views at their anchors and sizes, and
// the full-screen test ad (an interstitial with a close button after a few seconds, a rewarded ad
// with its countdown, an app-open ad), each plainly marked as a test ad. It lives on a surviving
// object of its own, drives the network's clock each frame and raises the app-state notifications.
#pragma once

#include <map>
#include <memory>

#include "platform/engine.h"

namespace sdk {

class LocalAdNetwork;

class TestAdOverlay : public engine::ComponentOf<TestAdOverlay> {
 public:
  // The overlay on `host`, with its canvas above every game canvas.
  static TestAdOverlay* Attach(engine::GameObject& host, std::weak_ptr<LocalAdNetwork> network);

  void Update() override;
  void OnApplicationPause(bool paused) override;

  // Main thread: the network's state changed (a banner shown or hidden, a reward earned).
  void Refresh();
  void OpenFullScreen();
  void CloseFullScreen();

  // Draw order of the overlay's canvas: above the game's interface and the ad manager's covers.
  static constexpr int kSortingOrder = 1000;

 private:
  void SyncBanners();
  void SyncFullScreen();

  std::weak_ptr<LocalAdNetwork> network_;
  std::map<const void*, engine::ObjectHandle> bannerViews_;  // by banner view
  engine::ObjectHandle fullScreen_;
  engine::ObjectHandle countdown_;
  engine::ObjectHandle closeButton_;
};

}  // namespace sdk
