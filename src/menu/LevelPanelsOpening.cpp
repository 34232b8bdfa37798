#include "menu/LevelPanelsOpening.h"

#include <algorithm>

#include "menu/GetMyName.h"
#include "menu/MenuCalls.h"
#include "menu/UiAnimation.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

using engine::GameObject;
using engine::PlayerPrefs;

engine::Handle<LevelPanelsOpening> LevelPanelsOpening::ins;
namespace {
const RunStateReset kLevelPanelsOpeningReset(LevelPanelsOpening::ins);
}  // namespace

namespace {

constexpr float kOpeningSeconds = 1.6f;

// Mode number of a mode name: the index into the pages, the tabs and the mode list; -1 for the
// opponent mode and any other text.
int ModeNumber(std::string_view mode) {
  for (size_t i = 0; i < ModeNames::SinglePlayer.size(); ++i)
    if (ModeNames::SinglePlayer[i] == mode) return int(i);
  return -1;
}

// Passes a null parent through as null, so lookups can be nested without checks in between.
engine::Transform* ChildAt(engine::Transform* parent, int i) {
  return parent && i >= 0 && i < parent->childCount() ? parent->GetChild(i) : nullptr;
}

}  // namespace

// Gives null for an index outside the list instead of reading past its end.
GameObject* LevelPanelsOpening::Page(int i) const {
  return i >= 0 && i < int(LevelPanels.size()) ? LevelPanels[size_t(i)].get() : nullptr;
}

void LevelPanelsOpening::SetAnimationOn(const engine::ObjectHandle& object, bool on) {
  if (GameObject* o = object.get())
    if (auto* animation = o->GetComponent<UiAnimation>()) animation->SetEnabled(on);
}

void LevelPanelsOpening::OnEnable() {
  ins = this;
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1) menu::SetDrawOrderOverride(ClassicModeBtn, false);
  if (!PlayerPrefs::HasKey(PrefKeys::Mode)) PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ClassicMode);
  std::string mode = PlayerPrefs::GetString(PrefKeys::Mode);
  if (IsLocked(mode)) {
    // A locked mode's page is not one the player may enter: the page of the last opening (Classic
    // at first) opens, and "Mode" names it, as after the locked mode's offer.
    PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::SinglePlayer[size_t(a)]);
  } else if (int number = ModeNumber(mode); number >= 0) {
    a = number;
  }

  engine::ObjectHandle page = Page(a);
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) != 0) {
    SetAnimationOn(page, true);
    Invoke("StopAnim", kOpeningSeconds, [this] { StopAnim(); });
  } else {
    StopAnim();
    SetAnimationOn(page, true);
  }
}

bool LevelPanelsOpening::IsLocked(std::string_view mode) const {
  return std::ranges::find(LockableModes, mode) != LockableModes.end() &&
         PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(mode)) != 1;
}

void LevelPanelsOpening::OnDisable() {
  // The next opening starts with the animation running.
  SetAnimationOn(gameObject()->handle(), true);
}

void LevelPanelsOpening::StopAnim() {
  SetAnimationOn(gameObject()->handle(), false);
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) != 1) return;
  engine::Show(Page(a), true);
  // Remembered so that the next OpenLevels knows which page to hide.
  lastpanel = Page(a);
  MoveHighlightTo(a);
  engine::Transform* button = ChildAt(Content ? &Content->transform() : nullptr, a);
  if (GetMyName* name = button ? button->gameObject()->GetComponent<GetMyName>() : nullptr)
    ChangeValue(name->savedypos);
}

void LevelPanelsOpening::OpenLevels(int panelnum) {
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) != 0) {
    engine::Show(lastpanel, false);
  } else {
    // With the tutorial key at 0 StopAnim never gets as far as setting lastpanel, so page 0 is
    // taken as the one to hide.
    lastpanel = Page(0);
    engine::Show(lastpanel, false);
  }
  lastpanel = Page(panelnum);
  engine::Show(lastpanel, true);
  // The tapped mode is the current one from now on: the end of an opening still running opens
  // this page, not the one the panel opened with.
  if (panelnum >= 0 && panelnum < int(LevelPanels.size())) a = panelnum;
  MoveHighlightTo(panelnum);
  if (GetMyName* last = GetMyName::instance.get()) ChangeValue(last->savedypos);
}

// Overwrites the saved mode with the one numbered a, or with mode 0 when there is no panel.
void LevelPanelsOpening::PointModeAtShownPage() {
  LevelPanelsOpening* panel = ins.get();
  int shown = panel ? panel->a : 0;
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::SinglePlayer[size_t(shown)]);
}

void LevelPanelsOpening::ChangeValue(float ypos) {
  if (GameObject* content = Content.get())
    if (auto* rect = content->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, ypos};
}

// The tabs are the children of child 0 of this object's child 0, so rearranging that hierarchy
// breaks the lookup. If the highlight or the tab is missing, the mark stays where it is.
void LevelPanelsOpening::MoveHighlightTo(int tab) {
  GameObject* highlight = HighlightedImg.get();
  engine::Transform* tabs = ChildAt(ChildAt(&transform(), 0), 0);
  engine::Transform* target = ChildAt(tabs, tab);
  if (!highlight || !target) return;
  highlight->transform().SetParent(target, false);
  // Zeroed after the new parent is set, so the position is measured from the new tab.
  highlight->transform().SetLocalPosition({0, 0, 0});
}

void LevelPanelsOpening::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(LevelPanels, "LevelPanels");
  wiring.Need(HighlightedImg, "HighlightedImg");
  wiring.Need(ClassicModeBtn, "ClassicModeBtn");
  wiring.Need(Content, "Content");
}
