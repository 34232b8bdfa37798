/*
 * Builds the in-level HUD as a tree of UI objects under a canvas and returns handles to the parts
 * the scene needs. BuildLevelHud makes one panel carrying HudManager and TouchDriving, then passes
 * both to the builders for steering, pedals and gear, and the top row. The builders store the
 * objects they make in those two components, so later showing, hiding and moving goes through the
 * stored pointers. Presses take two paths: menu-like buttons call HudManager methods, while the
 * wheel, arrows and pedals are handed to TouchDriving. Child order matters in places, because the
 * tutorial bubble is found again by its index under the gas pedal.
 */
#include "content/level_hud.h"

#include "content/hud_art.h"
#include "content/ui_style.h"
#include "level/ArrowSteeringInput.h"
#include "level/ClockWarning.h"
#include "level/HintBesidePedal.h"
#include "level/LargeControls.h"
#include "level/SteeringWheelInput.h"
#include "level/TouchDriving.h"
#include "menu/PressScale.h"
#include "platform/ui_build.h"
#include "state/LevelRules.h"

using engine::Button;
using engine::GameObject;
using engine::Handle;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiImage;
using engine::Vec2;
namespace ui = engine::ui;
namespace st = content::style;

namespace content {

namespace {

using ui::OnClick;

// An element placed by the side layout: the anchor rectangle is filled exactly.
RectTransform* SideElement(const char* name, Transform& parent, const HudManager::Anchors& anchors) {
  return ui::CreateRect(name, parent, ui::Place::Anchors(anchors.min, anchors.max));
}

// Makes a picture that is only decoration. It keeps its proportions whatever the rectangle's
// shape, and it takes no touches, so a finger on an icon reaches the button around it. A picture
// that must be touched itself, such as the wheel, is created without this helper.
UiImage* HudPicture(std::string name, Transform& parent, const ui::Place& place, art::ImagePtr texture, engine::Color tint = {1, 1, 1, 1}) {
  UiImage* image = ui::CreateImage(std::move(name), parent, place, tint);
  image->texture = std::move(texture);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// A press-and-hold pedal: the whole anchor rectangle takes the finger; child 0 the pedal picture
// (which shows the pressed look), child 1 its caption.
Button* Pedal(const char* name, Transform& parent, const HudManager::Anchors& anchors, art::ImagePtr picture, const char* caption) {
  RectTransform* rect = SideElement(name, parent, anchors);
  UiImage* hitArea = rect->gameObject()->AddComponent<UiImage>();
  // Fully transparent, yet it still receives the touch: the finger may land anywhere in the anchor
  // rectangle, even where the pedal picture leaves it empty.
  hitArea->color = {0, 0, 0, 0};
  Button* button = rect->gameObject()->AddComponent<Button>();
  UiImage* pedal = HudPicture("Pedal", rect->transform(), ui::Place::Fill(10), std::move(picture));
  // The pressed tint goes to the visible picture; the button's own image is transparent, so
  // tinting that one would show nothing.
  button->targetGraphic = pedal;
  button->colors.pressedColor = {0.72f, 0.76f, 0.82f, 1};
  // The caption spans the pedal's full width in a strip 40 high, starting 34 above the bottom
  // edge. It must stay the second child created, since callers count on the next one being child
  // 2.
  Text* label = ui::CreateText("Label", rect->transform(), {{0, 0}, {1, 0}, {0, 34}, {0, 40}, {0.5f, 0}}, caption, 26,
                               {1, 1, 1, 0.75f}, TextAnchor::MiddleCenter, true);
  label->raycastTarget = false;
  rect->gameObject()->AddComponent<PressScale>()->pressedScale = 0.95f;
  return button;
}

// Child 2 of the gas pedal: a pulsing "hold to drive" bubble shown on the very first level.
void TutorialHint(Transform& gas) {
  // The bubble's top right corner is pinned 20 to the left of the pedal's top left corner, so the
  // 360 wide bubble extends away from the pedal and does not cover it.
  UiImage* bubble = ui::CreateImage("TutorialHint", gas, ui::Place::At({0, 1}, {-20, 0}, {360, 104}, {1, 1}), st::kGold, 30);
  bubble->raycastTarget = false;
  bubble->gameObject()->AddComponent<HintBesidePedal>();
  HudPicture("Hand", bubble->transform(), ui::Place::At({0, 0.5f}, {14, 0}, {70, 70}, {0, 0.5f}), art::HandIcon(),
          {0.35f, 0.22f, 0.02f, 1});
  Text* text = ui::CreateText("Text", bubble->transform(), ui::Place::Fill(), "HOLD TO DRIVE", 32, {0.25f, 0.15f, 0.0f, 1},
                              TextAnchor::MiddleCenter, true);
  // The left inset of 84 is the hand's offset plus its width (14 + 70), so the centred text begins
  // where the hand ends. The right inset is 10.
  text->GetComponent<RectTransform>()->Stretch(84, 0, 10, 0);
  text->raycastTarget = false;
  st::Pulse(*bubble->gameObject(), 0.07f, 1.0f);
  // Starts hidden, but it still counts as a child, so looking it up by index works while it is
  // inactive.
  bubble->gameObject()->SetActive(false);
}

void BuildSteering(Transform& hudPanel, HudManager& hud, TouchDriving& driving) {
  // The controls are built with the left layout's anchors. HudManager gets the outer objects, the
  // ones carrying these anchors, so a control can be moved as a whole with its children following.
  const HudManager::SideLayout& left = HudManager::kLeftLayout;
  RectTransform* wheelArea = SideElement("SteeringWheel", hudPanel, left.SteeringWheel);
  // The wheel is a fixed 430 square centred in its area, so the anchors decide where it sits but
  // not how large it is. The input component goes on this picture, while HudManager holds the area
  // around it.
  UiImage* wheel = ui::CreateImage("Wheel", wheelArea->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {430, 430}), {1, 1, 1, 0.96f});
  wheel->texture = art::SteeringWheel();
  driving.wheel = wheel->gameObject()->AddComponent<SteeringWheelInput>();
  hud.SteeringWheel = wheelArea->gameObject();

  RectTransform* arrows = SideElement("ArrowBtns", hudPanel, left.ArrowBtns);
  auto* steering = arrows->gameObject()->AddComponent<ArrowSteeringInput>();
  // Both arrows share one builder, so they differ only in name, picture and offset. The picture
  // and the pressed colour come with the button; the steering component needs just the two button
  // pointers.
  auto arrow = [&](const char* name, bool right, Vec2 offset) {
    Button* b = st::RoundButton(name, arrows->transform(), ui::Place::At({0.5f, 0.5f}, offset, {200, 200}), art::ArrowIcon(right), 0.5f);
    b->colors.pressedColor = {0.55f, 0.75f, 1.0f, 1};
    return b;
  };
  // The buttons are 200 wide and their offsets are 240 apart (-70 and 170), which leaves a gap of
  // 40. The pair is centred 50 to the right of the middle of its area.
  steering->left = arrow("LeftArrowBtn", false, {-70, 0});
  steering->right = arrow("RightArrowBtn", true, {170, 0});
  driving.arrows = steering;
  hud.ArrowBtns = arrows->gameObject();
}

void BuildPedalsAndGear(Transform& hudPanel, HudManager& hud, TouchDriving& driving) {
  const HudManager::SideLayout& left = HudManager::kLeftLayout;
  Button* gas = Pedal("GasBtn", hudPanel, left.GasBtn, art::GasPedal(), "GAS");
  // Must come straight after Pedal, which leaves two children on the button; the bubble then
  // becomes child 2, the index the listener below asks for.
  TutorialHint(gas->transform());
  // The hint goes once the player has found the pedal.
  gas->onPressed.AddListener(gas, [hint = engine::ObjectHandle(gas->transform().GetChild(2)->gameObject())] {
    if (GameObject* o = hint.get()) o->SetActive(false);
  });
  Button* brake = Pedal("BrakeBtn", hudPanel, left.BrakeBtn, art::BrakePedal(), "BRAKE");
  // The brake lights follow the button's press and release events as a pair. Both listeners test
  // their handle first, so an event arriving after the HudManager is gone does nothing.
  brake->onPressed.AddListener(&hud, [h = Handle<HudManager>(&hud)] {
    if (h) h->ApplyBrakeLights();
  });
  brake->onReleased.AddListener(&hud, [h = Handle<HudManager>(&hud)] {
    if (h) h->RemoveBrakeLights();
  });
  // TouchDriving gets the buttons themselves; the listeners above deal only with the hint and the
  // brake lights, not with driving the car.
  driving.gas = gas;
  driving.brake = brake;
  hud.GasBtn = gas->gameObject();
  hud.BrakeBtn = brake->gameObject();

  // The gear box: drive at the top, reverse at the bottom, the engaged one lit.
  RectTransform* gearRect = SideElement("GearBox", hudPanel, left.GearBox);
  UiImage* gearFace = gearRect->gameObject()->AddComponent<UiImage>();
  gearFace->color = st::kHudButton;
  gearFace->cornerRadius = 40;
  Button* gear = gearRect->gameObject()->AddComponent<Button>();
  gear->targetGraphic = gearFace;
  gearRect->gameObject()->AddComponent<PressScale>();
  Transform& g = gearRect->transform();
  // The two lit faces are separate images, drive in the upper half and reverse in the lower.
  // Neither takes touches, so a tap anywhere on the box reaches the one gear button.
  UiImage* drive = ui::CreateImage("offD", g, ui::Place::Anchors({0.1f, 0.53f}, {0.9f, 0.94f}), st::kGreen, 30);
  UiImage* reverse = ui::CreateImage("offR", g, ui::Place::Anchors({0.1f, 0.06f}, {0.9f, 0.47f}), st::kRed, 30);
  drive->raycastTarget = reverse->raycastTarget = false;
  // The box starts in drive: the green face is active and the red one is not. Despite their names,
  // offD and offR are the coloured faces behind the letters.
  reverse->gameObject()->SetActive(false);
  // The letters are children of the box and not of the coloured faces, so D and R both stay
  // readable when one face is switched off.
  auto letter = [&](const char* name, const char* text, Vec2 lo, Vec2 hi) {
    Text* t = ui::CreateText(name, g, ui::Place::Anchors(lo, hi), text, 64, st::kText, TextAnchor::MiddleCenter, true);
    t->raycastTarget = false;
  };
  letter("DriveLabel", "D", {0, 0.5f}, {1, 1});
  letter("ReverseLabel", "R", {0, 0}, {1, 0.5f});
  OnClick(gear, &hud, &HudManager::ChangeGear);
  hud.GearBox = gearRect->gameObject();
  hud.offD = drive->gameObject();
  hud.offR = reverse->gameObject();

  // The control switch shows the scheme it leads to.
  RectTransform* switchRect = SideElement("ControlSwitch", hudPanel, left.ControlSwitch);
  UiImage* switchFace = switchRect->gameObject()->AddComponent<UiImage>();
  switchFace->color = st::kHudButton;
  switchFace->cornerRadius = 28;
  Button* control = switchRect->gameObject()->AddComponent<Button>();
  control->targetGraphic = switchFace;
  switchRect->gameObject()->AddComponent<PressScale>();
  // Both pictures sit on the same button and are still active when this function ends. They are
  // handed to HudManager as separate objects so that either can be hidden alone.
  UiImage* arrowImg = HudPicture("ArrowImg", switchRect->transform(), ui::Place::Fill(18), art::ArrowsIcon());
  UiImage* steeringImg = HudPicture("SteeringImg", switchRect->transform(), ui::Place::Fill(16), art::SteeringIcon());
  OnClick(control, &hud, &HudManager::InGameControlChange);
  hud.ControlSwitch = switchRect->gameObject();
  hud.ArrowImg = arrowImg->gameObject();
  hud.SteeringImg = steeringImg->gameObject();
}

GameObject* BuildHudTopBar(Transform& hudPanel, HudManager& hud, int buildIndex, LevelHud& out) {
  // Anchor y runs upwards, so 1 is the top edge and the negative y offsets below move elements
  // down from it. The row's buttons are 124 wide and start 140 apart (36, 176, 316, 456), leaving
  // gaps of 16.
  const Vec2 topLeft{0, 1}, top{0.5f, 1};
  Button* pause = st::RoundButton("PauseBtn", hudPanel, ui::Place::At(topLeft, {36, -32}, {124, 124}), art::PauseIcon());
  // The opponent scene has its own pause method; the other scenes share the ordinary one. This is
  // the only place in the HUD's construction where the build index matters.
  OnClick(pause, &hud, buildIndex == LevelRules::kOpponentScene ? &HudManager::AiPauseGame : &HudManager::myPauseGame);
  Button* settings = st::RoundButton("SettingsBtn", hudPanel, ui::Place::At(topLeft, {176, -32}, {124, 124}), art::CogIcon(), 0.6f);
  OnClick(settings, &hud, &HudManager::OpenSettings);
  Button* respawn = st::RoundButton("RespawnBtn", hudPanel, ui::Place::At(topLeft, {316, -32}, {124, 124}), art::RespawnIcon(), 0.6f);
  OnClick(respawn, &hud, &HudManager::RespawnCar);
  // The views of the level camera: chase, top-down, low rear while reversing (wired to the camera by
  // the scene).
  out.viewButton = st::RoundButton("ViewBtn", hudPanel, ui::Place::At(topLeft, {456, -32}, {124, 124}), art::CameraIcon(), 0.62f);
  hud.PauseBtn = pause->gameObject();

  // The level plate: a caption and the number.
  UiImage* plate = ui::CreateImage("LevelBadge", hudPanel, ui::Place::At(top, {0, -32}, {330, 104}), st::kHudButton, 52);
  plate->raycastTarget = false;
  Text* caption = ui::CreateText("Caption", plate->transform(), ui::Place::Anchors({0.07f, 0}, {0.56f, 1}), "LEVEL", 40, st::kMuted,
                                 TextAnchor::MiddleRight, true);
  caption->raycastTarget = false;
  // The number is left-aligned beside a right-aligned caption, so a longer number grows to the
  // right and the gap to the caption stays the same. The "1" is just the starting text.
  Text* number = ui::CreateText("LevelPlate", plate->transform(), ui::Place::Anchors({0.6f, 0}, {0.95f, 1}), "1", 60, st::kText,
                                TextAnchor::MiddleLeft, true);
  number->raycastTarget = false;
  // LevelPlate is the number's text object, not the plate around it, which is named LevelBadge.
  // Code that sets the level number needs the former; code that moves the plate needs the latter.
  hud.LevelPlate = number->gameObject();

  // The time-attack clock, below the plate (and moved with it); shown only in the timed scene.
  UiImage* clock = ui::CreateImage("TimeClock", plate->transform(), ui::Place::At({0.5f, 0}, {0, -14}, {290, 96}, {0.5f, 1}),
                                   {0.05f, 0.07f, 0.10f, 0.72f}, 48);
  clock->raycastTarget = false;
  HudPicture("Icon", clock->transform(), ui::Place::At({0, 0.5f}, {18, 0}, {70, 70}, {0, 0.5f}), art::ClockIcon(), st::kGold);
  Text* timer = ui::CreateText("Timer", clock->transform(), ui::Place::Anchors({0.32f, 0}, {0.94f, 1}), "", 58, st::kText,
                               TextAnchor::MiddleCenter, true);
  timer->raycastTarget = false;
  auto* warning = clock->gameObject()->AddComponent<ClockWarning>();
  // The warning component sits on the clock but acts on the timer text, so it needs that object
  // and the colour to regard as normal.
  warning->label = timer->gameObject();
  warning->normal = st::kText;
  // Hiding the clock hides its icon and timer too, as they are its children. The timer is returned
  // separately, so showing the time takes both an active clock and text in the timer.
  clock->gameObject()->SetActive(false);
  hud.TimeClock = clock->gameObject();

  // The speed class, at the end of the top-left row (the top right holds the rival's card).
  UiImage* gauge = ui::CreateImage("SpeedButton", hudPanel, ui::Place::At(topLeft, {590, -26}, {136, 136}), {1, 1, 1, 1});
  // Picture 1 is the same one stored as hud.green below, so the gauge starts on the middle of the
  // three speed pictures.
  gauge->texture = art::SpeedGauge(1);
  gauge->preserveAspect = true;
  Button* speed = gauge->gameObject()->AddComponent<Button>();
  speed->targetGraphic = gauge;
  gauge->gameObject()->AddComponent<PressScale>();
  Text* speedCaption = ui::CreateText("Caption", gauge->transform(), {{0, 0}, {1, 0}, {0, -8}, {0, 34}, {0.5f, 1}}, "SPEED", 26,
                                      {1, 1, 1, 0.8f}, TextAnchor::MiddleCenter, true);
  speedCaption->raycastTarget = false;
  OnClick(speed, &hud, &HudManager::ChangeSpeed);
  hud.SpeedButton = gauge->gameObject();
  hud.blue = art::SpeedGauge(0);
  hud.green = art::SpeedGauge(1);
  hud.red = art::SpeedGauge(2);
  return timer->gameObject();
}

// The proximity bars: a small car seen from above with four segments on each side, outermost first,
// under the respawn button (clear of the gear box when the pedals are on the left, and of the wheel
// when they are on the right; the top right holds the rival's card).
ProximityBars* BuildProximityBars(Transform& hudPanel) {
  RectTransform* box = ui::CreateRect("ProximityBars", hudPanel, ui::Place::At({0, 1}, {316, -170}, {180, 236}, {0, 1}));
  // The bars are laid out in plain units inside a 180 by 236 box, and the scale then shrinks the
  // whole group to about 140 by 184. Change sizes inside the box and leave the scale alone, or the
  // segments' proportions to the car will shift.
  box->transform().SetLocalScale({0.78f, 0.78f, 1});
  auto* bars = box->gameObject()->AddComponent<ProximityBars>();
  Transform& b = box->transform();
  UiImage* car = ui::CreateImage("Car", b, ui::Place::At({0.5f, 0.5f}, {0, 0}, {52, 92}), {1, 1, 1, 0.85f}, 16);
  car->raycastTarget = false;
  constexpr float kGap = 9, kStep = 15, kThick = 10;
  // Indexed by the same side number as the switch below, so the order here must match the
  // ParkingSensors enum or a group would carry another side's name.
  const char* names[ParkingSensors::kSides] = {"Front", "Rear", "Left", "Right"};
  for (int side = 0; side < ParkingSensors::kSides; ++side) {
    RectTransform* group = ui::CreateRect(names[side], b, ui::Place::Fill());
    bars->sides[size_t(side)] = group->gameObject();
    for (int i = 0; i < ProximityBars::kSegments; ++i) {
      // Segment 0 is the outermost. With four segments, i = 0 gives 9 + 3 * 15 = 54 from the car's
      // edge and i = 3 gives 9. Steps of 15 with bars 10 thick leave 5 between neighbours.
      float out = kGap + float(ProximityBars::kSegments - 1 - i) * kStep;  // from the car's edge
      // Bars grow longer outwards, from 40 for the innermost to 76 for the outermost of four,
      // which gives the fan shape. The switch adds 12 at the front and rear and 30 along the
      // longer flanks.
      float length = 40 + float(ProximityBars::kSegments - 1 - i) * 12;
      Vec2 at, size;
      switch (side) {
        // 46 and 26 are half the car picture's 92 by 52, and half the thickness turns an edge into
        // a centre. The outermost front bar is centred at 46 + 54 + 5 = 105 and ends at 110,
        // inside the box's half height of 118. A larger car picture needs these numbers changed as
        // well.
        case ParkingSensors::Front: at = {0, 46 + out + kThick / 2}, size = {length + 12, kThick}; break;
        case ParkingSensors::Rear: at = {0, -46 - out - kThick / 2}, size = {length + 12, kThick}; break;
        case ParkingSensors::Left: at = {-26 - out - kThick / 2, 0}, size = {kThick, length + 30}; break;
        default: at = {26 + out + kThick / 2, 0}, size = {kThick, length + 30}; break;
      }
      UiImage* segment = ui::CreateImage("Segment" + std::to_string(i), group->transform(), ui::Place::At({0.5f, 0.5f}, at, size),
                                         bars->dimColor, kThick / 2);
      segment->raycastTarget = false;
      bars->segments[size_t(side)][size_t(i)] = segment;
    }
  }
  return bars;
}

// The edge arrow: a holder over the whole HUD, its child the arrow.
SpotPointer* BuildSpotPointer(Transform& hudPanel) {
  RectTransform* holder = ui::CreateRect("SpotPointer", hudPanel, ui::Place::Anchors({0, 0}, {1, 1}));
  // The component sits on the holder and not on the arrow, so hiding the arrow does not switch off
  // the object that controls it.
  auto* pointer = holder->gameObject()->AddComponent<SpotPointer>();
  UiImage* arrow = HudPicture("SpotArrow", holder->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {120, 120}), art::ArrowIcon(true), st::kGold);
  arrow->gameObject()->SetActive(false);
  return pointer;
}

}  // namespace

LevelHud BuildLevelHud(Transform& canvas, int buildIndex) {
  LevelHud out;
  RectTransform* panel = ui::CreateRect("HudPanel", canvas, ui::Place::Anchors({0, 0}, {1, 1}));
  out.panel = panel->gameObject();
  // HudManager and TouchDriving have to exist before the builders run, since those fill in their
  // fields and bind listeners to the HudManager.
  out.hud = out.panel->AddComponent<HudManager>();
  auto* driving = out.panel->AddComponent<TouchDriving>();
  Transform& p = panel->transform();
  BuildSteering(p, *out.hud, *driving);
  BuildPedalsAndGear(p, *out.hud, *driving);
  out.timer = BuildHudTopBar(p, *out.hud, buildIndex, out);
  out.bars = BuildProximityBars(p);
  out.pointer = BuildSpotPointer(p);
  Text* skip = ui::CreateText("FlyoverHint", p, ui::Place::At({0.5f, 0}, {0, 60}, {700, 70}, {0.5f, 0}), "TAP TO SKIP", 44, st::kText,
                              TextAnchor::MiddleCenter, true);
  skip->raycastTarget = false;
  skip->gameObject()->SetActive(false);
  // The skip hint is handed to the caller, whereas the teaching hint below is stored in
  // HudManager. Both start hidden.
  out.flyoverHint = skip->gameObject();
  // A teaching level's hint, over the road ahead (LevelHint shows it).
  Text* hint = ui::CreateText("LevelHint", p, ui::Place::At({0.5f, 0.5f}, {0, 170}, {1000, 64}), "", 40, st::kText,
                              TextAnchor::MiddleCenter, true);
  hint->raycastTarget = false;
  hint->gameObject()->SetActive(false);
  out.hud->LevelHintText = hint->gameObject();
  out.panel->AddComponent<LargeControls>();
  // A control a banner would cover moves clear of it; the edge arrow keeps clear by itself.
  for (int i = 0; i < p.childCount(); ++i)
    if (GameObject* part = p.GetChild(i)->gameObject(); part != out.pointer->gameObject())
      part->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Avoid;
  return out;
}

}  // namespace content
