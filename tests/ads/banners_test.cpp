// Banners: one kind at a time, where they go, what the memory floor refuses, and how they are parked
// and brought back around focus changes and full-screen ads.
#include "ads_fixture.h"
#include "platform/cross_promotion.h"
#include "sdk/banner_backdrop.h"

using namespace ads_test;

namespace {

// Checks which banner is on screen, and whether its backdrop is, as kinds are switched, refused,
// failed, or parked and restored. ShowLoaded asks the manager for a kind, fires the network's
// answer and steps once so that the main thread handles it. The manager's show flag, a view's
// hidden state and its loaded state are separate, and the tests check them apart: a parked banner
// is hidden while its flag stays set.
struct BannerTest : AdsTest {
  std::shared_ptr<sdk::BannerBackdrop> backdrop = std::make_shared<sdk::BannerBackdrop>();
  void SetUp() override {
    AdsTest::SetUp();
    BannerHolder::Install(backdrop);
  }
  // The backdrop is uninstalled before the network and the device go, in the reverse order of
  // SetUp.
  void TearDown() override {
    BannerHolder::Install(nullptr);
    AdsTest::TearDown();
  }
  void Start() {
    StartAds([](AdsManager_AdmobMediation& m) { m.isDebugLog = true; });
    network->FireAll();  // the first launch's app-open request, and anything else pending
  }
  // Loads the kind as ShowBanner does, and lets its view answer.
  void ShowLoaded(BannerType kind, AdPosition at) {
    ads->ShowBanner(kind, at);
    // Needs a kind with no loaded view yet, since there must be a load to answer. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(network->Fire("banner loaded"));
    runner.Step();
  }
  int DrawnBanners() {
    int n = 0;
    for (auto* image : engine::FindObjectsOfType<engine::UiImage>())
      if (image->gameObject()->name() == "TestBanner") ++n;
    return n;
  }
  bool Visible(const std::shared_ptr<ads::BannerView>& view) { return view && view->IsLoaded() && !view->hidden(); }
};

}  // namespace

TEST_F(BannerTest, OneKindAtATimeAtItsLastPositionForCenter) {
  Start();
  ShowLoaded(BannerType::SmallBannerType, AdPosition::TopLeft);
  EXPECT_EQ(ads->smallBannerView.load()->position(), AdPosition::Top) << "made at its last position, not the one asked";
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Center);
  runner.Step();
  EXPECT_TRUE(Logged("Show SmallBanner : Top"));
  EXPECT_EQ(DrawnBanners(), 1);

  // The switch happens within the call: the small banner's flag and view go at once, before the
  // large one has loaded, so no banner is visible until the answer below.
  ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopLeft);
  EXPECT_FALSE(ads->isSmallBannerShow);
  EXPECT_TRUE(ads->smallBannerView.load()->hidden());
  EXPECT_TRUE(ads->isLargeBannerShow);
  EXPECT_EQ(ads->lastLargeBannerPosition, AdPosition::TopRight);
  EXPECT_EQ(ads->largeBannerView.load()->position(), AdPosition::TopRight);
  EXPECT_FALSE(backdrop->IsShown()) << "the small one's went with it, and the large one shows nothing yet";
  ASSERT_TRUE(network->Fire("banner loaded"));
  runner.Step();
  EXPECT_TRUE(backdrop->IsShown()) << "behind the banner now on screen";
  EXPECT_EQ(DrawnBanners(), 1) << "only the large banner is on screen";
  EXPECT_TRUE(Visible(ads->largeBannerView.load()));

  ads->HideLargeBanner(false);
  EXPECT_FALSE(backdrop->IsShown());
  // The reload option is off: nothing changes.
  auto view = ads->largeBannerView.load();
  ads->DestroyBannerAndReload(BannerType::LargeBannerType);
  // Comparing the pointer catches a view that was destroyed and made anew, which the loaded flag
  // alone could miss.
  EXPECT_EQ(ads->largeBannerView.load(), view);
  EXPECT_TRUE(ads->isLargeBannerLoaded);
}

TEST_F(BannerTest, AShowWhileThePreloadIsStillLoadingLeavesTheBannerHidden) {
  Start();
  runner.RunFor(4.1);  // the hidden preload of the small banner is on its way
  ASSERT_NE(ads->smallBannerView.load(), nullptr);
  // This show meets a view that is still loading. It leaves the flag false and is not kept for
  // later, so the caller has to ask again once the banner has loaded.
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  EXPECT_FALSE(ads->isSmallBannerShow);
  ASSERT_TRUE(network->Fire("banner loaded"));
  runner.Step();
  EXPECT_FALSE(Visible(ads->smallBannerView.load()));
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  runner.Step();
  EXPECT_TRUE(Visible(ads->smallBannerView.load()));
}

TEST_F(BannerTest, TheMemoryFloorRefusesANewViewAndAFailedLoadDropsIt) {
  Start();
  SetFreeMemoryKB(240 * 1024);
  ads->ShowBanner(BannerType::AdaptiveBannerType, AdPosition::Bottom);
  EXPECT_EQ(ads->adaptiveBannerView.load(), nullptr);
  EXPECT_FALSE(ads->isAdaptiveBannerShow);
  EXPECT_EQ(ads->lastAdaptiveBannerPosition, AdPosition::Bottom);

  SetFreeMemoryKB(2048 * 1024);
  // Set after start-up, which in test mode replaces the unit IDs and would overwrite it. The
  // network then answers this load with a failure.
  ads->smartBannerID = "ca-app-pub-1/unknown-to-the-network";
  ads->ShowBanner(BannerType::SmartBannerType, AdPosition::Bottom);
  ASSERT_NE(ads->smartBannerView.load(), nullptr);
  ASSERT_TRUE(network->Fire("banner failed_to_load"));
  runner.Step();
  EXPECT_EQ(ads->smartBannerView.load(), nullptr);
  EXPECT_FALSE(ads->isSmartBannerLoaded);
  EXPECT_TRUE(ads->isSmartBannerShow) << "the show flag stays, so the next show makes a new view";
  EXPECT_TRUE(Logged("Smart Banner Failed To Load"));
  EXPECT_FALSE(backdrop->IsShown()) << "no banner on screen: no empty backdrop";
}

TEST_F(BannerTest, RegainedFocusBringsBackOneKindUnlessAFullScreenAdParkedThem) {
  Start();
  ShowLoaded(BannerType::SmallBannerType, AdPosition::Top);
  ads->isLargeBannerShow = true;  // a second kind marked shown: only the first in kind order comes back
  engine.QueueApplicationFocus(false);
  runner.Step();
  EXPECT_TRUE(ads->smallBannerView.load()->hidden());
  EXPECT_TRUE(ads->isSmallBannerShow) << "parked, not forgotten";
  engine.QueueApplicationFocus(true);
  runner.Step();
  EXPECT_TRUE(Visible(ads->smallBannerView.load()));
  // Had the large kind been re-shown, a view would have been made for it.
  EXPECT_EQ(ads->largeBannerView.load(), nullptr) << "only one kind is re-shown";
  ads->isLargeBannerShow = false;

  // Parked for a full-screen ad: the ad's own flow brings them back, not the focus.
  ads->ShowLoadingAdBG();
  ASSERT_TRUE(ads->afterLoadingBannerShowAction);
  // Both changes are queued ahead of a single step, so losing and regaining focus are handled
  // together and the banner must still be hidden afterwards.
  engine.QueueApplicationFocus(false);
  engine.QueueApplicationFocus(true);
  runner.Step();
  EXPECT_TRUE(ads->smallBannerView.load()->hidden());
  ads->HideLoadingAdBG();
  // Runs the action stored when the cover went up and clears it, so one stored action brings the
  // banner back once.
  ads->AfterLoadingBGBannerToShow();
  EXPECT_TRUE(Visible(ads->smallBannerView.load()));
  EXPECT_FALSE(ads->afterLoadingBannerShowAction);
}
