#include "runtime/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/dispatcher.h"
#include "platform/log.h"

namespace engine {

namespace {

std::unique_ptr<AudioMixer> g_mixer;

bool BelongsToRunningEngine(const std::weak_ptr<MainThreadDispatcher>& token) {
  return Engine::Current() && !token.expired() && token.lock() == MainThread();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The engine's mixer

AudioMixer& AudioMixer::Current() {
  if (g_mixer && BelongsToRunningEngine(g_mixer->engineToken_)) return *g_mixer;
  // A mixer left from an engine that has ended goes with it (that engine's system list is gone).
  g_mixer = std::make_unique<AudioMixer>();
  AudioMixer* mixer = g_mixer.get();
  mixer->engineToken_ = MainThread();
  // Joining the system list is deferred: this may run inside a walk of that list (a contact
  // callback of the physics step playing a hit sound).
  MainThread()->Enqueue([mixer] {
    if (g_mixer.get() == mixer && Engine::Current()) Engine::Current()->AddSystem(mixer);
  });
  return *mixer;
}

AudioMixer* AudioMixer::Existing() {
  if (g_mixer && BelongsToRunningEngine(g_mixer->engineToken_)) return g_mixer.get();
  return nullptr;
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() { CloseDevice(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Device

bool AudioMixer::OpenDevice() {
  if (device_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::Warning("audio: no audio system ({}); sound stays off", SDL_GetError());
      return false;
    }
    ownsAudioSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kDefaultRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 512;  // about 12 ms: short enough for crash hits to land with the contact
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    log::Warning("audio: no audio device ({}); sound stays off", SDL_GetError());
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    rate_ = have.freq;
    device_ = id;
  }
  SDL_PauseAudioDevice(id, 0);
  log::Info("audio: device open at {} Hz", have.freq);
  return true;
}

void AudioMixer::CloseDevice() {
  if (!device_) return;
  // Closing waits for a running callback to return, so nothing mixes after this.
  SDL_CloseAudioDevice(device_);
  std::lock_guard lock(mutex_);
  device_ = 0;
  fedSeconds_ = 0;  // headless from here, at the device's rate
  headlessFrames_ = 0;
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsAudioSubsystem_ = false;
}

void AudioMixer::Callback(void* self, uint8_t* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(self);
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * kChannels));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Voices (game thread)

void AudioMixer::ReadSettings(Voice& v, const AudioSource& source) const {
  float volume = std::clamp(source.volume, 0.0f, 1.0f);
  v.gain = source.mute ? 0.0f : volume * v.volumeScale;
  float pitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, 0.0f, 4.0f) : 1.0f;
  v.step = double(pitch) * double(v.clip->frequency()) / double(rate_);
  if (!v.oneShot) v.loop = source.loop;
  v.ignoresListenerPause = source.ignoreListenerPause;
}

void AudioMixer::Start(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
  if (!clip || clip->samples() == 0) return;
  Voice v;
  v.source = Handle<AudioSource>(const_cast<AudioSource*>(&source));
  v.sourceId = v.source.id();
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  std::lock_guard lock(mutex_);
  ReadSettings(v, source);
  if (!oneShot) {
    std::erase_if(voices_, [&](const Voice& o) { return o.sourceId == v.sourceId && !o.oneShot; });
  }
  // A source that is paused keeps its new sounds paused too.
  for (const Voice& o : voices_)
    if (o.sourceId == v.sourceId && o.pausedBySource) v.pausedBySource = true;
  if (int(voices_.size()) >= kMaxVoices) {
    // The oldest one-shot makes room; with none, the new sound is dropped.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return o.oneShot; });
    if (oldest == voices_.end()) return;
    voices_.erase(oldest);
  }
  voices_.push_back(std::move(v));
}

void AudioMixer::StopSource(HandleId source) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.sourceId == source; });
}

void AudioMixer::PauseSource(HandleId source, bool paused) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.sourceId == source) v.pausedBySource = paused;
}

bool AudioMixer::IsPlaying(HandleId source) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.sourceId == source && !v.finished && !v.pausedBySource; });
}

double AudioMixer::MainPosition(HandleId source) const {
  std::lock_guard lock(mutex_);
  for (const Voice& v : voices_)
    if (v.sourceId == source && !v.oneShot && !v.finished) return v.position;
  return -1;
}

void AudioMixer::SetListenerPause(bool paused) {
  std::lock_guard lock(mutex_);
  listenerPause_ = paused;
}

bool AudioMixer::listenerPause() const {
  std::lock_guard lock(mutex_);
  return listenerPause_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::Render() {
  {
    std::lock_guard lock(mutex_);
    // Sources read afresh each frame: the game sets volumes and pitch as plain fields.
    std::erase_if(voices_, [&](Voice& v) {
      const AudioSource* source = v.source.get();
      if (v.finished || !source) return true;
      ReadSettings(v, *source);
      return false;
    });
  }
  if (device_) return;
  // Frames due by the real time fed so far, rounded, so float frame lengths do not drift a frame.
  fedSeconds_ += double(Time::unscaledDeltaTime());
  long long due = std::llround(fedSeconds_ * double(rate_));
  int frames = int(std::min<long long>(due - headlessFrames_, rate_));
  headlessFrames_ = due;
  if (frames <= 0) return;
  if (scratch_.size() < size_t(frames) * kChannels) scratch_.resize(size_t(frames) * kChannels);
  Mix(scratch_.data(), frames);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Mixing (any thread, under the lock)

void AudioMixer::Mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const int n = clip.samples();
  const bool stereo = clip.channels() == 2;
  const float gain = v.gain * master_;
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    if (pos >= n) {
      if (!v.loop) {
        v.finished = true;
        break;
      }
      pos = std::fmod(pos, double(n));
    }
    int i0 = int(pos);
    float frac = float(pos - i0);
    int i1 = i0 + 1;
    // Past the last frame a loop reads its first one; a one-shot fades into silence.
    bool haveNext = i1 < n || v.loop;
    if (i1 >= n) i1 = 0;
    float l0 = clip.Sample(i0, 0), l1 = haveNext ? clip.Sample(i1, 0) : 0.0f;
    float left = l0 + (l1 - l0) * frac;
    float right = left;
    if (stereo) {
      float r0 = clip.Sample(i0, 1), r1 = haveNext ? clip.Sample(i1, 1) : 0.0f;
      right = r0 + (r1 - r0) * frac;
    }
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    pos += v.step;
  }
  if (!v.loop && pos >= n) v.finished = true;
  v.position = v.finished ? double(n) : pos;
}

void AudioMixer::MixLocked(float* out, int frames) {
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  for (Voice& v : voices_) {
    if (v.finished || v.pausedBySource) continue;
    if (listenerPause_ && !v.ignoresListenerPause) continue;
    MixVoice(v, out, frames);
  }
  float peak = 0;
  double sumSquares = 0;
  for (size_t i = 0; i < size_t(frames) * kChannels; ++i) {
    float s = std::clamp(out[i], -1.0f, 1.0f);
    out[i] = s;
    peak = std::max(peak, std::fabs(s));
    sumSquares += double(s) * s;
  }
  peak_ = peak;
  rms_ = frames > 0 ? float(std::sqrt(sumSquares / double(size_t(frames) * kChannels))) : 0.0f;
  blockFrames_ = frames;
  mixed_ += frames;
}

float AudioMixer::lastBlockPeak() const {
  std::lock_guard lock(mutex_);
  return peak_;
}
float AudioMixer::lastBlockRms() const {
  std::lock_guard lock(mutex_);
  return rms_;
}
int AudioMixer::lastBlockFrames() const {
  std::lock_guard lock(mutex_);
  return blockFrames_;
}
int AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return int(voices_.size());
}
long long AudioMixer::mixedFrames() const {
  std::lock_guard lock(mutex_);
  return mixed_;
}

}  // namespace engine
