// The layout check: what it reports on a screen built to show each fault, that every screen of the
// game is clear with each banner, and that a finger at the centre of each panel button reaches that
// button while a banner is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager_AdmobMediation.h"
#include "app/layout_audit.h"
#include "app/layout_command.h"
#include "content/ad_objects.h"
#include "content/game_start.h"
#include "content/level_file.h"
#include "content/level_cars.h"
#include "level/GameManager.h"
#include "level/ParkingAids.h"
#include "platform/cross_promotion.h"
#include "platform/screen.h"
#include "platform/ui_build.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"
#include "sdk/banner_backdrop.h"
#include "sdk/local_ad_network.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

using namespace engine;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace

// Builds one canvas in three stages and audits after each: a lone button that must be clean, then
// one example of each fault, then a cover that takes all of those off offer. The order matters,
// because a later sibling draws over the earlier ones.
TEST(LayoutAudit, ReportsACoveredControlATextPastItsBoxOrOffTheScreenAndTextsOverEachOther) {
  Engine engine;
  UiSystem ui;
  ui.Install();
  Screen::SetSize(1920, 1080);
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Transform& root = canvas->transform();
  ui::CreateButton("PlayBtn", root, ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 120}), "PLAY");
  // The button counts as the one control and its own label PLAY as the one text.
  cli::LayoutReport clear = cli::AuditLayout({1920, 1080});
  EXPECT_EQ(clear.controls, 1);
  EXPECT_EQ(clear.texts, 1);
  EXPECT_TRUE(clear.findings.empty()) << Lines(clear.findings);

  // A card drawn over half the button, a label too long for its box, one half off the screen and
  // one on another.
  ui::CreateImage("Card", root, ui::Place::At({0.5f, 0.5f}, {150, 0}, {300, 300}), {0, 0, 0, 1})->raycastTarget = false;
  // The box is 60 wide and the label is set at size 40, so twelve characters cannot fit on its one
  // line.
  ui::CreateText("Long", root, ui::Place::At({0, 1}, {20, -20}, {60, 60}, {0, 1}), "A LONG LABEL", 40, {1, 1, 1, 1},
                 TextAnchor::MiddleLeft, false);
  // Anchored to the right edge with its pivot in the middle, the 400-wide box has 200 units past
  // the screen. Twin sits only 40 to the left at the same height, so the two strings also run over
  // each other.
  ui::CreateText("Edge", root, ui::Place::At({1, 0}, {0, 40}, {400, 60}, {0.5f, 0}), "OVER THE EDGE", 40, {1, 1, 1, 1},
                 TextAnchor::MiddleCenter, false);
  ui::CreateText("Twin", root, ui::Place::At({1, 0}, {-40, 40}, {400, 60}, {0.5f, 0}), "OVER THE EDGE", 40, {1, 1, 1, 1},
                 TextAnchor::MiddleCenter, false);
  // Hidden behind a full-screen cover: not on offer, not checked.
  ui::CreateButton("UnderCover", root, ui::Place::At({0, 0}, {0, 0}, {10, 10}, {0, 0}), "");
  std::vector<std::string> found = cli::AuditLayout({1920, 1080}).findings;
  // Compares whole lines, so the wording and object paths of a finding are part of what is tested.
  auto has = [&](const std::string& line) { return std::find(found.begin(), found.end(), line) != found.end(); };
  // The card has raycastTarget off, so this finding has to come from what is drawn and not from
  // what would take a touch.
  EXPECT_TRUE(has("Canvas/PlayBtn covered by Canvas/Card")) << Lines(found);
  EXPECT_TRUE(has("text Canvas/Edge \"OVER THE EDGE\" runs off the screen")) << Lines(found);
  EXPECT_TRUE(has("texts Canvas/Edge \"OVER THE EDGE\" and Canvas/Twin \"OVER THE EDGE\" overlap")) << Lines(found);
  bool pastBox = false;
  // rfind with position 0 is a starts-with test; it leaves open whatever the finding says after
  // "its box".
  for (const std::string& f : found) pastBox |= f.rfind("text Canvas/Long \"A LONG LABEL\" runs past its box", 0) == 0;
  EXPECT_TRUE(pastBox) << Lines(found);

  // Half transparent, yet it still takes everything created before it off offer. The faulty texts
  // remain on the canvas, and the empty findings below show that they are no longer checked.
  ui::CreateImage("Cover", root, ui::Place::Fill(), {0, 0, 0, 0.5f});
  ui::CreateButton("OnTop", root, ui::Place::At({0.5f, 0.5f}, {0, 300}, {300, 120}), "");
  cli::LayoutReport covered = cli::AuditLayout({1920, 1080});
  EXPECT_EQ(covered.controls, 1) << "only the button over the cover is on offer";
  EXPECT_TRUE(covered.findings.empty()) << Lines(covered.findings);
  // The screen size is static and outlives this test's engine, so it is set back for the tests
  // that run after it in the same process.
  Screen::SetSize(1280, 720);
}

TEST(LayoutCheck, EveryScreenIsClearWithEachBannerAt1280x720) {
  cli::LayoutResult r = cli::CheckEveryLayout({1280, 720, "both"});
  EXPECT_GT(r.screens, 150) << "the walk reached the menu, the garage and every level scene";
  EXPECT_GT(r.checks, 3 * r.screens) << "each screen with no banner and both small ones, panels with the large one";
  EXPECT_TRUE(r.findings.empty()) << r.findings.size() << " findings\n" << Lines(r.findings);
}

// A level with its panels, on the local ad network in its scripted mode: banners load when the test
// says, nothing full-screen ever does.
struct PanelTaps : ::testing::Test {
  // The engine comes first because physics and runner are built on it; members are destroyed in
  // reverse order, so it also goes last.
  Engine engine;
  PhysicsWorld physics{engine};
  InputSystem input;
  UiSystem ui;
  HeadlessRunner runner{engine, 1.0f / 60.0f};
  std::shared_ptr<sdk::LocalAdNetwork> network =
      std::make_shared<sdk::LocalAdNetwork>(sdk::AdNetworkConfig{}, sdk::LocalAdNetwork::Timing::Scripted);

  void SetUp() override {
    ResetSharedRunState();
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    engine.AddSystem(&input);
    ui.Install();
    ads::SetAdNetwork(network);
    BannerHolder::Install(std::make_shared<sdk::BannerBackdrop>());
  }
  // Takes down what SetUp put in global places. The input system is removed while the engine still
  // exists, so the engine is not left with a pointer to a destroyed member.
  void TearDown() override {
    BannerHolder::Install(nullptr);
    ads::SetAdNetwork(nullptr);
    network.reset();
    engine.RemoveSystem(&input);
    ResetSharedRunState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runner.Step();
      // The scripted network answers only when fired. When the initialisation event was waiting,
      // one more step lets the game react, so Frames(n) can run more than n steps.
      if (network->Fire("sdk initialized")) runner.Step();
    }
  }
  void Start(const char* mode, int level) {
    // Marks the level's flyover as already seen, so that it does not stand between the start and
    // the panel under test.
    PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen(mode, level), 1);
    ASSERT_EQ(content::StartLevel(mode, level, content::LevelCarTemplate(1)), "");
    Frames(60);
  }
  void ShowBanner(BannerType kind) {
    AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
    ASSERT_TRUE(ads);
    ads->ShowBanner(kind, AdPosition::TopRight);
    // Answers load requests until none is waiting. The banner is asked for once before this and
    // again after it, when a loaded one is there to show.
    while (network->Fire("banner loaded")) {
    }
    Frames(1);
    ads->ShowBanner(kind, AdPosition::TopRight);
    Frames(30);
    // Exactly one covered area proves that a banner is really up; without it the tap checks could
    // pass on an empty screen.
    ASSERT_EQ(SafeArea::covered().size(), 1u);
  }
  // Every interactable button shown under `panel`, and what a finger at its centre reaches.
  std::vector<std::string> Misses(GameObject& panel) {
    // Returns one line per button whose centre reaches something else, such as "ResumeBtn ->
    // nothing", so an empty list means success.
    std::vector<std::string> misses;
    int buttons = 0;
    for (Button* b : panel.GetComponentsInChildren<Button>()) {
      if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
      ++buttons;
      Vec2 centre = b->GetComponent<RectTransform>()->ScreenRect().center();
      GameObject* reached = UiSystem::Reached(ui.Raycast(centre));
      if (reached != b->gameObject()) misses.push_back(b->gameObject()->name() + " -> " + (reached ? reached->name() : "nothing"));
    }
    // A panel with no usable button counts as a miss; otherwise the loop would check nothing and
    // the test would pass.
    if (buttons == 0) misses.push_back("no button on " + panel.name());
    return misses;
  }
};

TEST_F(PanelTaps, EachButtonOfEachLevelPanelTakesAFingerAtItsCentreBesideEitherBanner) {
  for (BannerType kind : {BannerType::SmallBannerType, BannerType::LargeBannerType}) {
    for (const char* panelName : {"PausePanel", "RevivePanel", "CompletePanel", "FailPanel", "SettingsPanel"}) {
      // A fresh level for each of the ten banner and panel pairs, so no panel or banner is carried
      // over from the previous pair.
      Start("ClassicMode", 1);
      GameManager* gm = GameManager::gm.get();
      ASSERT_TRUE(gm);
      // The fail panel is checked with its extra button switched on, so that one has to be
      // reachable too.
      if (std::string(panelName) == "FailPanel")
        if (ParkingAids* aids = FindObjectOfType<ParkingAids>(); aids && aids->showMeButton.get()) aids->showMeButton.get()->SetActive(true);
      GameObject* panel = nullptr;
      for (const ObjectHandle& h : {gm->PausePanel, gm->RevivePanel, gm->CompletePanel, gm->FailPanel, gm->SettingsPanel})
        if (h.get() && h.get()->name() == panelName) panel = h.get();
      ASSERT_TRUE(panel) << panelName;
      // Shown before the banner, so the frames run inside ShowBanner give the panel time to settle
      // beside it.
      panel->SetActive(true);
      ShowBanner(kind);
      std::vector<std::string> misses = Misses(*panel);
      EXPECT_TRUE(misses.empty()) << panelName << " with banner " << int(kind) << "\n" << Lines(misses);
    }
  }
  // And the tap itself: RESUME beside the large banner resumes.
  Start("ClassicMode", 1);
  GameManager::gm->PausePanel.get()->SetActive(true);
  ShowBanner(BannerType::LargeBannerType);
  Vec2 resume = GameObject::Find("ResumeBtn")->GetComponent<RectTransform>()->ScreenRect().center();
  EXPECT_EQ(ui.Tap(resume), GameObject::Find("ResumeBtn"));
  // The tap is handled over the next frames; only then can the panel be expected to be closed.
  Frames(2);
  EXPECT_FALSE(GameManager::gm->PausePanel.get()->activeSelf());
}

TEST_F(PanelTaps, EachButtonOfTheMenusPopupsTakesAFingerAtItsCentreBesideEitherBanner) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  content::BuildAdObjects();  // made by the splash scene in a whole run
  for (BannerType kind : {BannerType::SmallBannerType, BannerType::LargeBannerType}) {
    for (const char* popup : {"QuitPanel", "DailyRewardPanel", "SettingsPanel"}) {
      content::StartScene(content::kMainMenuScene);
      Frames(60);
      GameObject* panel = nullptr;
      // Goes through the loaded objects by name, since the popup may still be inactive at this
      // point. The callback returns false once it has a match, to end the walk.
      detail::ForEachLoadedObject([&](GameObject* o) {
        if (o->name() == popup) panel = o;
        return panel == nullptr;
      });
      ASSERT_TRUE(panel) << popup;
      panel->SetActive(true);
      ShowBanner(kind);
      std::vector<std::string> misses = Misses(*panel);
      EXPECT_TRUE(misses.empty()) << popup << " with banner " << int(kind) << "\n" << Lines(misses);
    }
  }
}
