// Start-up scenes, the first-run tutorial pointers, the quit panel's banners, the opponent search,
// mode buttons recording their mode, and the drag area turning the orbit camera.
#include "camera/GarageCamera.h"
#include "camera/Orbit.h"
#include "menu/GetMyName.h"
#include "menu/LoadNewScene.h"
#include "menu/MainMenuManager.h"
#include "menu/NW_load.h"
#include "menu/QuitPanelManager.h"
#include "menu/RandomAvatat.h"
#include "menu/SortingManager.h"
#include "menu/TutorialManager.h"
#include "menu/Tutorialhandler.h"
#include "menu/UI_Drag.h"
#include "menu_fixture.h"
#include "runtime/input_system.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;
using ::testing::ElementsAre;

namespace {
using StartupTest = MenuTest;
}

TEST_F(StartupTest, TheSplashLoadsTheNextSceneAfterItsDelay) {
  engine::SceneManager::LoadScene(0);
  runner.Step();
  // The splash is created after the frame that carries out the load, so it belongs to scene 0 and
  // counts its delay there: still waiting at 2.9 s, gone by 3.1 s.
  Object("Splash")->AddComponent<NW_load>()->delay = 3;
  runner.RunFor(2.9);
  EXPECT_EQ(activeScene(), 0);
  runner.RunFor(0.2);
  EXPECT_EQ(activeScene(), 1);
  EXPECT_THAT(loadedScenes, ElementsAre(0, 1));
}

TEST_F(StartupTest, TheLastSplashHasNoNextSceneAndStays) {
  engine::SceneManager::LoadScene(15);
  runner.Step();
  Object("Splash")->AddComponent<NW_load>()->delay = 0.5f;
  // One second is twice the delay, so the splash has had its chance to load a scene and found none
  // after 15.
  runner.RunFor(1);
  EXPECT_EQ(activeScene(), 15);
}

TEST_F(StartupTest, TheLoadingSceneWaitsForTheFlagThatAppOpenShownChooses) {
  for (int appOpenShown : {0, 1}) {
    SCOPED_TRACE(appOpenShown);
    // Both flags are static and were raised by the previous pass, so without this reset the second
    // pass would leave scene 0 at once.
    LoadNewScene::Adloaded = LoadNewScene::AdloadSplash = false;
    PlayerPrefs::SetInt(PrefKeys::AppOpenShown, appOpenShown);
    engine::SceneManager::LoadScene(0);
    runner.Step();
    Object("Loader")->AddComponent<LoadNewScene>();
    runner.RunFor(1);
    EXPECT_EQ(activeScene(), 0) << "held back until the flag is up";
    (appOpenShown ? LoadNewScene::Adloaded : LoadNewScene::AdloadSplash) = true;
    // The flag that does not matter goes up first. With AppOpenShown at 0 the loader ignores
    // AdloadSplash and leaves on Adloaded; with 1 it ignores Adloaded and leaves on AdloadSplash.
    runner.RunFor(1);
    EXPECT_EQ(activeScene(), 0) << "the other flag does not release it";
    (appOpenShown ? LoadNewScene::AdloadSplash : LoadNewScene::Adloaded) = true;
    runner.RunFor(0.1);
    EXPECT_EQ(activeScene(), 1);
  }
}

namespace {

// Build() wires a small menu to a TutorialManager on an inactive holder. A test calls Build()
// first and then activates the holder, which is what starts the tutorial.
struct TutorialTest : MenuTest {
  engine::Button* start = nullptr;
  engine::Button* classic = nullptr;
  GameObject *startGesture = nullptr, *levelGesture = nullptr, *nextGesture = nullptr;
  GarageCamera* garageCamera = nullptr;
  GameObject* holder = nullptr;

  void Build() {
    engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
    start = engine::ui::CreateButton("StartBtn", canvas->transform(),
                                     engine::ui::Place::At({0.5f, 0.5f}, {0, 0}, {300, 100}), "PLAY");
    classic = engine::ui::CreateButton(std::string(ModeNames::ClassicMode), canvas->transform(),
                                       engine::ui::Place::At({0.2f, 0.5f}, {0, 0}, {300, 100}), "CLASSIC");
    // The Classic button gets its own canvas with overrideSorting on, the state that lifts it
    // above the dimming. The tutorial has to switch it off once Classic is pressed.
    classic->gameObject()->AddComponent<engine::Canvas>()->overrideSorting = true;
    startGesture = Object("StartGesture", &canvas->transform());
    // The later two pointers start hidden, so each one seen active in a test was shown by the
    // tutorial.
    levelGesture = Object("LevelGesture", &canvas->transform(), false);
    nextGesture = Object("NextGesture", &canvas->transform(), false);
    GameObject* cameraObject = Object("GarageCam");
    garageCamera = cameraObject->AddComponent<GarageCamera>();
    // The holder is created inactive so that the manager is not enabled until the fields below are
    // filled in.
    holder = Object("Tutorial", nullptr, false);
    auto* tutorial = holder->AddComponent<TutorialManager>();
    tutorial->StartBtn = start->gameObject();
    tutorial->ClassicModeBtn = classic->gameObject();
    tutorial->StartGesture = startGesture;
    tutorial->LevelGesture = levelGesture;
    tutorial->NextGesture = nextGesture;
    tutorial->GarrageCamBtn = cameraObject;
  }
};

}  // namespace

TEST_F(TutorialTest, PointersLeadFromStartToClassicToWhatComesNext) {
  Build();
  holder->SetActive(true);
  runner.Step();
  EXPECT_FALSE(garageCamera->enabled()) << "the garage camera waits while the first pointer shows";
  EXPECT_TRUE(startGesture->activeSelf());

  // The Clicked result matters as much as the states after it: it shows that the button can really
  // be pressed while the tutorial is up.
  EXPECT_EQ(ui.ClickByName("StartBtn"), engine::ClickResult::Clicked);
  EXPECT_FALSE(startGesture->activeSelf());
  EXPECT_TRUE(levelGesture->activeSelf());
  EXPECT_TRUE(garageCamera->enabled());

  EXPECT_EQ(ui.ClickByName(std::string(ModeNames::ClassicMode)), engine::ClickResult::Clicked);
  EXPECT_FALSE(levelGesture->activeSelf());
  EXPECT_TRUE(nextGesture->activeSelf());
  EXPECT_FALSE(classic->GetComponent<engine::Canvas>()->overrideSorting) << "Classic drops back under the dimming";
}

TEST_F(TutorialTest, EachEnablingAddsTheStartHandlerAgain) {
  Build();
  holder->SetActive(true);
  holder->SetActive(false);
  holder->SetActive(true);
  // Build() adds no listener of its own, so the two come from the two enablings; the disabling
  // between them takes none away.
  EXPECT_EQ(start->onClick.listenerCount(), 2);
}

TEST_F(StartupTest, TheTopBarGoesUnderTheTutorialOnAFirstRun) {
  for (int tutorialDone : {0, 1}) {
    PlayerPrefs::SetInt(PrefKeys::Tutorial, tutorialDone);
    GameObject* parent = Object("Overlay");
    // These siblings take indices 0 to 2, which puts the top bar at 3 and the tutorial at 4. The
    // handler therefore moves the bar in both passes: to the very back on a first run, otherwise
    // to 2, just below Popups.
    for (const char* name : {"Background", "Panels", "Popups"}) Object(name, &parent->transform());
    GameObject* topbar = Object("TopBar", &parent->transform());
    GameObject* tutorial = Object("Tutorial", &parent->transform(), false);
    auto* handler = Object("Handler")->AddComponent<Tutorialhandler>();
    handler->tutorial = tutorial;
    handler->topbar = topbar;
    runner.Step();
    EXPECT_EQ(tutorial->activeSelf(), tutorialDone == 0);
    EXPECT_EQ(topbar->transform().GetSiblingIndex(), tutorialDone == 0 ? 0 : 2);
  }
}

TEST_F(StartupTest, AModeButtonRecordsItsOwnName) {
  GameObject* quick = Object("QuickMode");
  auto* name = quick->AddComponent<GetMyName>();
  // Each component that wakes overwrites the shared instance, so the order of creation decides who
  // holds it.
  Object("SnowMode")->AddComponent<GetMyName>();
  runner.Step();
  EXPECT_EQ(GetMyName::instance->gameObject()->name(), "SnowMode") << "the one that woke last";
  // Called on the first button while instance points at the second: the recorded mode must come
  // from the button's own object and not from instance.
  name->Myname();
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), "QuickMode");
  EXPECT_EQ(name->Name, "QuickMode");
}

TEST_F(StartupTest, TheQuitPanelSwapsTheBanners) {
  ScriptedAds* ads = AddAds();
  GameObject* panel = Object("QuitPanel", nullptr, false);
  // The panel is inactive while the component is added, so no banner call is made before
  // SetActive(true). Showing it causes the first two recorded calls and hiding it the last two.
  panel->AddComponent<QuitPanelManager>();
  panel->SetActive(true);
  panel->SetActive(false);
  EXPECT_THAT(ads->calls, ElementsAre("HideSmall", "Banner Large TopRight", "HideLarge", "Banner Small Top"));
}

TEST_F(StartupTest, SortingManagerEndsTheTutorialLiftAndShowsTheBanner) {
  ScriptedAds* ads = AddAds();
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  GameObject* button = Object("GarageBtn");
  button->AddComponent<engine::Canvas>()->overrideSorting = true;
  GameObject* holder = Object("Sorting", nullptr, false);
  // TheBtn is set while the holder is still inactive, because the work is done on activation; the
  // checks below run without a frame in between.
  holder->AddComponent<SortingManager>()->TheBtn = button;
  holder->SetActive(true);
  EXPECT_FALSE(button->GetComponent<engine::Canvas>()->overrideSorting);
  EXPECT_THAT(ads->calls, ElementsAre("Banner Small TopRight"));
}

TEST_F(StartupTest, TheOpponentSearchShowsTheBetAndFlipsPicturesFourTimesASecond) {
  MainMenuManager::CurrentBet = 250;
  // The fixed seed makes the picks repeatable, and with them the number of visible changes counted
  // below.
  engine::Random::InitState(7);
  engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
  engine::UiImage* picture = engine::ui::CreateImage("Avatar", canvas->transform(), {}, {1, 1, 1, 1});
  // No field is given this label: the component finds it by itself, whereas the bet label is
  // assigned to BettingText.
  engine::Text* name = engine::ui::CreateText("Name", picture->transform(), {}, "", 30);
  engine::Text* bet = engine::ui::CreateText("Bet", canvas->transform(), {}, "", 30);
  auto* search = picture->gameObject()->AddComponent<RandomAvatat>();
  // Many pictures, so that consecutive picks (seeded) differ and each pick shows as a change.
  for (int i = 0; i < 1000; ++i) search->avatars.push_back(std::make_shared<engine::Image>(1, 1));
  search->Ainames = {"Ava", "Ben", "Cy", "Dee", "Eli"};
  search->BettingText = bet;

  int changes = 0;
  std::shared_ptr<const engine::Image> last = picture->texture;
  for (int frame = 0; frame < 100; ++frame) {  // 2 s at 50 frames a second
    runner.Step();
    if (picture->texture != last) ++changes;
    last = picture->texture;
  }
  EXPECT_EQ(bet->text, "250");
  // At 0.02 s a frame, 0.28 s is 14 frames, so seven picks take 98 of the 100 frames.
  EXPECT_EQ(changes, 7) << "a pick every 0.28 s: the first frame past 0.25 s";
  EXPECT_THAT(search->Ainames, ::testing::Contains(name->text));
  // spriteNo is shared by all instances and holds the index of the picture on show, so other code
  // can look up the same opponent.
  EXPECT_EQ(picture->texture, search->avatars[size_t(RandomAvatat::spriteNo)]);
}

TEST_F(StartupTest, TheOpponentSearchPicksOnlyAfterItsDelay) {
  GameObject* panel = Object("Search");
  panel->AddComponent<engine::UiImage>();
  auto* search = panel->AddComponent<RandomAvatat>();
  search->delay = 1;
  search->Ainames = {"Ava", "Ben"};
  // The label is added after the component but before the first frame, and is still found.
  // Pictures and BettingText stay unset here, which must not keep a name from being picked.
  GameObject* label = Object("Name", &panel->transform());
  auto* name = label->AddComponent<engine::Text>();
  runner.RunFor(0.9);
  EXPECT_EQ(name->text, "");
  runner.RunFor(0.2);
  EXPECT_NE(name->text, "");
}

TEST_F(StartupTest, DraggingTheAreaTurnsTheOrbitCamera) {
  engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
  // The area is fully transparent but fills the canvas, so it catches pointer events without
  // hiding what lies behind.
  engine::UiImage* area =
      engine::ui::CreateImage("DragArea", canvas->transform(), engine::ui::Place::Fill(), {0, 0, 0, 0});
  GameObject* pivot = Object("Pivot");
  auto* orbit = Object("Camera", &pivot->transform())->AddComponent<Orbit>();
  area->gameObject()->AddComponent<UI_Drag>()->Cam = orbit;
  runner.Step();

  ASSERT_TRUE(ui.DragByName("DragArea", {300, 0}, 10));
  // The speed outlives the release because it decays over the following frames instead of being
  // cut to zero.
  EXPECT_GT(orbit->yawSpeed(), 0) << "a drag to the right turns the camera";
  EXPECT_FALSE(orbit->dragging()) << "the drag has ended";
}

TEST_F(StartupTest, TheBackKeyRunsTheMenusBackFlow) {
  engine::InputSystem input;
  engine.AddSystem(&input);
  auto* menu = Object("MainMenuManager")->AddComponent<MainMenuManager>();
  GameObject* quit = Object("QuitPanel", nullptr, false);
  menu->quitPanel = quit;
  // The menu gets a frame to start before the key is queued; the key is then handled in the next
  // one.
  runner.Step();
  input.QueueBack();
  runner.Step();
  EXPECT_TRUE(quit->activeSelf());
  // The input system is local to the test, so the engine must drop its pointer before the test
  // ends.
  engine.RemoveSystem(&input);
}
