// The rectangles the shown banners occupy: published as the interface's covered area while the
// network draws them, gone while they are parked; and a script's finger reaching the banner on top.
#include "ads/BannerArea.h"
#include "ads_fixture.h"
#include "app/script_touch.h"
#include "platform/screen.h"
#include "platform/ui_build.h"

using namespace ads_test;
using engine::Rect;

namespace {

struct BannerAreaTest : AdsTest {
  void Start() {
    StartAds();
    network->FireAll();  // the first launch's app-open request, and anything else pending
    runner.Step();
  }
  void ShowLoaded(BannerType kind, AdPosition at) {
    ads->ShowBanner(kind, at);
    ASSERT_TRUE(network->Fire("banner loaded"));
    runner.Step();
  }
  Rect Drawn() {
    for (auto* image : engine::FindObjectsOfType<engine::UiImage>())
      if (image->gameObject()->name() == "TestBanner" && image->gameObject()->activeInHierarchy())
        return image->GetComponent<engine::RectTransform>()->ScreenRect();
    return {};
  }
};

}  // namespace

TEST_F(BannerAreaTest, TheShownBannerIsPublishedWhereTheNetworkDrawsItAndNotWhileParked) {
  Start();
  EXPECT_TRUE(engine::SafeArea::covered().empty());
  ShowLoaded(BannerType::LargeBannerType, AdPosition::TopRight);
  runner.Step();
  std::vector<ShownBanner> shown = BannerArea::Shown(*ads, {1280, 720});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, BannerType::LargeBannerType);
  EXPECT_EQ(shown[0].anchor, AdPosition::TopRight);
  EXPECT_EQ(shown[0].pixels, (Rect{680, 0, 600, 500}));
  ASSERT_EQ(engine::SafeArea::covered().size(), 1u);
  EXPECT_EQ(engine::SafeArea::covered()[0], Drawn()) << "published as drawn";

  // Another size: the rectangle follows the window.
  engine::Screen::SetSize(720, 1280);
  runner.Step();
  EXPECT_EQ(engine::SafeArea::covered()[0], Drawn());
  engine::Screen::SetSize(1280, 720);

  // Parked for a full-screen ad: nothing covered, then back.
  ads->HideLargeBanner(true);
  runner.Step();
  EXPECT_TRUE(engine::SafeArea::covered().empty());
  ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
  runner.Step();
  EXPECT_EQ(engine::SafeArea::covered().size(), 1u);

  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  ASSERT_TRUE(network->Fire("banner loaded"));
  runner.Step();
  runner.Step();
  ASSERT_EQ(engine::SafeArea::covered().size(), 1u) << "one kind at a time";
  EXPECT_EQ(engine::SafeArea::covered()[0], (Rect{320, 0, 640, 100}));
  ads->HideBanners();
  runner.Step();
  EXPECT_TRUE(engine::SafeArea::covered().empty());
}

TEST_F(BannerAreaTest, AScriptsFingerReachesTheBannerOverAButtonAndPressSaysSo) {
  Start();
  engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas");
  // Built where the banner lands, outside any safe area: the case the notice is for.
  engine::Button* button =
      engine::ui::CreateButton("ResumeBtn", canvas->transform(), engine::ui::Place::At({1, 1}, {-100, -100}, {300, 120}, {1, 1}), "RESUME");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  cli::InputCommand tap;
  tap.kind = cli::InputCommand::Kind::Tap;
  tap.name = "ResumeBtn";
  EXPECT_EQ(cli::CoveredNotice(ui, "ResumeBtn"), "");
  EXPECT_EQ(cli::ScriptTap(tap, ui, nullptr), "tap ResumeBtn: ResumeBtn");
  EXPECT_EQ(clicks, 1);

  ShowLoaded(BannerType::LargeBannerType, AdPosition::TopRight);
  EXPECT_EQ(cli::CoveredNotice(ui, "ResumeBtn"), " (covered by TestBanner)");
  EXPECT_EQ(cli::ScriptTap(tap, ui, nullptr), "tap ResumeBtn: TestBanner");
  cli::InputCommand at = tap;
  at.name.clear();
  at.x = 1000;
  at.y = 100;
  EXPECT_EQ(cli::ScriptTap(at, ui, nullptr), "tap 1000 100: TestBanner");
  at.x = 10;
  EXPECT_EQ(cli::ScriptTap(at, ui, nullptr), "tap 10 100: the 3D view");
  EXPECT_EQ(clicks, 1) << "the banner took the taps";
}
