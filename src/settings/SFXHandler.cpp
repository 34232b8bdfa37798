/*
 * Plays clips from a table built on waking, at once or through a single delayed coroutine whose id
 * is kept in delayCor.
 */
#include "settings/SFXHandler.h"

#include "state/RunState.h"

engine::Handle<SFXHandler> SFXHandler::ins;
namespace {
const RunStateReset kSFXHandlerReset(SFXHandler::ins);
}  // namespace

void SFXHandler::Awake() {
  ins = this;
  FillClipTable(Clips, allClips, "SFXHandler");
}

void SFXHandler::PlayByName(std::string_view clipName) {
  auto found = Clips.find(clipName);
  if (found == Clips.end()) {
    engine::log::Warning("SFXHandler: no clip named '{}'", clipName);
    return;
  }
  if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(found->second);
}

void SFXHandler::MuteBGMusic(bool muteMusic) {
  if (auto* source = GetComponent<engine::AudioSource>()) source->mute = muteMusic;
}

void SFXHandler::PlayByName_Delay(std::string_view clipName) {
  if (delayCor != 0) StopCoroutine(delayCor);
  // The name is copied because the caller's text may be gone when the coroutine resumes.
  delayCor = StartCoroutine(PlayAfterDelay(std::string(clipName)));
}

engine::Routine SFXHandler::PlayAfterDelay(std::string clipName) {
  co_await engine::WaitForSeconds(kDelaySeconds);
  // Cleared before playing, so a later request does not try to stop a routine that has already
  // done its waiting.
  delayCor = 0;
  PlayByName(clipName);
}
