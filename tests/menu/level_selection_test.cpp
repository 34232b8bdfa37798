// The level-selection panel: which page opens for the stored mode, when, the highlight and the
// scroll; page turning within a mode; the alternative level menu.
#include "menu/GetMyName.h"
#include "menu/LevelManager.h"
#include "menu/LevelPanelsOpening.h"
#include "menu/NewManiMenuManager.h"
#include "menu/UiAnimation.h"
#include "menu_fixture.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;
using ::testing::ElementsAre;

namespace {

// The tests build a panel of seven pages while it is hidden, set the stored mode and tutorial
// flag, then activate it and let the runner pass the opening time before looking at pages, tabs,
// highlight and scroll. Build must come before activation, because the opening reads the lists it
// fills. The page-turning test and the alternative-menu test use small objects of their own
// instead of the panel.
struct LevelSelectionTest : MenuTest {
  GameObject* panel = nullptr;
  LevelPanelsOpening* opening = nullptr;
  std::vector<GameObject*> pages;
  std::vector<GameObject*> tabs;
  GameObject* highlight = nullptr;
  engine::RectTransform* content = nullptr;

  // The panel, hidden until Open(): child 0/0 is the tab strip, then the mode list and the pages.
  void Build() {
    engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
    panel = Object("LevelSelection", &canvas->transform(), false);
    panel->AddComponent<UiAnimation>();
    // The header has to be the panel's first child and the tab strip the header's first, since the
    // strip is found by position. Anything created before them would shift it.
    GameObject* header = Object("Header", &panel->transform());
    GameObject* strip = Object("Tabs", &header->transform());
    content = engine::ui::CreateRect("Content", panel->transform(), {});
    for (int i = 0; i < 7; ++i) {
      tabs.push_back(Object("Tab" + std::to_string(i), &strip->transform()));
      // The list button carries the mode's name, which is how a stored mode is matched to its
      // place in the list. Its saved position is -100 times its index, so a scroll value tells
      // which button it came from.
      GameObject* button = Object(std::string(ModeNames::SinglePlayer[size_t(i)]), &content->transform());
      button->AddComponent<GetMyName>()->savedypos = -100.0f * float(i);
      GameObject* page = Object("Page" + std::to_string(i), &panel->transform(), false);
      // Page animations start off, so a test can tell that the opening switched one on.
      page->AddComponent<UiAnimation>()->SetEnabled(false);
      pages.push_back(page);
    }
    highlight = Object("Highlight", &panel->transform());
    opening = panel->AddComponent<LevelPanelsOpening>();
    for (GameObject* p : pages) opening->LevelPanels.push_back(p);
    opening->HighlightedImg = highlight;
    opening->Content = content->gameObject();
  }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (GameObject* p : pages) shown.push_back(p->activeSelf());
    return shown;
  }
  bool Animating(GameObject* o) { return o->GetComponent<UiAnimation>()->enabled(); }
};

}  // namespace

TEST_F(LevelSelectionTest, WithoutAStoredModeClassicOpensAfterTheOpeningAnimation) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  Build();
  panel->SetActive(true);
  // The missing mode is not just treated as Classic, it is also written to the store.
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), ModeNames::ClassicMode);
  EXPECT_TRUE(Animating(panel));
  EXPECT_TRUE(Animating(pages[0]));
  // The opening lasts 1.6 s: at 1.5 s no page may show yet, and at 1.7 s the page must be there
  // and the panel's animation stopped.
  runner.RunFor(1.5);
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, false, false, false, false));
  runner.RunFor(0.2);
  EXPECT_THAT(Shown(), ElementsAre(true, false, false, false, false, false, false));
  EXPECT_FALSE(Animating(panel));
  EXPECT_EQ(opening->lastpanel.get(), pages[0]);
  EXPECT_EQ(highlight->transform().parent(), &tabs[0]->transform());
}

TEST_F(LevelSelectionTest, TheStoredModeChoosesThePageTheTabAndTheScroll) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::SnowMode);
  Build();
  // An offset is given first so that the zero position checked below proves the highlight is reset
  // when it moves to its new tab.
  highlight->transform().SetLocalPosition({5, 5, 0});
  panel->SetActive(true);
  runner.RunFor(1.7);
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, false, true, false, false));
  EXPECT_EQ(highlight->transform().parent(), &tabs[4]->transform());
  EXPECT_EQ(highlight->transform().localPosition(), engine::Vec3(0, 0, 0));
  // Snow is index 4 in the mode list, so its button saved -400.
  EXPECT_EQ(content->anchoredPosition, engine::Vec2(0, -400));
}

// The opponent mode has no page of its own, so the page index from the last opening is used again:
// 0 at first, then 5 after Quick has been opened.
TEST_F(LevelSelectionTest, TheOpponentModeKeepsThePageOfThePreviousOpening) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::MultiPlayerParking);
  Build();
  panel->SetActive(true);
  runner.RunFor(1.7);
  EXPECT_THAT(Shown(), ElementsAre(true, false, false, false, false, false, false)) << "page 0 on the first opening";

  panel->SetActive(false);
  // The page is hidden by hand, so a page found shown later must come from a later opening.
  pages[0]->SetActive(false);
  EXPECT_TRUE(Animating(panel)) << "closing switches the opening animation on again";
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::QuickMode);
  panel->SetActive(true);
  runner.RunFor(1.7);
  panel->SetActive(false);
  pages[5]->SetActive(false);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::MultiPlayerParking);
  panel->SetActive(true);
  runner.RunFor(1.7);
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, false, false, true, false));
}

// The tutorial flag is not set here, which is what makes it a first run: even after the full
// opening time no page shows and the highlight stays under the panel.
TEST_F(LevelSelectionTest, OnAFirstRunNoPageOpens) {
  Build();
  panel->SetActive(true);
  EXPECT_FALSE(Animating(panel)) << "the animation stops at once";
  EXPECT_TRUE(Animating(pages[0]));
  runner.RunFor(2);
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, false, false, false, false));
  EXPECT_EQ(highlight->transform().parent(), &panel->transform());
}

TEST_F(LevelSelectionTest, ATabShowsItsPageAndScrollsToTheLastWokenModeButton) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  Build();
  panel->SetActive(true);
  runner.RunFor(1.7);
  opening->OpenLevels(3);
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, true, false, false, false));
  EXPECT_EQ(highlight->transform().parent(), &tabs[3]->transform());
  // The mode buttons woke in list order, so the last one is Challenge's.
  EXPECT_EQ(content->anchoredPosition, engine::Vec2(0, -600));
  // Opening page 1 must also hide page 3, so one page at a time is shown.
  opening->OpenLevels(1);
  EXPECT_THAT(Shown(), ElementsAre(false, true, false, false, false, false, false));
}

TEST_F(LevelSelectionTest, ATabTappedDuringTheOpeningStaysTheOneShown) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  Build();
  panel->SetActive(true);
  // The tab comes at 0.5 s and the run goes on to 2.0 s, past the end of the opening. Its delayed
  // step must then keep the chosen page and not open the stored mode's page over it.
  runner.RunFor(0.5);  // within the 1.6 s opening
  opening->OpenLevels(4);
  runner.RunFor(1.5);  // the opening ends
  EXPECT_THAT(Shown(), ElementsAre(false, false, false, false, true, false, false)) << "not the Classic page";
  EXPECT_EQ(highlight->transform().parent(), &tabs[4]->transform());
  EXPECT_EQ(opening->lastpanel.get(), pages[4]);
  EXPECT_FALSE(Animating(panel));
}

TEST_F(LevelSelectionTest, ATabOnAFirstRunHidesTheClassicPageFirst) {
  Build();
  panel->SetActive(true);
  // No opening shows a page on a first run, so page 0 is put on by hand to check that the tab
  // hides it.
  pages[0]->SetActive(true);
  opening->OpenLevels(2);
  EXPECT_THAT(Shown(), ElementsAre(false, false, true, false, false, false, false));
}

TEST_F(LevelSelectionTest, PagesTurnForwardAndBackAcrossThreePages) {
  GameObject* group = Object("ClassicPages");
  auto* manager = group->AddComponent<LevelManager>();
  GameObject* forward = Object("Forward", &group->transform());
  GameObject* backward = Object("Backward", &group->transform(), false);
  GameObject* holder = Object("Pages", &group->transform());
  auto* info = holder->AddComponent<LevelInfo>();
  std::vector<GameObject*> turned;
  for (int i = 0; i < 3; ++i) {
    turned.push_back(Object("Page" + std::to_string(i + 1), &holder->transform(), i == 0));
    info->levels.push_back(turned.back());
  }
  manager->forward = forward;
  manager->backward = backward;
  // One step lets the new components start before the first turn.
  runner.Step();
  auto shown = [&] {
    return std::vector<bool>{turned[0]->activeSelf(), turned[1]->activeSelf(), turned[2]->activeSelf()};
  };

  manager->Forward();
  EXPECT_THAT(shown(), ElementsAre(false, true, false));
  EXPECT_TRUE(backward->activeSelf());
  EXPECT_TRUE(forward->activeSelf());
  manager->Forward();
  EXPECT_THAT(shown(), ElementsAre(false, false, true));
  // On the last page there is nothing further, so the forward arrow goes; turning back must bring
  // it out again. The backward arrow does the same at the first page.
  EXPECT_FALSE(forward->activeSelf());

  manager->Backward();
  EXPECT_THAT(shown(), ElementsAre(false, true, false));
  EXPECT_TRUE(backward->activeSelf());
  manager->Backward();
  EXPECT_THAT(shown(), ElementsAre(true, false, false));
  EXPECT_FALSE(backward->activeSelf());
  EXPECT_TRUE(forward->activeSelf());
}

TEST_F(LevelSelectionTest, TheAlternativeMenuStoresTheLevelAndLoadsTheFirstLevelScene) {
  auto* alternative = Object("NewMenu")->AddComponent<NewManiMenuManager>();
  runner.Step();
  EXPECT_EQ(NewManiMenuManager::Instance.get(), alternative);
  alternative->level_selection(12);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CurrentLevel), 12);
  // The load is delayed: not yet after 0.4 s, done by 0.6 s. The scene is 3 although level 12 was
  // chosen, as the level itself travels in the store.
  runner.RunFor(0.4);
  EXPECT_TRUE(loadedScenes.empty());
  runner.RunFor(0.2);
  EXPECT_THAT(loadedScenes, ElementsAre(3));
}
