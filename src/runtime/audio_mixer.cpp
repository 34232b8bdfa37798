#include "runtime/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/dispatcher.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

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
  triedDevice_ = true;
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
  v.heldByTimeScale = false;
  if (source.followsTimeScale) {
    float scale = Time::timeScale();
    v.step *= double(scale);
    v.heldByTimeScale = scale <= 0;
  }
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
  // A window is open only while frames are drawn; asking SDL before that would load it for nothing.
  if (!triedDevice_ && Drawing::enabled() && SDL_WasInit(SDL_INIT_VIDEO)) OpenDevice();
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
  if (!mixesWithoutDevice_) {
    Advance(frames);
    return;
  }
  if (scratch_.size() < size_t(frames) * kChannels) scratch_.resize(size_t(frames) * kChannels);
  Mix(scratch_.data(), frames);
}

void AudioMixer::SetMixesWithoutDevice(bool mixes) { mixesWithoutDevice_ = mixes; }
bool AudioMixer::mixesWithoutDevice() const { return mixesWithoutDevice_; }

// Moves a voice on by `frames` output frames as mixing it would: a one-shot ends, and a loop wraps
// when a frame of the block starts past its end (the mix wraps before a frame, never after the last).
void AudioMixer::AdvanceVoice(Voice& v, int frames) {
  const double n = double(v.clip->samples());
  double pos = v.position + v.step * double(frames);
  if (!v.loop && pos >= n) {
    v.finished = true;
    pos = n;
  } else if (v.loop && pos - v.step >= n) {
    pos = std::fmod(pos - v.step, n) + v.step;
  }
  v.position = pos;
}

void AudioMixer::Advance(int frames) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (Audible(v)) AdvanceVoice(v, frames);
  mixed_ += frames;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Mixing (any thread, under the lock)

void AudioMixer::Mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

namespace {

// The frames whose interpolation stays inside the clip (position below its last frame), without a
// test per frame: most of every block.
template <class T, int Channels>
int MixInterior(const T* data, int n, double& pos, double step, int frames, float gain, float* out) {
  int count = frames;
  if (step > 0) count = int(std::min<double>(frames, std::ceil((double(n - 1) - pos) / step)));
  if (count <= 0) return 0;
  // 32.32 fixed point: the whole part indexes, the fraction interpolates, no float-to-int per frame.
  constexpr double kOne = 4294967296.0;
  uint64_t p = uint64_t(pos * kOne), dp = uint64_t(step * kOne);
  for (int i = 0; i < count; ++i) {
    const T* a = data + size_t(p >> 32) * Channels;
    float frac = float(uint32_t(p)) * (1.0f / 4294967296.0f);
    float left = float(a[0]) + (float(a[Channels]) - float(a[0])) * frac;
    float right = Channels == 2 ? float(a[1]) + (float(a[Channels + 1]) - float(a[1])) * frac : left;
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    p += dp;
  }
  pos += step * count;
  return count;
}

}  // namespace

void AudioMixer::MixVoice(Voice& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const int n = clip.samples();
  const bool stereo = clip.channels() == 2;
  const float gain = v.gain * master_;
  double pos = v.position;
  int i = 0;
  while (i < frames) {
    if (pos >= n) {
      if (!v.loop) {
        v.finished = true;
        break;
      }
      pos = std::fmod(pos, double(n));
    }
    if (pos < n - 1) {
      const int left = frames - i;
      float* at = out + 2 * i;
      if (clip.isInt16()) {
        const int16_t* d = clip.int16Samples().data();
        const float g = gain * (1.0f / 32768.0f);
        i += stereo ? MixInterior<int16_t, 2>(d, n, pos, v.step, left, g, at)
                    : MixInterior<int16_t, 1>(d, n, pos, v.step, left, g, at);
      } else {
        const float* d = clip.floatSamples().data();
        i += stereo ? MixInterior<float, 2>(d, n, pos, v.step, left, gain, at)
                    : MixInterior<float, 1>(d, n, pos, v.step, left, gain, at);
      }
      if (i >= frames) break;
      if (pos < n - 1) continue;  // rounding left it just short of the last frame
    }
    // The last frame: a loop interpolates towards its first frame, a one-shot towards silence.
    float frac = float(pos - (n - 1));
    for (int c = 0; c < 2; ++c) {
      int ch = stereo ? c : 0;
      float s0 = clip.Sample(n - 1, ch), s1 = v.loop ? clip.Sample(0, ch) : 0.0f;
      out[2 * i + c] += (s0 + (s1 - s0) * frac) * gain;
    }
    pos += v.step;
    ++i;
  }
  if (!v.loop && pos >= n) v.finished = true;
  v.position = v.finished ? double(n) : pos;
}

bool AudioMixer::Audible(const Voice& v) const {
  if (v.finished || v.pausedBySource || v.heldByTimeScale) return false;
  return !listenerPause_ || v.ignoresListenerPause;
}

void AudioMixer::MixLocked(float* out, int frames) {
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  for (Voice& v : voices_)
    if (Audible(v)) MixVoice(v, out, frames);
  // Eight lanes, so the clamp and the meters vectorise.
  const size_t count = size_t(frames) * kChannels;
  float peak[8] = {}, squares[8] = {};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    for (size_t k = 0; k < 8; ++k) {
      float s = std::min(1.0f, std::max(-1.0f, out[i + k]));
      out[i + k] = s;
      peak[k] = std::max(peak[k], std::fabs(s));
      squares[k] += s * s;
    }
  }
  for (; i < count; ++i) {
    float s = std::min(1.0f, std::max(-1.0f, out[i]));
    out[i] = s;
    peak[0] = std::max(peak[0], std::fabs(s));
    squares[0] += s * s;
  }
  float maxPeak = 0;
  double sum = 0;
  for (size_t k = 0; k < 8; ++k) {
    maxPeak = std::max(maxPeak, peak[k]);
    sum += squares[k];
  }
  peak_ = maxPeak;
  rms_ = count > 0 ? float(std::sqrt(sum / double(count))) : 0.0f;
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
