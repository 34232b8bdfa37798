/*
 * Stores the object's own name as the current mode, and keeps the last woken instance in a static
 * handle.
 */
#include "menu/GetMyName.h"

#include "state/PrefKeys.h"
#include "state/RunState.h"

engine::Handle<GetMyName> GetMyName::instance;
namespace {
const RunStateReset kGetMyNameReset(GetMyName::instance);
}  // namespace

void GetMyName::Awake() { instance = this; }

void GetMyName::Myname() {
  Name = gameObject()->name();
  engine::PlayerPrefs::SetString(PrefKeys::Mode, Name);
}
