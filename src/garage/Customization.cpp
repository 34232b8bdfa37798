#include "garage/Customization.h"

#include "state/RunState.h"

engine::Handle<Customization> Customization::instance;
namespace {
const RunStateReset kRunState(Customization::instance);
}  // namespace
