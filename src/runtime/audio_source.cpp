// Sources, the listener's switches and the engine-sound helper, over the engine's mixer.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "runtime/audio_mixer.h"

namespace engine {

namespace {
// Connects AudioSource components to the engine's mixer: a source holds the settings, and the
// mixer holds the voices under the source's handle id. Starting a sound and the listener's
// switches make the mixer if there is none; stopping, pausing and asking about a source leave it
// unmade and act as for silence. DriveEngineSound sits on top, writing source fields that the
// mixer reads again each frame.
HandleId IdOf(const AudioSource& source) { return detail::IdOf(static_cast<const Component*>(&source)); }
}  // namespace

// Only settings are copied. Voices stay with the other source's id, so the copy is silent until it
// is played itself.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      ignoreListenerPause(other.ignoreListenerPause),
      followsTimeScale(other.followsTimeScale) {}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    log::Warning("audio: source on '{}' is not active and enabled; it does not play", gameObject() ? name() : "?");
    return;
  }
  // The mixer drops this source's earlier main voice, so playing again restarts the clip, while
  // its one-shots carry on.
  AudioMixer::Current().Start(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
  if (AudioMixer* mixer = AudioMixer::Existing()) mixer->StopSource(IdOf(*this));
}

// Marks the voices that exist now; with none, nothing is remembered and a later Play is not
// paused.
void AudioSource::Pause() {
  if (AudioMixer* mixer = AudioMixer::Existing()) mixer->PauseSource(IdOf(*this), true);
}

void AudioSource::UnPause() {
  if (AudioMixer* mixer = AudioMixer::Existing()) mixer->PauseSource(IdOf(*this), false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    log::Warning("audio: source on '{}' is not active and enabled; '{}' does not play", gameObject() ? name() : "?",
                 oneShot->name());
    return;
  }
  AudioMixer::Current().Start(*this, std::move(oneShot), volumeScale, true);
}

bool AudioSource::isPlaying() const {
  AudioMixer* mixer = AudioMixer::Existing();
  return mixer && mixer->IsPlaying(IdOf(*this));
}

int AudioSource::timeSamples() const {
  AudioMixer* mixer = AudioMixer::Existing();
  // Position 0 is a real answer, so -1 stands for no main clip playing.
  double frames = mixer ? mixer->MainPosition(IdOf(*this)) : -1;
  return frames < 0 ? 0 : int(frames);
}

float AudioSource::time() const {
  AudioMixer* mixer = AudioMixer::Existing();
  double frames = mixer ? mixer->MainPosition(IdOf(*this)) : -1;
  if (frames < 0 || !clip) return 0;
  // Positions count clip frames, not output frames: 22050 frames into a 44100 Hz clip is 0.5
  // seconds.
  return float(frames / clip->frequency());
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// A hidden or switched-off source falls silent, as a removed one does.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Listener

void AudioListener::SetPause(bool paused) { AudioMixer::Current().SetListenerPause(paused); }
bool AudioListener::pause() { return AudioMixer::Current().listenerPause(); }
void AudioListener::SetVolume(float volume) { AudioMixer::Current().SetMasterVolume(volume); }
float AudioListener::volume() { return AudioMixer::Current().masterVolume(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Engine sound

float EngineSoundPitch(float engineSpeed, const EngineSoundCurve& curve) {
  // A speed that is not finite counts as idle.
  float t = std::isfinite(engineSpeed) ? std::clamp(engineSpeed, 0.0f, 1.0f) : 0.0f;
  return curve.idlePitch + (curve.fullPitch - curve.idlePitch) * t;
}

void DriveEngineSound(AudioSource& source, float engineSpeed, float maxVolume, const EngineSoundCurve& curve) {
  float t = std::isfinite(engineSpeed) ? std::clamp(engineSpeed, 0.0f, 1.0f) : 0.0f;
  float top = std::isfinite(maxVolume) ? std::clamp(maxVolume, 0.0f, 1.0f) : 0.0f;
  source.pitch = EngineSoundPitch(t, curve);
  // At full speed this is top whatever the idle volume. With top 0.5, idleVolume 0.4 and t 0.5 it
  // is 0.5 * (0.4 + 0.6 * 0.5) = 0.35.
  source.volume = top * (curve.idleVolume + (1.0f - curve.idleVolume) * t);
  source.loop = true;
  // Comes after the fields are set, because the mixer reads them as the voice starts. The
  // isPlaying test lets this run every frame without restarting the loop, and the active test
  // avoids Play's warning.
  if (source.clip && source.isActiveAndEnabled() && !source.isPlaying()) source.Play();
}

}  // namespace engine
