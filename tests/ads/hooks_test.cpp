// The placement hooks that are not about one ad format, and the cross-promotion's catalogue and links.
#include <filesystem>
#include <fstream>

#include "ads/InhouseLinks.h"
#include "ads/LoadingADPanelManager.h"
#include "ads/RandomInhouseAds.h"
#include "ads_fixture.h"
#include "sdk/promotion_package.h"
#include "support/temp_dir.h"

using namespace ads_test;

namespace {
struct HooksTest : AdsTest {};
}  // namespace

// The panel is shown, hidden at 2 s and shown again, which tells a count that restarts with each
// showing from one that runs on from the first.
TEST_F(HooksTest, TheLoadingPanelClosesThreeSecondsAfterItsLastShowing) {
  engine::GameObject* panel = engine::GameObject::Create("LoadingPanel");
  panel->AddComponent<LoadingADPanelManager>();
  engine::Time::setTimeScale(0);  // real time: it closes while the game stands still too
  runner.RunFor(2);
  panel->SetActive(false);
  panel->SetActive(true);
  // This ends 4.9 s after the first showing but only 2.9 s after the second, so a panel still
  // counting from the first would already be closed. The 0.2 s that follow bring the second
  // showing to 3.1 s, just past the limit.
  runner.RunFor(2.9);
  EXPECT_TRUE(panel->activeSelf());
  runner.RunFor(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HooksTest, IconPromotionsCycleThroughTheirChildren) {
  // Three children show the step and the wrap-around; a single child shows that the cycle may land
  // on the same icon again without hiding it.
  for (int count : {3, 1}) {
    engine::GameObject* strip = engine::GameObject::Create("Icons");
    // Only child 0 starts active. The cycle moves on from there, so the first call is expected to
    // show child 1, not child 0.
    for (int i = 0; i < count; ++i) engine::GameObject::Create("Icon" + std::to_string(i), &strip->transform())->SetActive(i == 0);
    auto* icons = strip->AddComponent<RandomInhouseAds>();
    std::vector<int> shown;
    for (int call = 0; call < 4; ++call) {
      icons->ActiveChilds();
      int active = -1, activeCount = 0;
      // The loop keeps just the last active index it meets, so the count is needed as well to
      // notice two icons showing at once.
      for (int i = 0; i < count; ++i)
        if (strip->transform().GetChild(i)->gameObject()->activeSelf()) active = i, ++activeCount;
      EXPECT_EQ(activeCount, 1);
      shown.push_back(active);
    }
    // With three children the calls go 0 to 1, 1 to 2, 2 back to 0, then 1 again. With one child
    // each step comes back to 0.
    EXPECT_EQ(shown, count == 3 ? (std::vector<int>{1, 2, 0, 1}) : (std::vector<int>{0, 0, 0, 0}));
  }
}

TEST(PromotionLinks, OnlyHttpsAddressesOfAnAllowedHostOpen) {
  const std::vector<std::string> hosts{"games.curbside.example"};
  // The accepted cases show that scheme and host ignore letter case and that a path is optional.
  // Each refused one breaks a single rule: plain http, the allowed host as a mere prefix of a
  // longer one, the allowed host as the user part before an @, an explicit port, another scheme, a
  // line break inside the path, and no address at all.
  struct Case {
    std::string address;
    bool allowed;
  } cases[] = {
      {"https://games.curbside.example/harbour-tug", true},
      {"HTTPS://Games.Curbside.Example/x?y=1", true},
      {"https://games.curbside.example", true},
      {"http://games.curbside.example/harbour-tug", false},
      {"https://games.curbside.example.elsewhere.example/x", false},
      {"https://games.curbside.example@elsewhere.example/x", false},
      {"https://games.curbside.example:8443/x", false},
      {"javascript:alert(1)", false},
      {"https://games.curbside.example/a\nb", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sdk::PromotionPackage::IsAllowedLink(c.address, hosts), c.allowed) << c.address;
}

TEST_F(HooksTest, AMalformedCatalogueOrPictureGivesOneLineAndNoPromotions) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(std::string(CURBSIDE_ASSET_DIR) + "/promotions/harbour_tug.png", dir / "good.png");
  // The name ends in .png but the content is text, so this case fails on decoding and not on the
  // file's name or absence.
  std::ofstream(dir / "bad.png") << "not a picture";
  // Builds a catalogue with one game in which only the icon and the link vary, so a refusal can
  // come only from the argument that was changed.
  auto catalogue = [](const std::string& icon, const std::string& link) {
    return R"({"allowed_hosts": ["games.curbside.example"], "games": [{"name": "Harbour Tug", "icon": ")" + icon +
           R"(", "link": ")" + link + R"("}]})";
  };
  struct Case {
    std::string json;
    std::string error;  // empty: accepted
  } cases[] = {
      {catalogue("good.png", "https://games.curbside.example/harbour-tug"), ""},
      {catalogue("bad.png", "https://games.curbside.example/harbour-tug"), "is not a readable PNG picture"},
      {catalogue("missing.png", "https://games.curbside.example/harbour-tug"), "is not a readable PNG picture"},
      {catalogue("good.png", "http://elsewhere.example/"), "is not an https address of an allowed host"},
      {R"({"games": []})", "allowed_hosts"},
      {R"({"allowed_hosts": [], "games": [)", "parse"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the error count below from including lines logged by the
    // case before.
    testing_support::LogCapture lines;
    // The second argument is the folder in which the icon names are looked up, here the one
    // holding good.png and bad.png.
    auto package = sdk::PromotionPackage::Parse(c.json, dir.path().string());
    EXPECT_EQ(package->IsInterstitualVexaLoaded(), c.error.empty()) << c.json;
    EXPECT_EQ(package->Promotions().size(), c.error.empty() ? 1u : 0u);
    if (c.error.empty()) {
      EXPECT_TRUE(lines.Errors().empty());
      EXPECT_EQ(package->Promotions()[0].icon->width(), 256);
    } else {
      // This has to be an ASSERT, since the next line reads element 0 and there may be none.
      ASSERT_EQ(lines.Errors().size(), 1u) << c.json;
      EXPECT_NE(lines.Errors()[0].find(c.error), std::string::npos) << lines.Errors()[0];
    }
  }
  // The game's own catalogue goes through the same reading, so a broken icon or link in it shows
  // up here as a smaller count.
  auto shipped = sdk::PromotionPackage::Load(std::string(CURBSIDE_ASSET_DIR) + "/promotions/catalogue.json");
  EXPECT_EQ(shipped->Promotions().size(), 3u);
}

TEST_F(HooksTest, ACatalogueReadWhenAskedIsCheckedAsALoadedOne) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(std::string(CURBSIDE_ASSET_DIR) + "/promotions/harbour_tug.png", dir / "icon.png");
  std::ofstream(dir / "catalogue.json") << R"({"allowed_hosts": ["games.curbside.example"], "games": [{"name": "Harbour Tug",
    "icon": "icon.png", "link": "https://games.curbside.example/harbour-tug"}]})";
  // The order matters: the second pass overwrites icon.png and nothing restores it, so the pass
  // that needs the good picture comes first.
  for (bool spoilt : {false, true}) {
    testing_support::LogCapture lines;
    auto package = sdk::PromotionPackage::LoadWhenAsked((dir / "catalogue.json").string());
    // Nothing is read before the first question: a picture spoilt in between is what the check sees.
    if (spoilt) std::ofstream(dir / "icon.png", std::ios::trunc) << "not a picture";
    EXPECT_TRUE(lines.Errors().empty());
    // This is the first question, and it sets off the reading. When the picture is spoilt, the
    // package answers no here, and holds no promotions and opens no page afterwards.
    EXPECT_EQ(package->IsInterstitualVexaLoaded(), !spoilt);
    EXPECT_EQ(package->Promotions().size(), spoilt ? 0u : 1u);
    EXPECT_EQ(package->OpenStorePage("https://games.curbside.example/harbour-tug"), !spoilt);
    // Three questions have been asked by now, so a package that read the catalogue again for each
    // would have logged three lines instead of one.
    ASSERT_EQ(lines.Errors().size(), spoilt ? 1u : 0u) << "read once";
    if (spoilt) EXPECT_NE(lines.Errors()[0].find("is not a readable PNG picture"), std::string::npos);
    else EXPECT_EQ(package->Promotions()[0].icon->width(), 256);
  }
}

TEST_F(HooksTest, AStoreLinkOpensOnlyThroughTheCatalogue) {
  auto package = sdk::PromotionPackage::Load(std::string(CURBSIDE_ASSET_DIR) + "/promotions/catalogue.json");
  auto* link = engine::GameObject::Create("Icon")->AddComponent<InhouseLinks>();
  EXPECT_FALSE(link->OpenUrl("https://games.curbside.example/tow-yard")) << "no package: nothing is trusted";
  Vexa_Handler::Install(package);
  EXPECT_FALSE(link->OpenUrl("https://elsewhere.example/tow-yard"));
  // Still empty after both refusals: a refused link must not reach the device, besides returning
  // false.
  EXPECT_EQ(device->lastOpenedURL, "");
  EXPECT_TRUE(link->OpenUrl("https://games.curbside.example/tow-yard"));
  EXPECT_EQ(device->lastOpenedURL, "https://games.curbside.example/tow-yard");
  // The handler keeps the package outside this test's own variables, so it is taken out again. The
  // first check above, with no package, holds only if none was left installed.
  Vexa_Handler::Install(nullptr);
}

TEST_F(HooksTest, ThePromotionInterstitialStandsInForANetworkOneAndGivesTheGameBack) {
  // The ads must be started first, because the promotion is shown over the ad manager's cover,
  // which is read below.
  StartAds();
  auto package = sdk::PromotionPackage::Load(std::string(CURBSIDE_ASSET_DIR) + "/promotions/catalogue.json");
  package->SetClosesByItself(true);
  ASSERT_TRUE(package->IsInterstitualVexaLoaded());
  package->ShowInterstitialVexa(1);
  EXPECT_TRUE(package->IsShowing());
  EXPECT_TRUE(ads->LoadingAdBG()->activeSelf()) << "it borrows the ad manager's cover";
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The game's time scale is 0 here, so the promotion has to end on real time. The extra 0.2 s is
  // a margin past its showing time.
  runner.RunFor(sdk::PromotionPackage::kHeadlessSeconds + 0.2);
  EXPECT_FALSE(package->IsShowing());
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}
