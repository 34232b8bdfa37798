/*
 * Builds the user interface that a level scene lays over the game: short notices during the drive
 * and the modal panels around it. BuildLevelNotices and BuildLevelModals are the two ways in, and
 * both record in LevelPanels the objects that other code later shows, hides or fills. The modal
 * builder creates the GamePanelManager before any panel, because the buttons are wired to its
 * methods as they are made. Notices and panels are left inactive, apart from the ready panel,
 * which this code does not switch off. Much of the layout is found again by child position or by
 * name, so the order of creation and the object names matter as much as the looks.
 */
#include "content/level_panels.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "content/hud_art.h"
#include "content/ui_style.h"
#include "level/CoinCountUp.h"
#include "level/DeductionScript.h"
#include "level/HoldCarUntilReady.h"
#include "level/PenaltyAtHit.h"
#include "level/WayShower.h"
#include "platform/animation.h"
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

// The button row of the result panels: a way out, the rewarded offer, the way on.
constexpr float kMenuX = -474, kMenuWidth = 320;
// With x as a button's centre, the three spans are -634 to -314, -290 to 230 and 254 to 634. That
// leaves gaps of 24 and fits the 1280 wide rows that use them, so a change to one width means
// moving its neighbours.
constexpr float kRewardX = -30, kRewardWidth = 520;
constexpr float kGoX = 444, kGoWidth = 380;

// The listener keeps a handle, not the raw pointer, so a click that comes after the target is gone
// does nothing.
void HideOnClick(Button* button, GameObject* target) {
  button->onClick.AddListener([h = engine::ObjectHandle(target)] {
    if (GameObject* o = h.get()) o->SetActive(false);
  });
}

// Covers the whole canvas through its anchors, whatever the screen size. The panel comes back
// without being switched off, so each builder has to do that itself once its content is in place.
GameObject* Modal(const char* name, Transform& canvas) {
  RectTransform* rect = ui::CreateRect(name, canvas, ui::Place::Anchors({0, 0}, {1, 1}));
  st::MakeModal(rect->gameObject());
  return rect->gameObject();
}

// Icons sit on cards and rows as decoration. With raycasts off they do not catch a tap, and with
// the aspect preserved a texture is not stretched to the box given in `place`.
UiImage* Icon(std::string name, Transform& parent, const ui::Place& place, art::ImagePtr texture, engine::Color tint) {
  UiImage* image = ui::CreateImage(std::move(name), parent, place, tint);
  image->texture = std::move(texture);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// Wrapping is not set here; callers with a longer message turn it on through the returned text.
Text* Line(std::string name, Transform& parent, const ui::Place& place, std::string text, int size, engine::Color color = st::kMuted) {
  Text* t = ui::CreateText(std::move(name), parent, place, std::move(text), size, color, TextAnchor::MiddleCenter, false);
  t->raycastTarget = false;
  return t;
}

// A row of buttons under a card: the row spans the card's width near its bottom edge.
RectTransform* ButtonRow(const char* name, Transform& panel, float y, float width) {
  return ui::CreateRect(name, panel, ui::Place::At({0.5f, 0.5f}, {0, y}, {width, 130}));
}

// Three stars of a finished level, the middle one raised and larger; with `labels` each carries the
// line that says what it was given for (child 0). The level's rating lights them.
GameObject* Stars(Transform& parent, const ui::Place& place, bool labels) {
  RectTransform* row = ui::CreateRect("Stars", parent, place);
  const float spread = labels ? 290 : 150;
  // The outer stars share one height and the middle one stands above them: by 16 units with labels
  // (34 against 18), by 22 without (12 against -10). The wider spread of 290 makes room for the
  // captions.
  const Vec2 at[3] = {{-spread, labels ? 18.0f : -10.0f}, {0, labels ? 34.0f : 12.0f}, {spread, labels ? 18.0f : -10.0f}};
  for (int i = 0; i < 3; ++i) {
    float size = i == 1 ? (labels ? 140.0f : 150.0f) : (labels ? 110.0f : 120.0f);
    UiImage* star = Icon("Star", row->transform(), ui::Place::At({0.5f, 0.5f}, at[i], {size, size}), art::StarIcon(), st::kGold);
    // Anchored to the star's bottom edge with its own pivot at the top, so the caption hangs 8
    // units below the star at either size. It starts blank and is filled once the rating is known.
    if (labels) Line("Label", star->transform(), ui::Place::At({0.5f, 0}, {0, -8}, {300, 40}, {0.5f, 1}), "", 30, st::kText)->bold = true;
  }
  return row->gameObject();
}

// A captioned coin amount: child 0 the amount label, then the coin and the caption.
GameObject* AmountRow(const char* name, Transform& parent, const ui::Place& place, const char* caption, engine::Color amountColor) {
  // The label has to be created before the coin and the caption, since ResultContent picks it up
  // again as child 0. On a 640 wide row the amount ends at 0.86 of the width, about 550, and the
  // coin runs from about 562 to 620, so longer amounts grow to the left, away from the coin.
  UiImage* row = ui::CreateImage(name, parent, place, st::kInset, 26);
  row->raycastTarget = false;
  Text* label = ui::CreateText("Label", row->transform(), ui::Place::Anchors({0.5f, 0}, {0.86f, 1}), "0", 50, amountColor,
                               TextAnchor::MiddleRight, true);
  label->raycastTarget = false;
  Icon("Coin", row->transform(), ui::Place::At({0.86f, 0.5f}, {12, 0}, {58, 58}, {0, 0.5f}), art::Coin(), {1, 1, 1, 1});
  Text* c = ui::CreateText("Caption", row->transform(), ui::Place::Anchors({0.06f, 0}, {0.5f, 1}), caption, 36, st::kMuted,
                           TextAnchor::MiddleLeft, true);
  c->raycastTarget = false;
  return row->gameObject();
}

// The complete panel's content (child 0 and, for the double-cash look, child 1).
GameObject* ResultContent(const char* name, Transform& panel, const char* title, engine::Color titleColor, bool active) {
  // Both result cards are placed on the same spot, and `active` decides which of them shows at
  // first. What comes back is the star row, not the card, because the caller collects the rows for
  // the rating.
  UiImage* card = st::Card(name, panel, ui::Place::At({0.5f, 0.5f}, {0, 70}, {980, 640}));
  Transform& c = card->transform();
  // The place is anchored across the card's top edge, so its width is relative: -60 on a 980 wide
  // card gives a title of 920. The same form is used for the other titles and messages that span a
  // card.
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -40}, {-60, 100}, {0.5f, 1}}, title, 78, titleColor);
  GameObject* stars = Stars(c, {{0, 1}, {1, 1}, {0, -150}, {0, 170}, {0.5f, 1}}, true);
  AmountRow("RewardRow", c, ui::Place::At({0.5f, 0}, {0, 214}, {640, 96}, {0.5f, 0}), "REWARD", st::kGold);
  // Rows are measured up from the card's foot: this one covers 106 to 202 and the reward row
  // starts at 214, a gap of 12.
  GameObject* total = AmountRow("TotalRow", c, ui::Place::At({0.5f, 0}, {0, 106}, {640, 96}, {0.5f, 0}), "TOTAL", st::kText);
  // The total counts up to its amount as the panel opens (CoinCountUp): a second label, same place.
  Text* counting = ui::CreateText("Counting", total->transform(), ui::Place::Anchors({0.5f, 0}, {0.86f, 1}), "0", 50, st::kGold,
                                  TextAnchor::MiddleRight, true);
  counting->raycastTarget = false;
  // Hidden from the start so that the two labels, which share one place, do not show on top of
  // each other.
  counting->gameObject()->SetActive(false);
  auto* count = total->AddComponent<CoinCountUp>();
  // Child 0 is the row's plain amount label. The counting label was added after it, so the index
  // still holds; putting anything in front of that label would hand CoinCountUp the wrong object.
  count->amount = total->transform().GetChild(0)->gameObject();
  count->counting = counting->gameObject();
  card->gameObject()->SetActive(active);
  return stars;
}

// The y is fixed at 0 and the height at 124, just inside the 130 of ButtonRow, so callers choose
// only the horizontal span.
Button* Action(const char* name, Transform& row, float x, float width, const char* label, st::Tone tone, art::ImagePtr icon) {
  return st::ActionButton(name, row, ui::Place::At({0.5f, 0.5f}, {x, 0}, {width, 124}), label, tone, std::move(icon), 44);
}

// The top-right coin counter of the result panels: child 0 the amount.
GameObject* CoinsBar(Transform& panel) {
  // Left of the speed button, which stays at the top right under the panel.
  UiImage* bar = ui::CreateImage("CoinsBar", panel, ui::Place::At({1, 1}, {-210, -40}, {330, 96}), st::kHudButton, 48);
  bar->raycastTarget = false;
  // Created before the coin so that it stays child 0.
  Text* label = ui::CreateText("Label", bar->transform(), ui::Place::Anchors({0.05f, 0}, {0.7f, 1}), "0", 50, st::kText,
                               TextAnchor::MiddleRight, true);
  label->raycastTarget = false;
  Icon("Coin", bar->transform(), ui::Place::At({0.72f, 0.5f}, {0, 0}, {66, 66}, {0, 0.5f}), art::Coin(), {1, 1, 1, 1});
  return bar->gameObject();
}

// -------------------------------------------------------------------------------------------
// [SECTION] Panels

GameObject* BuildPausePanel(Transform& canvas, GamePanelManager* h, bool opponent) {
  // The same panel serves all scenes. `opponent` adds just the opening animation; the waiting
  // notice is built either way and starts hidden.
  GameObject* panel = Modal("PausePanel", canvas);
  Transform& p = panel->transform();
  UiImage* frame = st::Card("Frame", p, ui::Place::At({0.5f, 0.5f}, {0, 20}, {860, 700}));
  st::Title("Title", frame->transform(), {{0, 1}, {1, 1}, {0, -44}, {-60, 100}, {0.5f, 1}}, "PAUSED", 84);
  UiImage* note = ui::CreateImage("AiPauseNotification", p, ui::Place::At({0.5f, 1}, {0, -40}, {820, 92}, {0.5f, 1}), st::kOrange, 46);
  note->raycastTarget = false;
  Line("Text", note->transform(), ui::Place::Fill(), "YOUR OPPONENT IS WAITING", 40, st::kText)->bold = true;
  note->gameObject()->SetActive(false);
  if (opponent) {
    // The opponent scene's pause: the notice slides in on the real clock, as the game stands still.
    auto clip = std::make_shared<engine::AnimationClip>("AiPauseNotification", 0.35f);
    // The track finds the card by its object name, "Frame", so renaming that card would detach the
    // animation. It grows the card from 85% to full size over the clip's 0.35 seconds.
    clip->AddScaleTrack("Frame", {{0, {0.85f, 0.85f, 1}}, {0.35f, {1, 1, 1}}});
    auto* player = panel->AddComponent<engine::Animation>();
    player->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    // Activating the panel is not meant to start the clip; whoever opens the pause has to play it.
    player->playAutomatically = false;
    player->AddClip(std::move(clip));
  }
  // The coins and the buttons hang on the panel, not on the frame, so the frame's scaling leaves
  // them still.
  RectTransform* coins = ui::CreateRect("CoinsRow", p, ui::Place::At({0.5f, 0.5f}, {0, 175}, {420, 90}));
  Text* coinLabel = ui::CreateText("Label", coins->transform(), ui::Place::Anchors({0, 0}, {0.74f, 1}), "0", 60, st::kGold,
                                   TextAnchor::MiddleRight, true);
  coinLabel->raycastTarget = false;
  Icon("Coin", coins->transform(), ui::Place::At({0.76f, 0.5f}, {0, 0}, {74, 74}, {0, 0.5f}), art::Coin(), {1, 1, 1, 1});

  RectTransform* buttons = ui::CreateRect("Buttons", p, ui::Place::At({0.5f, 0.5f}, {0, -90}, {620, 420}));
  Transform& b = buttons->transform();
  // Captures by reference, which is fine because the lambda is used just below and does not
  // outlive this function. At 118 high and 140 apart, the buttons leave gaps of 22.
  auto column = [&](const char* name, float y, const char* label, st::Tone tone, art::ImagePtr icon) {
    return st::ActionButton(name, b, ui::Place::At({0.5f, 0.5f}, {0, y}, {560, 118}), label, tone, std::move(icon), 48);
  };
  OnClick(column("ResumeBtn", 140, "RESUME", st::Tone::Go, art::PlayIcon()), h, &GamePanelManager::theResumegame);
  OnClick(column("RestartBtn", 0, "RESTART", st::Tone::Neutral, art::RestartIcon()), h, &GamePanelManager::RestartLevel);
  OnClick(column("MenuBtn", -140, "MENU", st::Tone::Quiet, art::HomeIcon()), h, &GamePanelManager::BacktoLevels);
  panel->SetActive(false);
  return panel;
}

// Offers a way back into the level before the fail panel. Only GIVE UP closes the panel from here;
// the REVIVE button just calls the manager, which leaves closing to code outside this builder.
GameObject* BuildRevivePanel(Transform& canvas, GamePanelManager* h) {
  GameObject* panel = Modal("RevivePanel", canvas);
  Transform& p = panel->transform();
  UiImage* card = st::Card("Content", p, ui::Place::At({0.5f, 0.5f}, {0, 40}, {900, 560}));
  Transform& c = card->transform();
  Icon("Heart", c, ui::Place::At({0.5f, 1}, {0, -40}, {130, 130}, {0.5f, 1}), art::HeartIcon(), st::kRed);
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -180}, {-60, 100}, {0.5f, 1}}, "CRASHED!", 80);
  Line("Message", c, {{0, 1}, {1, 1}, {0, -285}, {-100, 110}, {0.5f, 1}}, "Too many bumps. Revive and keep parking?", 40)->wrap = true;
  // The row belongs to the panel, not to the card. The card's lower edge is at 40 - 280 = -240 and
  // the buttons reach from -218 to -342, so they straddle that edge.
  RectTransform* buttons = ButtonRow("Buttons", p, -280, 900);
  // The revive is paid for by a rewarded ad.
  OnClick(Action("ReviveBtn", buttons->transform(), -200, 420, "REVIVE", st::Tone::Go, art::HeartIcon()), h,
          &GamePanelManager::WatchAdRevivePlayer);
  Button* giveUp = Action("GiveUpBtn", buttons->transform(), 235, 360, "GIVE UP", st::Tone::Quiet, nullptr);
  // Two listeners share this button: the first puts the revive panel away, the second asks the
  // manager for the fail panel. Without the first, both modals would be left open unless the
  // manager closed this one.
  HideOnClick(giveUp, panel);
  OnClick(giveUp, h, &GamePanelManager::ShowFail);
  panel->SetActive(false);
  return panel;
}

// Uses a plain rect instead of Modal, so the celebration does not get the modal styling that the
// other panels have.
GameObject* BuildCongratsPanel(Transform& canvas, LevelPanels& out) {
  RectTransform* rect = ui::CreateRect("CongratsPanel", canvas, ui::Place::Anchors({0, 0}, {1, 1}));
  GameObject* panel = rect->gameObject();
  // Its content keeps beside the banners; the glow stays inside the HUD's top row and pedals.
  panel->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Fit;
  Icon("Glow", rect->transform(), ui::Place::At({0.5f, 0.5f}, {0, 60}, {440, 440}), art::Glow(), {1, 0.85f, 0.3f, 0.45f});
  RectTransform* badge = ui::CreateRect("Badge", rect->transform(), ui::Place::At({0.5f, 0.5f}, {0, 60}, {900, 420}));
  // Star rows are appended in the order the panels are built: this one, then the two of the
  // complete panel. Code that addresses them by index depends on that order.
  out.starRows.push_back(Stars(badge->transform(), {{0, 1}, {1, 1}, {0, 0}, {0, 170}, {0.5f, 1}}, false));
  st::Title("Title", badge->transform(), ui::Place::At({0.5f, 0}, {0, 120}, {900, 150}, {0.5f, 0}), "PARKED!", 130, st::kGold);
  out.congratsSubtitle =
      Line("Subtitle", badge->transform(), ui::Place::At({0.5f, 0}, {0, 40}, {900, 70}, {0.5f, 0}), "Nicely parked", 46, st::kText)
          ->gameObject();
  // Applied to the badge alone, so the stars, title and subtitle move together while the glow
  // behind them is left out.
  st::Pulse(*badge->gameObject(), 0.05f, 0.9f);
  panel->SetActive(false);
  return panel;
}

GameObject* BuildCompletePanel(Transform& canvas, GamePanelManager* h, LevelPanels& out) {
  GameObject* panel = Modal("CompletePanel", canvas);
  Transform& p = panel->transform();
  // The plain card must come first to be child 0, with the double-cash card after it as child 1.
  // They cover the same area, so exactly one starts active.
  out.starRows.push_back(ResultContent("Content", p, "LEVEL COMPLETE!", st::kText, true));
  out.starRows.push_back(ResultContent("DoubleCashContent", p, "DOUBLE CASH!", st::kGold, false));
  // The cards end at 70 - 320 = -250 and the row begins at -350 + 65 = -285, which keeps the
  // buttons clear of the card. The fail panel uses the same numbers.
  RectTransform* buttons = ButtonRow("Buttons", p, -350, 1280);
  Transform& b = buttons->transform();
  OnClick(Action("MenuBtn", b, kMenuX, kMenuWidth, "MENU", st::Tone::Quiet, art::HomeIcon()), h, &GamePanelManager::BacktoLevels);
  Button* doubleCash = Action("DoubleCashBtn", b, kRewardX, kRewardWidth, "DOUBLE CASH", st::Tone::Reward, art::Coin());
  st::RewardBadge(*doubleCash);
  OnClick(doubleCash, h, &GamePanelManager::WatchAdDoubleCash);
  OnClick(Action("NextBtn", b, kGoX, kGoWidth, "NEXT", st::Tone::Go, art::PlayIcon()), h, &GamePanelManager::NextLevel);
  CoinsBar(p);
  panel->SetActive(false);
  return panel;
}

// One builder covers two outcomes. Against an opponent the card shows the lost bet and the coins
// left; otherwise it shows a picture of the cause, and those two rows stay hidden.
GameObject* BuildFailPanel(Transform& canvas, GamePanelManager* h, bool opponent, LevelPanels& out) {
  GameObject* panel = Modal("FailPanel", canvas);
  Transform& p = panel->transform();
  UiImage* card = st::Card("Content", p, ui::Place::At({0.5f, 0.5f}, {0, 70}, {980, 640}));
  Transform& c = card->transform();
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -44}, {-60, 100}, {0.5f, 1}}, opponent ? "YOU LOST!" : "LEVEL FAILED", 80, st::kRed);
  Line("Message", c, {{0, 1}, {1, 1}, {0, -160}, {-120, 120}, {0.5f, 1}},
       opponent ? "Your opponent parked first." : "Try again, or skip this level.", 42)
      ->wrap = true;
  GameObject* bet = AmountRow("BetRow", c, ui::Place::At({0.5f, 0}, {0, 230}, {640, 96}, {0.5f, 0}), "BET LOST", st::kRed);
  GameObject* left = AmountRow("TotalRow", c, ui::Place::At({0.5f, 0}, {0, 118}, {640, 96}, {0.5f, 0}), "COINS LEFT", st::kText);
  // The rows exist in both variants and are merely hidden without an opponent, so lookups by name
  // or child position find the same structure.
  bet->SetActive(opponent);
  left->SetActive(opponent);
  // Set only outside the opponent scene, like the clock picture below, so code that uses either
  // field must cope with it being unassigned.
  if (!opponent)
    out.failCrashPicture =
        Icon("Cone", c, ui::Place::At({0.5f, 0}, {0, 80}, {260, 260}, {0.5f, 0}), art::TrafficCone(), {1, 1, 1, 1})->gameObject();
  // After two fails in a row: the next attempt shows the planned drive on the ground.
  Button* showMe = st::ActionButton("ShowMeBtn", c, ui::Place::At({1, 0}, {-28, 40}, {310, 104}, {1, 0}), "SHOW ME",
                                    st::Tone::Neutral, nullptr, 40);
  // The request goes in before the restart, so that it is already pending when the level starts
  // over. The manager is reached through a handle: if it no longer exists, the restart is skipped
  // but the request still stands.
  showMe->onClick.AddListener(h, [panels = Handle<GamePanelManager>(h)] {
    WayShower::Request();
    if (GamePanelManager* m = panels.get()) m->RestartLevel();
  });
  // Starts hidden; other code reveals it through `out.showMe` when the offer applies.
  showMe->gameObject()->SetActive(false);
  out.showMe = showMe->gameObject();
  if (!opponent) {
    // Takes nearly the same spot as the cone, which is why it starts hidden: the cone is the
    // default, and whoever shows the panel after a timeout has to swap the two.
    UiImage* clock = Icon("Clock", c, ui::Place::At({0.5f, 0}, {0, 100}, {220, 220}, {0.5f, 0}), art::ClockIcon(), st::kOrange);
    clock->gameObject()->SetActive(false);
    out.failClockPicture = clock->gameObject();
  }
  ui::CreateRect("AltContent", p, ui::Place::Fill())->gameObject()->SetActive(false);

  RectTransform* buttons = ButtonRow("Buttons", p, -350, 1280);
  Transform& b = buttons->transform();
  OnClick(Action("MenuBtn", b, kMenuX, kMenuWidth, "MENU", st::Tone::Quiet, art::HomeIcon()), h, &GamePanelManager::BacktoLevels);
  Button* skip = Action("SkipBtn", b, kRewardX, kRewardWidth, "SKIP LEVEL", st::Tone::Reward, art::SkipIcon());
  st::RewardBadge(*skip);
  OnClick(skip, h, &GamePanelManager::WatchAdSkipLevel);
  // The button has the same place and look in both variants, but a rematch goes through
  // AiRestartLevel and an ordinary retry through RestartLevel. The object names differ too,
  // RetryBtn and RestartBtn.
  if (opponent) {
    OnClick(Action("RetryBtn", b, kGoX, kGoWidth, "RETRY", st::Tone::Go, art::RestartIcon()), h, &GamePanelManager::AiRestartLevel);
  } else {
    OnClick(Action("RestartBtn", b, kGoX, kGoWidth, "RESTART", st::Tone::Go, art::RestartIcon()), h, &GamePanelManager::RestartLevel);
  }
  panel->SetActive(false);
  return panel;
}

// The limit as the card shows it: "24 s", or "1:05" from a minute on.
std::string LimitText(float seconds) {
  // Rounding up comes before the choice of format, so 23.2 reads "24 s" and 59.5 becomes 60 and
  // reads "1:00", not "60 s". Seconds past the minute are padded to two digits.
  int s = int(std::ceil(seconds));
  return s < 60 ? std::to_string(s) + " s" : fmt::format("{}:{:02}", s / 60, s % 60);
}

// Unlike the other panels this one is not deactivated at the end, so it is there from the moment
// the scene is built, with HoldCarUntilReady attached to it.
GameObject* BuildReadyPanel(Transform& canvas, GamePanelManager* h, float timeLimit) {
  GameObject* panel = Modal("ReadyPanel", canvas);
  panel->AddComponent<HoldCarUntilReady>();
  Transform& p = panel->transform();
  // One card: the clock, the question, the limit, and the START button at its foot.
  UiImage* card = st::Card("Content", p, ui::Place::At({0.5f, 0.5f}, {0, 10}, {860, 720}));
  Transform& c = card->transform();
  Icon("Clock", c, ui::Place::At({0.5f, 1}, {0, -36}, {120, 120}, {0.5f, 1}), art::ClockIcon(), st::kGold);
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -160}, {-60, 100}, {0.5f, 1}}, "READY?", 92);
  Line("Message", c, {{0, 1}, {1, 1}, {0, -262}, {-120, 70}, {0.5f, 1}}, "Park before the clock runs out!", 40)->wrap = true;
  UiImage* limit = ui::CreateImage("Limit", c, ui::Place::At({0.5f, 1}, {0, -345}, {520, 120}, {0.5f, 1}), {0, 0, 0, 0.35f}, 60);
  limit->raycastTarget = false;
  Line("Caption", limit->transform(), ui::Place::Anchors({0.05f, 0}, {0.45f, 1}), "LIMIT", 40);
  // The limit is written once, at build time. A limit that changed later would not show up here.
  st::Title("LimitText", limit->transform(), ui::Place::Anchors({0.45f, 0}, {0.95f, 1}), LimitText(timeLimit), 76, st::kGold);
  Button* start = st::ActionButton("ReadyBtn", c, ui::Place::At({0.5f, 0}, {0, 44}, {520, 130}, {0.5f, 0}), "START", st::Tone::Go,
                                   art::PlayIcon(), 54);
  // START uses the same manager method as RESUME on the pause panel. That method is not relied on
  // to close this panel, hence the separate hide listener on the next line.
  OnClick(start, h, &GamePanelManager::theResumegame);
  HideOnClick(start, panel);
  return panel;
}

// Needs no manager, since OK does nothing but close the panel.
GameObject* BuildNoCoinPanel(Transform& canvas) {
  GameObject* panel = Modal("NoCoinPanel", canvas);
  Transform& p = panel->transform();
  UiImage* card = st::Card("Content", p, ui::Place::At({0.5f, 0.5f}, {0, 40}, {860, 500}));
  Transform& c = card->transform();
  Icon("Coin", c, ui::Place::At({0.5f, 1}, {0, -40}, {130, 130}, {0.5f, 1}), art::Coin(), {1, 1, 1, 1});
  st::Title("Title", c, {{0, 1}, {1, 1}, {0, -180}, {-60, 100}, {0.5f, 1}}, "NOT ENOUGH COINS", 66);
  Line("Message", c, {{0, 1}, {1, 1}, {0, -285}, {-120, 110}, {0.5f, 1}}, "Your coins no longer cover the bet.", 40)->wrap = true;
  // Placed on the panel around the card's lower edge: the card ends at 40 - 250 = -210 and the
  // button spans -180 to -300.
  Button* ok = st::ActionButton("OkBtn", p, ui::Place::At({0.5f, 0.5f}, {0, -240}, {360, 120}), "OK", st::Tone::Neutral);
  HideOnClick(ok, panel);
  panel->SetActive(false);
  return panel;
}

// A banner across the upper screen that fades away by itself after `seconds` (real clock).
GameObject* Banner(const char* name, Transform& canvas, const char* text, engine::Color color, art::ImagePtr icon, float seconds) {
  // The bar and its text ignore raycasts or hold no control, so a banner is there to be read, not
  // tapped.
  UiImage* bar = ui::CreateImage(name, canvas, ui::Place::At({0.5f, 0.5f}, {0, 250}, {900, 150}), color, 75);
  bar->raycastTarget = false;
  if (icon) Icon("Icon", bar->transform(), ui::Place::At({0, 0.5f}, {36, 0}, {100, 100}, {0, 0.5f}), std::move(icon), {1, 1, 1, 1});
  Text* t = st::Title("Text", bar->transform(), ui::Place::Fill(), text, 72);
  t->GetComponent<RectTransform>()->Stretch(icon ? 130 : 20, 0, 20, 0);
  // With 0 seconds no animation is added, and the banner stays up until other code hides it.
  if (seconds > 0) {
    auto clip = std::make_shared<engine::AnimationClip>(std::string(name) + "Show", seconds);
    // A quick pop: from 60% to 106% in 0.18 seconds, then back to full size at 0.3. The rest of
    // the clip only holds the banner on screen, so `seconds` should be longer than 0.3.
    clip->AddScaleTrack("", {{0, {0.6f, 0.6f, 1}}, {0.18f, {1.06f, 1.06f, 1}}, {0.3f, {1, 1, 1}}});
    // Switching the object off at the end returns the banner to its starting state, ready to be
    // activated again.
    clip->AddEndEvent("Hide", [](GameObject& o) { o.SetActive(false); });
    auto* player = bar->gameObject()->AddComponent<engine::Animation>();
    player->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    player->AddClip(std::move(clip));
  }
  bar->gameObject()->SetActive(false);
  return bar->gameObject();
}

}  // namespace

// Builds the notices that appear over the running game. They are plain rects and images, not
// modals, and their handles go into `out` for the code that triggers them.
void BuildLevelNotices(Transform& canvas, LevelPanels& out) {
  // The crash penalty rises and fades over a second; its end event hides it for the next crash.
  RectTransform* popup = ui::CreateRect("CrashPenaltyPopup", canvas, ui::Place::At({0.5f, 0.5f}, {0, 170}, {500, 140}));
  Text* penalty = st::Title("PenaltyText", popup->transform(), ui::Place::Fill(), "-10", 96, st::kRed);
  // A child of the text, not of the popup, so the coin rises and scales together with the number.
  Icon("Coin", penalty->transform(), ui::Place::At({1, 0.5f}, {-60, 0}, {80, 80}, {1, 0.5f}), art::Coin(), {1, 1, 1, 1});
  popup->gameObject()->AddComponent<DeductionScript>();
  popup->gameObject()->AddComponent<PenaltyAtHit>();  // stands over the place the car hit
  auto clip = std::make_shared<engine::AnimationClip>("PenaltyPopup", 1.0f);
  // Tracks address the text by its object name and move it within the popup. The popup's own
  // position is not animated, which leaves it free to be put over the place of the hit. The text
  // climbs 60 units over the full second, and shrinks from 130% to normal size in the first 0.2.
  clip->AddPositionTrack("PenaltyText", {{0.0f, {0, 0, 0}}, {1.0f, {0, 60, 0}}});
  clip->AddScaleTrack("PenaltyText", {{0.0f, {1.3f, 1.3f, 1}}, {0.2f, {1, 1, 1}}});
  // The component is looked up on the object when the event fires, so the clip holds no pointer to
  // it, and the event does nothing if the component is missing.
  clip->AddEndEvent("deductionanimobjectoff", [](GameObject& o) {
    if (auto* d = o.GetComponent<DeductionScript>()) d->deductionanimobjectoff();
  });
  popup->gameObject()->AddComponent<engine::Animation>()->AddClip(std::move(clip));
  popup->gameObject()->SetActive(false);
  out.penaltyPopup = popup->gameObject();

  out.noParking = Banner("NoParkingWarning", canvas, "NO PARKING!", st::kRed, nullptr, 2.0f);
  // Passing 0 makes this notice stay until it is switched off elsewhere, whereas the no-parking
  // warning above hides itself after 2 seconds.
  out.timerNotice = Banner("TimerNotification", canvas, "TIME'S UP!", st::kOrange, art::ClockIcon(), 0);
}

// Meant to be called once per scene, as each call creates another manager and appends more star
// rows. `timeLimit` matters only in the time attack scene, where the ready card prints it.
void BuildLevelModals(Transform& canvas, int buildIndex, LevelPanels& out, float timeLimit) {
  const bool opponent = buildIndex == LevelRules::kOpponentScene;
  GameObject* handlers = GameObject::Create("GamePanelManager");
  out.handlers = handlers->AddComponent<GamePanelManager>();
  GamePanelManager* h = out.handlers;
  out.congrats = BuildCongratsPanel(canvas, out);
  out.revive = BuildRevivePanel(canvas, h);
  out.pause = BuildPausePanel(canvas, h, opponent);
  out.complete = BuildCompletePanel(canvas, h, out);
  out.fail = BuildFailPanel(canvas, h, opponent, out);
  // `out.ready` and `out.noCoin` are assigned only in the scenes that use them, so readers must
  // check them before use in any other scene.
  if (buildIndex == LevelRules::kTimeAttackScene) out.ready = BuildReadyPanel(canvas, h, timeLimit);
  if (opponent) out.noCoin = BuildNoCoinPanel(canvas);
}

}  // namespace content
