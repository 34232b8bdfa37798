#include "camera/CameraPosition.h"

#include "state/RunState.h"

engine::Handle<CameraPosition> CameraPosition::cmp;
namespace {
const RunStateReset kRunState(CameraPosition::cmp);
}  // namespace
