#include "camera/GarageCamera.h"

#include "state/RunState.h"

engine::Handle<GarageCamera> GarageCamera::instance;
namespace {
const RunStateReset kRunState(GarageCamera::instance);
}  // namespace
