/*
 * Runs the driving HUD of a level, working on the car and panels of GameManager and on the layout
 * choices in Settings. Awake publishes the HUD and subscribes it to setting changes and level
 * requests, OnEnable applies the current layout, and Start copies the panels from GameManager.
 * Button handlers look the car up through GameManager on each press and skip what is absent. Both
 * pause paths freeze the car at once; one then opens its panel and asks for an ad by delayed calls
 * on the running clock, the other opens its panel immediately and stops the clock.
 */
#include "level/HudManager.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "level/Backlights.h"
#include "level/Colliding.h"
#include "level/GameManager.h"
#include "menu/MainMenuManager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/object_helpers.h"
#include "platform/physics.h"
#include "platform/ui_widgets.h"
#include "platform/vehicle.h"
#include "platform/wiring.h"
#include "settings/Settings.h"
#include "settings/SoundsManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/Wallet.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Vec2;

engine::Handle<HudManager> HudManager::hud;
namespace {
const RunStateReset kHudManagerReset(HudManager::hud);
}  // namespace

// Each pair holds the lower-left and upper-right corner, and the entries are matched to SideLayout
// by position, so the two must keep the same order. Gas starts at x 0.8510417, exactly where the
// brake ends, so the pedals touch without overlapping.
const HudManager::SideLayout HudManager::kLeftLayout = {
    {{0, 0.5675926f}, {0.06354167f, 0.6657407f}},             // ControlSwitch
    {{-0.01171875f, 0.03148148f}, {0.3065104f, 0.4666667f}},  // SteeringWheel
    {{0.07432432f, 0.2212963f}, {0.1193694f, 0.3138889f}},    // ArrowBtns
    {{0.8510417f, 0.04351852f}, {1, 0.3898148f}},             // GasBtn
    {{0.7218750f, 0.03842593f}, {0.8510417f, 0.2875f}},       // BrakeBtn, beside the gas pedal
    {{0.9057292f, 0.437037f}, {0.98125f, 0.69f}},             // GearBox, under the top row's reach
};

// Here the brake begins at x 0.1481982, where the gas ends. Values slightly below 0 or above 1 let
// an element run past the edge.
const HudManager::SideLayout HudManager::kRightLayout = {
    {{0.921875f, 0.5675926f}, {0.9854167f, 0.6657407f}},        // ControlSwitch
    {{0.7017947f, 0.03981481f}, {1.020024f, 0.475f}},           // SteeringWheel
    {{0.7030827f, 0.1462963f}, {0.7481278f, 0.2388889f}},       // ArrowBtns
    {{-0.0007601276f, 0.05185185f}, {0.1481982f, 0.3981481f}},  // GasBtn
    {{0.1481982f, 0.04490741f}, {0.2773648f, 0.2939815f}},      // BrakeBtn, beside the gas pedal
    {{0.02014359f, 0.4111111f}, {0.0956644f, 0.67f}},           // GearBox, under the proximity bars
};

namespace {

bool ActiveSceneIs(int buildIndex) { return engine::SceneManager::GetActiveScene().buildIndex == buildIndex; }

using engine::LabelOf;
using engine::Show;

void SetAnchors(const ObjectHandle& element, const HudManager::Anchors& anchors) {
  GameObject* o = element.get();
  auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  if (rect) rect->SetAnchors(anchors.min, anchors.max);
}

engine::Rigidbody* PlayerBody() {
  GameManager* gm = GameManager::gm.get();
  GameObject* car = gm ? gm->Player.get() : nullptr;
  return car ? car->GetComponent<engine::Rigidbody>() : nullptr;
}

// A kinematic body is not moved by forces, so the car stands still during a pause; whatever
// resumes the game must switch it back.
void SetPlayerKinematic(bool kinematic) {
  if (engine::Rigidbody* body = PlayerBody()) body->SetIsKinematic(kinematic);
}

AdsManager_AdmobMediation* AdManager() { return AdsManager_AdmobMediation::Instance(); }

}  // namespace

void HudManager::Awake() {
  hud = this;
  // The handlers hold a handle rather than the bare pointer, so a call that comes after the HUD is
  // gone finds null and returns.
  engine::Handle<HudManager> self(this);
  settingsToken_ = Settings::changed.Add([self](const Settings::Change& change) {
    // Control changes made in the main menu reach no HUD.
    HudManager* h = self.get();
    if (!h || MainMenuManager::InMenu) return;
    if (change.kind == Settings::Change::Kind::Side) h->ChangeSides();
    if (change.kind == Settings::Change::Kind::Control) h->ChangeControl();
  });
  requestsToken_ = GameManager::hudRequests.Add([self](GameManager::HudRequest request) {
    HudManager* h = self.get();
    if (!h) return;
    if (request == GameManager::HudRequest::PauseClickable) h->SetPauseClickable(true);
    if (request == GameManager::HudRequest::FirstLevelHint) h->ShowFirstLevelHint();
  });
}

// The events are static and outlive the HUD, so the handlers added in Awake are removed by their
// tokens.
void HudManager::OnDestroy() {
  Settings::changed.Remove(settingsToken_);
  GameManager::hudRequests.Remove(requestsToken_);
}

void HudManager::OnEnable() {
  // The opponent scene keeps the layout it was built with.
  if (!ActiveSceneIs(LevelRules::kOpponentScene)) ChangeSides();
  ChangeControl();
  Show(ArrowImg, Settings::isSteering);
  Show(SteeringImg, !Settings::isSteering);
}

void HudManager::Start() {
  if (GameManager* gm = GameManager::gm.get()) {
    PausePanel = gm->PausePanel;
    SettingPanel = gm->SettingsPanel;
  }
  if (engine::Text* plate = LabelOf(LevelPlate.get())) plate->text = std::to_string(MainMenuManager::currentLevel);
  if (ActiveSceneIs(LevelRules::kTimeAttackScene)) Show(TimeClock, true);
}

void HudManager::ShowLevelHint(const std::string& text, float seconds) {
  GameObject* label = LevelHintText.get();
  if (!label) return;
  if (auto* t = label->GetComponent<engine::Text>()) t->text = text;
  label->SetActive(true);
  Invoke("HideLevelHint", seconds, [this] {
    if (GameObject* o = LevelHintText.get()) o->SetActive(false);
  });
}

void HudManager::ShowFirstLevelHint() {
  GameObject* gas = GasBtn.get();
  if (gas && gas->transform().childCount() > 2) gas->transform().GetChild(2)->gameObject()->SetActive(true);
}

// -- Layout -------------------------------------------------------------------------------------

void HudManager::ChangeSides() {
  const SideLayout& layout = Settings::isLeft ? kLeftLayout : kRightLayout;
  SetAnchors(ControlSwitch, layout.ControlSwitch);
  SetAnchors(SteeringWheel, layout.SteeringWheel);
  SetAnchors(ArrowBtns, layout.ArrowBtns);
  SetAnchors(GasBtn, layout.GasBtn);
  SetAnchors(BrakeBtn, layout.BrakeBtn);
  SetAnchors(GearBox, layout.GearBox);
}

void HudManager::ChangeControl() {
  bool wheel = Settings::isSteering;
  Show(SteeringWheel, wheel);
  Show(ArrowBtns, !wheel);
  Show(SteeringImg, !wheel);
  Show(ArrowImg, wheel);
}

void HudManager::InGameControlChange() {
  Settings::isSteering = !Settings::isSteering;
  ChangeControl();
}

// -- Pause and settings ---------------------------------------------------------------------------

void HudManager::SetPauseClickable(bool clickable) {
  GameObject* o = PauseBtn.get();
  if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->interactable = clickable;
}

void HudManager::myPauseGame() {
  // Blocked first, so that a second press cannot queue the delayed calls again while the panel is
  // still to come.
  SetPauseClickable(false);
  engine::AudioListener::SetPause(true);
  SetPlayerKinematic(true);
  if (GameManager* gm = GameManager::gm.get()) gm->timeCheck = true;
  // The clock is left running because both delayed calls depend on it: the panel opens after 0.5
  // s, and the interstitial is asked for 0.3 s later.
  Invoke("OpenPause", 0.5f, [this] { OpenPause(); });
  Invoke("calladsdelayed", 0.8f, [this] { calladsdelayed(); });
}

// Both pause paths use this, so the panel's child order matters: children 0 and 2 are shown and
// child 1 is hidden, whatever state the last use left.
void HudManager::ShowPausePanelChildren(GameObject& panel) {
  engine::SetChildShown(&panel, 0, true);
  engine::SetChildShown(&panel, 2, true);
  engine::SetChildShown(&panel, 1, false);
}

void HudManager::OpenPause() {
  if (auto* ads = AdManager()) ads->HideSmallBanner(false);
  GameObject* panel = PausePanel.get();
  // A panel that is already open is left as it is, so its coins are not refreshed and Ads is not
  // called again.
  if (!panel || panel->activeSelf()) return;
  panel->SetActive(true);
  if (GameManager* gm = GameManager::gm.get()) gm->Ads();
  // The coin label is the first child of child 2. Both counts are checked before indexing, and a
  // panel without the label still opens.
  if (panel->transform().childCount() > 2 && panel->transform().GetChild(2)->childCount() > 0)
    if (engine::Text* coins = LabelOf(panel->transform().GetChild(2)->GetChild(0)->gameObject()))
      coins->text = std::to_string(Wallet::Coins());
  ShowPausePanelChildren(*panel);
}

void HudManager::calladsdelayed() {
  if (GameManager* gm = GameManager::gm.get()) gm->ShowInterstitial();
}

void HudManager::AiPauseGame() {
  engine::AudioListener::SetPause(true);
  if (GameManager* gm = GameManager::gm.get()) gm->Ads();
  SetPlayerKinematic(true);
  if (auto* ads = AdManager()) ads->HideSmallBanner(false);
  GameObject* panel = PausePanel.get();
  if (!panel || panel->activeSelf()) return;
  panel->SetActive(true);
  auto* animation = panel->GetComponent<engine::Animation>();
  if (animation) animation->SetEnabled(true);
  ShowPausePanelChildren(*panel);
  if (animation) animation->Play("AiPauseNotification");
  // The opponent car and every delayed call stop with the game clock.
  engine::Time::setTimeScale(0);
}

void HudManager::OpenSettings() {
  if (auto* ads = AdManager()) ads->HideSmallBanner(false);
  GameObject* panel = SettingPanel.get();
  // The clock stops only together with the panel opening; a repeated call or a missing panel
  // leaves it alone.
  if (panel && !panel->activeSelf()) {
    panel->SetActive(true);
    engine::Time::setTimeScale(0);
  }
}

// -- Car ----------------------------------------------------------------------------------------

void HudManager::RespawnCar() {
  GameManager* gm = GameManager::gm.get();
  GameObject* car = gm ? gm->Player.get() : nullptr;
  if (!car) return;
  Colliding* colliding = Colliding::instance.get();
  // The lastpos of Colliding wins; while there is none, the car goes to the level's start. With
  // neither, the car stays where it is and only the music is seen to.
  engine::Transform* target = colliding && colliding->lastpos ? colliding->lastpos.get() : gm->StartPos.get();
  if (target) {
    car->transform().SetPosition(target->position());
    car->transform().SetRotation(target->rotation());
    // The car starts again from rest at the target, not with the speed it crashed at.
    if (auto* body = car->GetComponent<engine::Rigidbody>(); body && !body->isKinematic()) {
      body->SetVelocity({0, 0, 0});
      body->SetAngularVelocity({0, 0, 0});
    }
  }
  SoundsManager* sounds = SoundsManager::instance.get();
  engine::AudioSource* music = sounds ? sounds->LoopableSource.get() : nullptr;
  if (music && !music->isPlaying()) music->Play();
}

// The car and the button picture are updated independently, so the picture follows the chosen
// class even when there is no car controller.
void HudManager::ApplySpeedClass(const SpeedClass& speedClass, const std::shared_ptr<const engine::Image>& image) {
  GameManager* gm = GameManager::gm.get();
  if (CarController* car = gm ? gm->PlayerController.get() : nullptr) {
    car->maxspeed = speedClass.maxspeed;
    car->maxEngineTorque = speedClass.maxEngineTorque;
  }
  GameObject* button = SpeedButton.get();
  if (auto* picture = button ? button->GetComponent<engine::UiImage>() : nullptr) picture->texture = image;
}

void HudManager::ChangeSpeed() {
  // From 0, the first press gives 1 and medium, the second gives 2 and fast and stores -1, the
  // third goes from -1 to 0 and slow, and the next is medium again. The old value is kept because
  // slow is recognised by the step away from -1.
  int previous = speedcounter;
  speedcounter = previous + 1;
  if (previous == -1) ApplySpeedClass(kSlow, blue);
  if (speedcounter == 1) ApplySpeedClass(kMedium, green);
  if (speedcounter == 2) {
    ApplySpeedClass(kFast, red);
    speedcounter = -1;
  }
}

void HudManager::ChangeGear() {
  if (GameManager* gm = GameManager::gm.get()) gm->Gear_value(offD.get(), offR.get());
}

// Without a HUD the press still reaches GameManager, only with no indicators to hand over.
void HudManager::PressGear() {
  if (HudManager* h = hud.get()) h->ChangeGear();
  else if (GameManager* gm = GameManager::gm.get()) gm->Gear_value(nullptr, nullptr);
}

void HudManager::ApplyBrakeLights() {
  if (Backlights* lights = Backlights::instance.get()) lights->BrightLights();
}

void HudManager::RemoveBrakeLights() {
  if (Backlights* lights = Backlights::instance.get()) lights->DimLights();
}

void HudManager::ChangeCamera() {}

// PausePanel and SettingPanel are not listed because Start fills them, and LevelHintText is not
// because ShowLevelHint accepts its absence.
void HudManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(offD, "offD");
  wiring.Need(offR, "offR");
  wiring.Need(SteeringWheel, "SteeringWheel");
  wiring.Need(ArrowBtns, "ArrowBtns");
  wiring.Need(PauseBtn, "PauseBtn");
  wiring.Need(GasBtn, "GasBtn");
  wiring.Need(BrakeBtn, "BrakeBtn");
  wiring.Need(GearBox, "GearBox");
  wiring.Need(ControlSwitch, "ControlSwitch");
  wiring.Need(SpeedButton, "SpeedButton");
  wiring.Need(LevelPlate, "LevelPlate");
  wiring.Need(ArrowImg, "ArrowImg");
  wiring.Need(SteeringImg, "SteeringImg");
  wiring.Need(TimeClock, "TimeClock");
  wiring.Need(blue, "blue");
  wiring.Need(green, "green");
  wiring.Need(red, "red");
}
