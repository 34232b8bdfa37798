/*
 * Plays the game's sounds through sources with fixed roles and a table of clips by name. Awake
 * claims the shared handle and builds the tables, so named plays find nothing before it has run.
 * Named effects and crash sounds share the source on the manager's own object, while the loops use
 * the sources wired by the scene. A missing source makes a call do nothing.
 */
#include "settings/SoundsManager.h"

#include "platform/wiring.h"
#include "state/RunState.h"

using engine::AudioSource;

engine::Handle<SoundsManager> SoundsManager::instance;
namespace {
const RunStateReset kSoundsManagerReset(SoundsManager::instance);
}  // namespace

void FillClipTable(ClipTable& table, const std::vector<AudioClipPtr>& clips, std::string_view owner) {
  for (const AudioClipPtr& clip : clips) {
    if (!clip) continue;
    // emplace leaves an existing entry alone and reports false, which both keeps the first clip
    // and triggers the warning.
    if (!table.emplace(clip->name(), clip).second)
      engine::log::Warning("{}: clip name '{}' appears twice; the first one plays", owner, clip->name());
  }
}

void SoundsManager::Awake() {
  // A second manager does not take over the handle, yet it still fills its own tables below.
  if (!instance) instance = this;
  FillClipTable(Clips, allClips, "SoundsManager");
  FillClipTable(HitSound, hitClips, "SoundsManager hit clips");
}

AudioSource* SoundsManager::OwnSource() const { return GetComponent<AudioSource>(); }

void SoundsManager::PlayByName(std::string_view clipName) {
  // The table's transparent comparison allows a lookup by string_view without building a string.
  auto found = Clips.find(clipName);
  if (found == Clips.end()) {
    // A caller's mistake, but never worth a crash or a flood of lines.
    if (warnedNames_.emplace(clipName).second) engine::log::Warning("SoundsManager: no clip named '{}'", clipName);
    return;
  }
  if (AudioSource* source = OwnSource()) source->PlayOneShot(found->second);
}

void SoundsManager::StopByName(std::string_view) {
  if (AudioSource* source = OwnSource()) source->Stop();
}

void SoundsManager::PlayLoopSound(AudioClipPtr audio) {
  if (AudioSource* source = LoopableSource.get()) {
    source->clip = std::move(audio);
    source->Play();
  }
}

void SoundsManager::StopLoopSound(AudioClipPtr) {
  if (AudioSource* source = LoopableSource.get()) source->Stop();
}

void SoundsManager::PlayReverseLoopSound() {
  if (AudioSource* source = ReverseSoundSource.get()) source->Play();
}

void SoundsManager::StopReverseSound() {
  if (AudioSource* source = ReverseSoundSource.get()) source->Stop();
}

void SoundsManager::PlayHitSound() {
  // An empty list has no valid index, so it must be ruled out before the draw.
  if (hitClips.empty()) return;
  // Drawn from the list, not from HitSound: three entries give index 0, 1 or 2, and a clip listed
  // twice is twice as likely.
  const AudioClipPtr& clip = hitClips[size_t(engine::Random::Range(0, int(hitClips.size())))];
  // A null entry can be drawn; that hit is then silent.
  if (AudioSource* source = OwnSource(); source && clip) source->PlayOneShot(clip);
}

void SoundsManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(LoopableSource, "LoopableSource");
  wiring.Need(SingleShotSource, "SingleShotSource");
  wiring.Need(ReverseSoundSource, "ReverseSoundSource");
  wiring.Need(GearChangeSound, "GearChangeSound");
  wiring.NeedEach(allClips, "allClips");
  wiring.NeedEach(hitClips, "hitClips");
}
