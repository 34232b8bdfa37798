#include "menu/LevelUnlocking.h"

#include "platform/ui_widgets.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

void LevelUnlocking::Start() {
  using engine::PlayerPrefs;
  engine::Transform& row = transform();
  for (int i = 0; i < row.childCount(); ++i) {
    int levels = LevelRules::StoredProgress(mode.empty() ? PlayerPrefs::GetString(PrefKeys::Mode) : mode);
    auto* button = row.GetChild(i)->gameObject()->GetComponent<engine::Button>();
    // Buttons are only ever opened here; each keeps the state the scene gave it until then.
    if (button && levels >= i + Addition && !button->interactable) button->interactable = true;
  }
}
