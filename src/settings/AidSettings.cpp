/*
 * Stores each switch as a number in PlayerPrefs and announces a turn through `changed`. The panel
 * listens to the same list, so its indicators follow a switch whoever turned it.
 */
#include "settings/AidSettings.h"

#include <string_view>

#include "platform/object_helpers.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

engine::HandlerList<AidSettings::Switch> AidSettings::changed;
namespace {
const RunStateReset kAidSettingsReset(AidSettings::changed);

std::string_view KeyOf(AidSettings::Switch which) {
  switch (which) {
    case AidSettings::Switch::LargeControls: return PrefKeys::LargeControls;
    case AidSettings::Switch::ColourSafeSpot: return PrefKeys::ColourSafeSpot;
    case AidSettings::Switch::SlowAssist: return PrefKeys::SlowAssist;
    case AidSettings::Switch::NorthUp: return PrefKeys::TopViewNorthUp;
  }
  return PrefKeys::LargeControls;
}

}  // namespace

// Only a stored 1 counts as on; any other number reads as off.
bool AidSettings::On(Switch which) { return engine::PlayerPrefs::GetInt(KeyOf(which)) == 1; }

void AidSettings::Set(Switch which, bool on) {
  // Setting a switch to the state it already has writes nothing and tells no one.
  if (On(which) == on) return;
  engine::PlayerPrefs::SetInt(KeyOf(which), on ? 1 : 0);
  changed.Invoke(which);
}

void AidSettings::OnEnable() {
  ShowIndicators();
  // Token 0 means not yet joined, so enabling the panel again adds no second listener. The
  // listener stays joined while the panel is disabled and leaves in OnDestroy.
  if (token_ == 0)
    token_ = changed.Add([self = engine::Handle<AidSettings>(this)](Switch) {
      if (AidSettings* s = self.get()) s->ShowIndicators();
    });
}

void AidSettings::OnDestroy() { changed.Remove(token_); }

void AidSettings::ShowIndicators() {
  // The index is cast straight to a Switch, so kSwitches and both arrays must match the enum's
  // count and order.
  for (int i = 0; i < kSwitches; ++i) {
    bool on = On(Switch(i));
    engine::Show(dots[i], on);
    engine::Show(antiDots[i], !on);
  }
}

void AidSettings::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(dots, "dots");
  wiring.NeedEach(antiDots, "antiDots");
}
