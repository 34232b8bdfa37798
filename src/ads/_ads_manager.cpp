/*
 * Awake and Instance both fill _instance, and only when it holds no live object, so a later object
 * does not replace a live one. Start then runs a coroutine that notes the sleep timeout and
 * classifies the device by its memory.
 */
#include "ads/_ads_manager.h"

#include "state/RunState.h"

bool _ads_manager::isLowEndDevice = false;
engine::Handle<_ads_manager> _ads_manager::_instance;
const RunStateReset _ads_manager::runStateReset_(isLowEndDevice, _instance);

_ads_manager* _ads_manager::Instance() {
  if (_ads_manager* live = _instance.get()) return live;
  _ads_manager* found = engine::FindObjectOfType<_ads_manager>();
  if (found) _instance = found;
  return found;
}

void _ads_manager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  if (!_instance.get()) _instance = this;
}

void _ads_manager::Start() { StartCoroutine(StartUp()); }

engine::Routine _ads_manager::StartUp() {
  engine::Device& device = engine::device();
  orgScreenTimeOutStatus = device.sleepTimeout();
  // The limit is inclusive: 1024 MB counts as low-end, 1025 does not.
  if (device.SystemMemorySize() <= kLowEndMemoryMB) {
    isLowEndDevice = true;
    device.SetQualityLevel(0);
  }
  co_await engine::WaitForSeconds(3);
}
