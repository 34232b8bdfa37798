/*
 * Builds the settings panel as a tree of widgets and connects them to the components on the
 * panel's root. Sliders and option buttons call Settings, the accessibility switches call
 * AidSettings, and both components receive the indicator objects they are to show or hide.
 * Listeners reach Settings through handles that are checked on each call, since a widget may
 * outlive it. The panel is returned hidden, with pointers the caller can use to open it or add to
 * its back button.
 */
#include "content/settings_panel.h"

#include "content/hud_art.h"
#include "content/ui_style.h"
#include "platform/ui_build.h"
#include "settings/AidSettings.h"
#include "settings/SetQuality.h"

using engine::Button;
using engine::GameObject;
using engine::Handle;
using engine::ObjectHandle;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiImage;
namespace ui = engine::ui;
namespace st = content::style;

namespace content {

namespace {

// Carries the two marks of one option out of Option, which fills it, to the component that
// switches between them. It holds handles and owns nothing.
struct Indicator {
  ObjectHandle dot, antiDot;
};

// An option button with its indicator at the left: the marked dot (a filled ring) and the unmarked
// one (an empty ring) sit at the same place; Settings shows one of them.
Button* Option(const char* name, Transform& parent, float x, const char* label, Indicator& out, int fontSize = 40, float width = 340) {
  UiImage* face = ui::CreateImage(name, parent, ui::Place::At({0.5f, 0.5f}, {x, 0}, {width, 100}), st::kInset, 26);
  Button* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  Transform& t = face->transform();
  const ui::Place dotPlace = ui::Place::At({0, 0.5f}, {24, 0}, {52, 52}, {0, 0.5f});
  UiImage* antiDot = ui::CreateImage("AntiDot", t, dotPlace, st::kMuted);
  antiDot->texture = art::Ring();
  UiImage* dot = ui::CreateImage("Dot", t, dotPlace, st::kGreen);
  dot->texture = art::Ring();
  // The filling is a child of the marked ring, so it appears and disappears with it. An inset of
  // 12 leaves 52 - 24 = 28, and a corner radius of 14 turns that square into a disc.
  ui::CreateImage("Fill", dot->transform(), ui::Place::Fill(12), st::kGreen, 14);
  Text* text = ui::CreateText("Text", t, ui::Place::Fill(), label, fontSize, st::kText, TextAnchor::MiddleCenter, true);
  // The marks end at 24 + 52 = 76, so an inset of 80 keeps the label clear of them.
  text->GetComponent<RectTransform>()->Stretch(80, 0, 8, 0);
  st::PassPointers(*dot->gameObject());
  st::PassPointers(*antiDot->gameObject());
  // The label covers the whole face; without this it would take the press in place of the button's
  // own graphic.
  text->raycastTarget = false;
  out = {dot->gameObject(), antiDot->gameObject()};
  return button;
}

// A labelled volume slider with its icon.
engine::Slider* VolumeRow(const char* name, Transform& card, float y, const char* label, art::ImagePtr icon) {
  // The parts share a row 760 wide without touching: the icon ends at 64, the caption spans about
  // 84 to 258, and the slider, 480 wide at the right edge, begins at 280. The slider is returned
  // unconnected, and the caller adds its listener.
  RectTransform* row = ui::CreateRect(std::string(name) + "Row", card, ui::Place::At({0.5f, 1}, {0, y}, {760, 90}, {0.5f, 1}));
  Transform& r = row->transform();
  UiImage* picture = ui::CreateImage("Icon", r, ui::Place::At({0, 0.5f}, {0, 0}, {64, 64}, {0, 0.5f}), st::kMuted);
  picture->texture = std::move(icon);
  picture->raycastTarget = false;
  Text* caption = ui::CreateText("Caption", r, ui::Place::Anchors({0.11f, 0}, {0.34f, 1}), label, 38, st::kText,
                                 TextAnchor::MiddleLeft, true);
  caption->raycastTarget = false;
  return ui::CreateSlider(name, r, ui::Place::At({1, 0.5f}, {0, 0}, {480, 64}, {1, 0.5f}), 1, st::kBlue);
}

// Each choice also redraws the indicators, so the player sees the choice at once.
void Choose(Button* button, Settings* settings, void (Settings::*choice)()) {
  // The member function pointer lets one helper serve all four choices. The choice has to run
  // before the indicators are redrawn, or they would show the previous state.
  button->onClick.AddListener(settings, [h = Handle<Settings>(settings), choice] {
    if (Settings* s = h.get()) {
      (s->*choice)();
      s->ShowChoiceIndicators();
    }
  });
}

}  // namespace

SettingsPanel BuildSettingsPanel(Transform& parent) {
  SettingsPanel out;
  RectTransform* rect = ui::CreateRect("SettingsPanel", parent, ui::Place::Anchors({0, 0}, {1, 1}));
  out.panel = rect->gameObject();
  st::MakeModal(out.panel);
  // Kept on the panel's root, next to SetQuality, so the settings and the interface that edits
  // them share one lifetime.
  Settings* settings = out.panel->AddComponent<Settings>();
  out.panel->AddComponent<SetQuality>();
  out.settings = settings;

  UiImage* card = st::Card("Card", rect->transform(), ui::Place::At({0.5f, 0.5f}, {0, 20}, {1200, 1000}));
  Transform& c = card->transform();
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -36}, {-60, 96}, {0.5f, 1}}, "SETTINGS", 76);

  engine::Slider* music = VolumeRow("MusicSlider", c, -140, "MUSIC", art::MusicIcon());
  engine::Slider* sfx = VolumeRow("SfxSlider", c, -240, "SOUND", art::SpeakerIcon());
  settings->MusicSlider = music;
  settings->SfxSlider = sfx;
  // The value passed by the slider is ignored. SetMusic takes no argument, and Settings has the
  // slider itself through the field assigned above, which is why the fields are set before the
  // listeners are added.
  music->onValueChanged.AddListener(settings, [h = Handle<Settings>(settings)](float) {
    if (h) h->SetMusic();
  });
  sfx->onValueChanged.AddListener(settings, [h = Handle<Settings>(settings)](float) {
    if (h) h->SetSfx();
  });

  // Returns the inner row for the buttons, not the group. Of the group's height of 150 the caption
  // takes the top 44 and the row the bottom 100, which is also a button's height. In the default
  // width of 760, two buttons of 340 at -200 and 200 span -370 to 370.
  auto group = [&](const char* name, float y, const char* caption, float width = 760) {
    RectTransform* g = ui::CreateRect(name, c, ui::Place::At({0.5f, 1}, {0, y}, {width, 150}, {0.5f, 1}));
    Text* t = ui::CreateText("Caption", g->transform(), {{0, 1}, {1, 1}, {0, 0}, {0, 44}, {0.5f, 1}}, caption, 32, st::kMuted,
                             TextAnchor::MiddleLeft, true);
    t->raycastTarget = false;
    RectTransform* options = ui::CreateRect("Options", g->transform(), {{0, 0}, {1, 0}, {0, 0}, {0, 100}, {0.5f, 0}});
    return &options->transform();
  };
  // Filled by the Option calls below, so the handles can be copied into Settings only after those
  // calls.
  Indicator left, right, wheel, arrows;
  Transform* side = group("SideOptions", -340, "CONTROLS SIDE");
  Choose(Option("LeftBtn", *side, -200, "LEFT", left), settings, &Settings::LeftSide);
  Choose(Option("RightBtn", *side, 200, "RIGHT", right), settings, &Settings::RightSide);
  Transform* kind = group("KindOptions", -500, "STEERING");
  Choose(Option("SteeringBtn", *kind, -200, "WHEEL", wheel), settings, &Settings::Steering);
  Choose(Option("ArrowsBtn", *kind, 200, "ARROWS", arrows), settings, &Settings::Arrows);
  settings->LeftControlDot = left.dot;
  settings->LeftControlAntiDot = left.antiDot;
  settings->RiteControlDot = right.dot;
  settings->RiteControlAntiDot = right.antiDot;
  settings->SteeringDot = wheel.dot;
  settings->SteeringAntiDot = wheel.antiDot;
  settings->ArrowDot = arrows.dot;
  settings->ArrowAntiDot = arrows.antiDot;
  // Option names every pair "Dot" and "AntiDot". The renaming gives each mark a name of its own,
  // equal to the Settings field that holds it, so that a search by name can tell them apart.
  left.dot->SetName("LeftControlDot");
  left.antiDot->SetName("LeftControlAntiDot");
  right.dot->SetName("RiteControlDot");
  right.antiDot->SetName("RiteControlAntiDot");
  wheel.dot->SetName("SteeringDot");
  wheel.antiDot->SetName("SteeringAntiDot");
  arrows.dot->SetName("ArrowDot");
  arrows.antiDot->SetName("ArrowAntiDot");

  // The accessibility switches, each on or off.
  auto* aids = out.panel->AddComponent<AidSettings>();
  // Wider than the other groups because it holds four buttons: at 276 wide and 286 apart they
  // leave gaps of 10 and span -567 to 567 within 1140.
  Transform* assists = group("AssistOptions", -660, "ACCESSIBILITY", 1140);
  const struct {
    const char* name;
    const char* label;
    AidSettings::Switch which;
    float x;
  } switches[] = {{"LargeControlsBtn", "BIG CONTROLS", AidSettings::Switch::LargeControls, -429},
                  {"SafeSpotBtn", "SAFE COLOURS", AidSettings::Switch::ColourSafeSpot, -143},
                  {"SlowAssistBtn", "SLOW ASSIST", AidSettings::Switch::SlowAssist, 143},
                  {"NorthUpBtn", "NORTH UP", AidSettings::Switch::NorthUp, 429}};
  for (const auto& sw : switches) {
    Indicator marks;
    Button* b = Option(sw.name, *assists, sw.x, sw.label, marks, 22, 276);
    // The enum's value is the index, so both arrays need a slot for every Switch listed in the
    // table, whatever order the table is in.
    aids->dots[int(sw.which)] = marks.dot;
    aids->antiDots[int(sw.which)] = marks.antiDot;
    // Copies the enum value, because `sw` refers to a local table that is gone by the time the
    // button is pressed.
    b->onClick.AddListener(aids, [which = sw.which] { AidSettings::Toggle(which); });
  }

  Button* back = st::ActionButton("BackBtn", c, ui::Place::At({0.5f, 0}, {0, 44}, {420, 116}, {0.5f, 0}), "BACK", st::Tone::Go);
  // Settings.Back runs while the panel is still active, and only then is the panel hidden. The two
  // handles are checked separately, so the panel still closes if Settings no longer exists.
  back->onClick.AddListener(settings, [h = Handle<Settings>(settings), panel = ObjectHandle(out.panel)] {
    if (Settings* s = h.get()) s->Back();
    if (GameObject* p = panel.get()) p->SetActive(false);
  });
  out.back = back;
  out.panel->SetActive(false);
  return out;
}

}  // namespace content
