// The driving HUD: side layouts, control scheme, pause with its delayed panel and interstitial,
// settings and opponent pauses, speed classes, gear, brake lights and the on-screen controls
// feeding the car's input record.
#include "hud_fixture.h"
#include "level/Backlights.h"
#include "level/Colliding.h"
#include "level/SteeringWheelInput.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/vehicle.h"
#include "settings/Settings.h"
#include "state/RunState.h"
#include "state/StopsGameClock.h"

using namespace hud_test;
using engine::ClickResult;
using engine::Vec2;

namespace {

// Plays whole levels headless and checks the HUD by its effects. StartLevel builds the scene, a
// click, a held press or a raw pointer goes through the fixture's interface system, frames are
// stepped, and the results are read from the HUD objects, the game manager and the car's input
// record. Side and control scheme live in static settings that outlast a level, so a test sets
// them before StartLevel, or calls the HUD to apply a change to a running level. Object pointers
// belong to the level that was running when they were fetched, so tests fetch them again after
// another StartLevel.
engine::RectTransform& RectOf(const engine::ObjectHandle& h) { return *h->GetComponent<engine::RectTransform>(); }

// Compares exactly, without a tolerance, because the anchors are meant to be the table's own
// values. The trace adds the element's name, since a failure in this shared helper would not
// otherwise say which control is wrong.
void ExpectAnchors(const engine::ObjectHandle& element, const HudManager::Anchors& a) {
  SCOPED_TRACE(element->name());
  EXPECT_EQ(RectOf(element).anchorMin, a.min);
  EXPECT_EQ(RectOf(element).anchorMax, a.max);
}

// Covers six controls by hand. An element added to SideLayout goes unchecked until it gets a line
// here.
void ExpectLayout(HudManager& hud, const HudManager::SideLayout& l) {
  ExpectAnchors(hud.ControlSwitch, l.ControlSwitch);
  ExpectAnchors(hud.SteeringWheel, l.SteeringWheel);
  ExpectAnchors(hud.ArrowBtns, l.ArrowBtns);
  ExpectAnchors(hud.GasBtn, l.GasBtn);
  ExpectAnchors(hud.BrakeBtn, l.BrakeBtn);
  ExpectAnchors(hud.GearBox, l.GearBox);
}

// Both accessors go through the current game manager on every call, so they stay right after a
// second StartLevel in one test. They dereference without a check and need a level to be running.
class HudControlsTest : public HudTest {
 protected:
  CarController& controller() { return *gm().PlayerController; }
  engine::Rigidbody& body() { return *gm().Player->GetComponent<engine::Rigidbody>(); }
};

}  // namespace

TEST_F(HudControlsTest, SidesFollowTheSettingAndTheRightHandGasHangsOffTheLeftEdge) {
  StartLevel("ClassicMode", 2);
  ExpectLayout(hud(), HudManager::kLeftLayout);
  // Changing the setting is followed by an explicit ChangeSides, which lays out the HUD that is
  // already running.
  Settings::isLeft = false;
  hud().ChangeSides();
  ExpectLayout(hud(), HudManager::kRightLayout);
  EXPECT_EQ(RectOf(hud().GasBtn).anchorMin, Vec2(-0.0007601276f, 0.05185185f));
  // Every element is laid out by the table alone: its rectangle is the anchor rectangle.
  engine::Rect gas = RectOf(hud().GasBtn).ScreenRect();
  // The negative anchor puts the left edge about 1.5 pixels off the 1920-pixel screen (0.00076 *
  // 1920), and the width adds that overhang: 0.14896 * 1920 is 286 pixels.
  EXPECT_NEAR(gas.x, -0.0007601276f * 1920, 0.5f);
  EXPECT_NEAR(gas.width, (0.1481982f + 0.0007601276f) * 1920, 0.5f);

  // A new level reads the setting when its HUD starts.
  StartLevel("ClassicMode", 3);
  ExpectLayout(hud(), HudManager::kRightLayout);
}

TEST_F(HudControlsTest, TheFirstLevelsHintSitsBesideTheGasPedalOnScreenOnEitherSide) {
  // The comparisons are strict, so rectangles that only touch do not count as overlapping: one
  // ending at x = 10 and one starting at x = 10 are apart.
  auto overlap = [](engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "pedals on the right" : "pedals on the left");
    // Each pass starts from clean run state, since the level of the pass before leaves its own
    // behind. The tutorial flag, car and side are set after the reset, so it cannot undo them, and
    // before StartLevel, which needs them.
    ResetSharedRunState();
    engine::PlayerPrefs::SetInt(PrefKeys::Tutorial, 0);
    GlobalManager::Player = carTemplate;
    Settings::isLeft = left;
    StartLevel("ClassicMode", 1);
    // The hint is found by position as the third child of the gas button, so reordering that
    // button's children breaks this lookup and the ones in the level plate test.
    engine::GameObject* hint = hud().GasBtn->transform().GetChild(2)->gameObject();
    ASSERT_TRUE(hint->activeInHierarchy()) << "level 1 before the tutorial shows the hint";
    Frames(1);
    engine::Rect bubble = hint->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(bubble.x, 0.0f);
    EXPECT_LE(bubble.x + bubble.width, 1920.0f);
    for (const engine::ObjectHandle& control : {hud().GearBox, hud().GasBtn, hud().BrakeBtn})
      EXPECT_FALSE(overlap(bubble, RectOf(control).ScreenRect())) << control->name();
  }
}

TEST_F(HudControlsTest, TheOpponentSceneKeepsTheLayoutItWasBuiltWith) {
  // With the right-hand side chosen, a HUD that followed the setting would show kRightLayout.
  // Finding the left layout therefore shows that this scene ignores it.
  Settings::isLeft = false;
  MainMenuManager::CurrentBet = 10;
  StartLevel("MultiPlayerParking", 1);
  ExpectLayout(hud(), HudManager::kLeftLayout);
}

// Relies on the wheel being the scheme in force at the start, which the first ASSERT checks. The
// second click makes the round trip, so a switch that works in one direction only would fail.
TEST_F(HudControlsTest, InGameControlChangeSwapsWheelAndArrows) {
  StartLevel("ClassicMode", 2);
  ASSERT_TRUE(Shown(hud().SteeringWheel));
  EXPECT_FALSE(Shown(hud().ArrowBtns));
  EXPECT_TRUE(Shown(hud().ArrowImg)) << "the switch shows where it leads";
  EXPECT_FALSE(Shown(hud().SteeringImg));
  ASSERT_EQ(Click("ControlSwitch"), ClickResult::Clicked);
  EXPECT_FALSE(Settings::isSteering);
  EXPECT_FALSE(Shown(hud().SteeringWheel));
  EXPECT_TRUE(Shown(hud().ArrowBtns));
  EXPECT_FALSE(Shown(hud().ArrowImg));
  EXPECT_TRUE(Shown(hud().SteeringImg));
  Click("ControlSwitch");
  EXPECT_TRUE(Settings::isSteering);
  EXPECT_TRUE(Shown(hud().SteeringWheel));
}

TEST_F(HudControlsTest, PauseShowsItsPanelAfterHalfASecondAndTriesAnInterstitialAt08) {
  StartLevel("ClassicMode", 2, 345);
  // Added after StartLevel because the ad manager is an object in the running scene.
  ScriptedAds& ads = AddAds();
  ASSERT_EQ(Click("PauseBtn"), ClickResult::Clicked);
  // The first press already blocks the button, before the panel is up, so a quick double press
  // cannot start a second pause.
  EXPECT_EQ(Click("PauseBtn"), ClickResult::NotInteractable);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_TRUE(body().isKinematic());
  EXPECT_TRUE(gm().timeCheck);
  EXPECT_EQ(engine::Time::timeScale(), 1) << "the game clock runs on";

  // The waits bracket each delay from both sides: 0.46 s is before the panel's half second and
  // 0.54 s after it, then 0.76 s is before the interstitial's 0.8 s and 0.84 s after it. Changing
  // one wait shifts all the later checks.
  Seconds(0.46);
  EXPECT_FALSE(Shown(gm().PausePanel));
  Seconds(0.08);
  ASSERT_TRUE(Shown(gm().PausePanel));
  EXPECT_FALSE(StopsGameClock::AnyOpen()) << "an ad closing now gives the game back its clock";
  engine::GameObject* panel = gm().PausePanel.get();
  // The path leads to the first child of the panel's third child, whose text must equal the 345
  // passed to StartLevel.
  EXPECT_EQ(TextAt(panel, {2, 0}), "345");
  EXPECT_TRUE(panel->transform().GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(panel->transform().GetChild(1)->gameObject()->activeSelf());
  EXPECT_TRUE(panel->transform().GetChild(2)->gameObject()->activeSelf());
  Seconds(0.22);
  EXPECT_EQ(ads.interstitialShows, 0);
  Seconds(0.08);
  EXPECT_EQ(ads.interstitialShows, 1);
  EXPECT_EQ(Click("PauseBtn"), ClickResult::NotInteractable) << "still unclickable until resume";

  ASSERT_EQ(Click("ResumeBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown(gm().PausePanel));
  EXPECT_TRUE(Shown(gm().HudPanel));
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FALSE(body().isKinematic());
  // A second pause shows that resuming made the button clickable again.
  EXPECT_EQ(Click("PauseBtn"), ClickResult::Clicked);
}

TEST_F(HudControlsTest, OpponentPauseAndSettingsStopTheGameClock) {
  MainMenuManager::CurrentBet = 10;
  StartLevel("MultiPlayerParking", 2);
  ASSERT_EQ(Click("PauseBtn"), ClickResult::Clicked);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // No time is stepped after the click: unlike the classic pause, this panel is up at once, while
  // the clock already stands still.
  ASSERT_TRUE(Shown(gm().PausePanel));
  EXPECT_TRUE(StopsGameClock::AnyOpen()) << "an ad closing now leaves the game still";
  EXPECT_TRUE(gm().PausePanel->GetComponent<engine::Animation>()->IsPlaying("AiPauseNotification"));
  EXPECT_FALSE(gm().PausePanel->transform().GetChild(1)->gameObject()->activeSelf());
  double before = engine::Time::time();
  // The runner steps a full second, yet game time must not move, because the time scale is 0.
  Seconds(1);
  EXPECT_EQ(engine::Time::time(), before);
  Click("ResumeBtn");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(StopsGameClock::AnyOpen());

  ASSERT_EQ(Click("SettingsBtn"), ClickResult::Clicked);
  EXPECT_TRUE(Shown(gm().SettingsPanel));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(StopsGameClock::AnyOpen());
  ASSERT_EQ(Click("BackBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown(gm().SettingsPanel));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(StopsGameClock::AnyOpen());
}

TEST_F(HudControlsTest, SpeedPressesCycleMediumFastSlow) {
  StartLevel("ClassicMode", 2);
  auto* picture = hud().SpeedButton->GetComponent<engine::UiImage>();
  struct Step {
    float maxspeed, torque;
    std::shared_ptr<const engine::Image> image;
  };
  // The first press already gives the medium class. The fourth entry repeats the first, to show
  // that the cycle wraps round after slow.
  const Step cycle[] = {{45, 60, hud().green}, {55, 80, hud().red}, {30, 40, hud().blue}, {45, 60, hud().green}};
  for (const Step& s : cycle) {
    ASSERT_EQ(Click("SpeedButton"), ClickResult::Clicked);
    EXPECT_EQ(controller().maxspeed, s.maxspeed);
    EXPECT_EQ(controller().maxEngineTorque, s.torque);
    EXPECT_EQ(picture->texture, s.image);
  }
  // If the pictures were one and the same image, the texture checks above would pass without
  // proving that the picture changes.
  EXPECT_NE(hud().blue, hud().green);
  EXPECT_NE(hud().green, hud().red);
}

TEST_F(HudControlsTest, GearBoxTogglesReverseWithItsIndicatorsLightAndGear) {
  StartLevel("ClassicMode", 2);
  Backlights& lights = *Backlights::instance;
  ASSERT_TRUE(lights.ReverseLight);
  // The indicators read opposite to their names: offD is the one shown in drive and offR the one
  // shown in reverse.
  EXPECT_TRUE(Shown(hud().offD));
  EXPECT_FALSE(Shown(hud().offR));
  ASSERT_EQ(Click("GearBox"), ClickResult::Clicked);
  // The gear is checked only after half a second of game time, not straight after the click.
  Seconds(0.5);
  EXPECT_TRUE(gm().isReverse);
  EXPECT_EQ(controller().gear(), CarController::kReverse);
  EXPECT_FALSE(Shown(hud().offD));
  EXPECT_TRUE(Shown(hud().offR));
  EXPECT_TRUE(lights.ReverseLight->activeSelf());
  Click("GearBox");
  Seconds(0.5);
  EXPECT_EQ(controller().gear(), CarController::kDrive);
  EXPECT_TRUE(Shown(hud().offD));
  EXPECT_FALSE(lights.ReverseLight->activeSelf());
}

TEST_F(HudControlsTest, PedalsDriveWhileHeldAndTheBrakeLightsTheLamps) {
  StartLevel("ClassicMode", 2);
  Backlights& lights = *Backlights::instance;
  ASSERT_TRUE(lights.BackLights);
  EXPECT_EQ(lights.BackLights->color, lights.DimColor);
  // PressByName holds the button down until ReleaseByName, unlike Click, so the frames between
  // them run with the pedal pressed.
  ASSERT_TRUE(ui.PressByName("GasBtn"));
  Seconds(0.5);
  EXPECT_EQ(controller().input.throttle, 1);
  // Checks real motion as well as the record, so a throttle that is written but never reaches the
  // car would fail.
  EXPECT_GT(controller().forwardSpeed(), 0.3f);
  ASSERT_TRUE(ui.ReleaseByName("GasBtn"));
  Seconds(0.2);
  EXPECT_EQ(controller().input.throttle, 0);

  ASSERT_TRUE(ui.PressByName("BrakeBtn"));
  Frames(1);
  EXPECT_EQ(controller().input.brake, 1);
  EXPECT_EQ(lights.BackLights->color, lights.BrightColor);
  ui.ReleaseByName("BrakeBtn");
  Frames(1);
  EXPECT_EQ(controller().input.brake, 0);
  EXPECT_EQ(lights.BackLights->color, lights.DimColor);
}

TEST_F(HudControlsTest, IdleControlsLeaveTheInputRecordToOtherDrivers) {
  StartLevel("ClassicMode", 2);
  controller().input.throttle = 0.4f;  // a script's or a test's hand on the record
  controller().input.steering = -0.3f;
  // Time has to pass here, since a control that wrote its idle zero on each frame would wipe both
  // values. Exact equality also rules out a slow drift back to zero.
  Seconds(0.3);
  EXPECT_EQ(controller().input.throttle, 0.4f);
  EXPECT_EQ(controller().input.steering, -0.3f);
}

TEST_F(HudControlsTest, TheWheelTurnsUnderTheFingerAndSpringsBack) {
  StartLevel("ClassicMode", 2);
  auto* wheel = hud().SteeringWheel->GetComponentInChildren<SteeringWheelInput>();
  ASSERT_NE(wheel, nullptr);
  engine::Rect r = wheel->GetComponent<engine::RectTransform>()->ScreenRect();
  Vec2 centre = r.center();
  // 0.4 of the width keeps the finger inside the wheel's rectangle, whose edge lies at 0.5 from
  // the centre.
  float radius = r.width * 0.4f;
  // A finger on the top of the rim drags a quarter turn clockwise around the centre.
  Vec2 top = centre + Vec2(0, -radius);
  // The press must be captured by the interface, or the moves that follow would not belong to a
  // drag.
  ASSERT_NE(ui.HandlePointer({3, engine::PointerPhase::Down, top, {}}), engine::PointerCapture::None);
  for (int i = 1; i <= 9; ++i) {
    // Nine moves of 10 degrees each, from -90 degrees (the top, as screen y grows downwards) to 0
    // (the right-hand side). At i = 9 the angle is 0 and the finger is at centre + (radius, 0),
    // where it is later lifted.
    float a = -1.5707963f + 1.5707963f * float(i) / 9;
    ui.HandlePointer({3, engine::PointerPhase::Move, centre + radius * Vec2(std::cos(a), std::sin(a)), {}});
  }
  Frames(1);
  EXPECT_NEAR(wheel->wheelAngle(), 90, 2);
  EXPECT_NEAR(controller().input.steering, 90 / wheel->maximumSteeringAngle, 0.01f);
  // A clockwise turn is a negative z rotation, so 90 degrees of wheel angle reads back as 270.
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 270, 2) << "drawn turned clockwise";
  ui.HandlePointer({3, engine::PointerPhase::Up, centre + Vec2(radius, 0), {}});
  Seconds(0.5);
  // Both values must be exactly zero, so the spring has to land on the centre and not merely come
  // close to it.
  EXPECT_EQ(wheel->wheelAngle(), 0);
  EXPECT_EQ(controller().input.steering, 0);
}

TEST_F(HudControlsTest, ArrowsSteerWhileHeld) {
  Settings::isSteering = false;
  StartLevel("ClassicMode", 2);
  ASSERT_TRUE(ui.PressByName("LeftArrowBtn"));
  Seconds(1);
  EXPECT_EQ(controller().input.steering, -1);
  ui.ReleaseByName("LeftArrowBtn");
  // No frame runs between letting go of left and pressing right, so the steering must cross from
  // -1 to 1 within the next second.
  ui.PressByName("RightArrowBtn");
  Seconds(1);
  EXPECT_EQ(controller().input.steering, 1);
  ui.ReleaseByName("RightArrowBtn");
  Seconds(0.5);
  EXPECT_EQ(controller().input.steering, 0);
}

TEST_F(HudControlsTest, RespawnGoesToTheLastCheckpointOrTheStart) {
  StartLevel("ClassicMode", 2);
  engine::GameObject& car = *gm().Player;
  car.transform().SetPosition(car.transform().position() + engine::Vec3(2, 0, 6));
  ASSERT_EQ(Click("RespawnBtn"), ClickResult::Clicked);
  // No checkpoint has been recorded yet, so the car returns to the start position. The tolerance
  // allows only for rounding.
  EXPECT_LT(glm::length(car.transform().position() - gm().StartPos->position()), 1e-4f);

  engine::GameObject* checkpoint = engine::GameObject::Create("Checkpoint");
  checkpoint->transform().SetPosition({5, 0.1f, 12});
  checkpoint->transform().SetEulerAngles({0, 90, 0});
  // The checkpoint is recorded directly instead of being driven through. The pointer refers to the
  // checkpoint's own transform, so that object must outlive the respawn.
  Colliding::instance->lastpos = &checkpoint->transform();
  Click("RespawnBtn");
  EXPECT_LT(glm::length(car.transform().position() - engine::Vec3(5, 0.1f, 12)), 1e-4f);
  // Respawning takes over the checkpoint's heading as well as its position.
  EXPECT_NEAR(car.transform().eulerAngles().y, 90, 0.01f);
}

TEST_F(HudControlsTest, TheLevelPlateShowsTheLevelAndTheFirstLevelShowsTheHint) {
  StartLevel("ModernMode", 27);
  EXPECT_EQ(hud().LevelPlate->GetComponent<engine::Text>()->text, "27");
  EXPECT_FALSE(Shown(hud().TimeClock)) << "only the timed scene shows its clock";
  engine::GameObject* hint = hud().GasBtn->transform().GetChild(2)->gameObject();
  EXPECT_FALSE(hint->activeSelf());

  StartLevel("ModernMode", 1);
  // The second StartLevel brings a new HUD, so the hint must be looked up again.
  hint = hud().GasBtn->transform().GetChild(2)->gameObject();
  EXPECT_TRUE(hint->activeSelf());
  // The hint must go on the press itself, as no frame is stepped before the check.
  ui.PressByName("GasBtn");
  EXPECT_FALSE(hint->activeSelf()) << "the hint goes once the pedal is found";
}

TEST_F(HudTest, SnowLevelsLowerTheGripOfTheCarsTyres) {
  StartLevel("SnowMode", 1);
  ASSERT_TRUE(gm().PlayerController);
  float snow = gm().PlayerController->tyreFrictionMultiplier;
  EXPECT_GT(snow, 0.0f);
  EXPECT_LT(snow, 1.0f);
  // A normal level after the snowy one must be back at exactly 1, so the lowered grip may not
  // carry over.
  StartLevel("ClassicMode", 1);
  ASSERT_TRUE(gm().PlayerController);
  EXPECT_EQ(gm().PlayerController->tyreFrictionMultiplier, 1.0f);
}

// The teaching run: levels 1-3 of a mode each show a hint of their own under the level number for a
// few seconds; later levels none.
TEST_F(HudControlsTest, EachTeachingLevelShowsItsOwnHintForAFewSeconds) {
  // A set drops repeats, so its size reaches 3 only if all three levels show different texts.
  std::set<std::string> texts;
  for (int level = 1; level <= 3; ++level) {
    StartLevel("QuickMode", level);
    runner.RunFor(0.5);
    ASSERT_TRUE(Shown(hud().LevelHintText)) << "level " << level;
    std::string text = hud().LevelHintText->GetComponent<engine::Text>()->text;
    EXPECT_FALSE(text.empty());
    texts.insert(text);
    // Together with the first half second this makes 9.5 s, by which time the hint must be gone.
    runner.RunFor(9.0);
    EXPECT_FALSE(Shown(hud().LevelHintText)) << "level " << level << " still shows its hint";
  }
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts.count("DRIVE PAST THE BAY, TAP R AND BACK IN"));
  StartLevel("QuickMode", 4);
  runner.RunFor(0.5);
  EXPECT_FALSE(Shown(hud().LevelHintText));
}
