// The software mixer behind AudioSource: float mixing of every playing voice with per-voice linear
// interpolated pitch, master volume, clamping, and the global pause.
//
// One mixer per engine, made on first use and taking part in the frame as an engine system. Without
// a device it is advanced by each frame's real (unscaled) time: voices move on and clips end on
// time, so headless runs and tests can ask what plays, but no samples are mixed (nobody hears
// them) unless SetMixesWithoutDevice(true) asks for the blocks, for tests of how loud they are.
// With OpenDevice the SDL audio callback pulls the mix on its own thread instead; every voice
// change is made under the mixer's lock, and the callback touches nothing but the voice table and
// the clips it holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "runtime/engine.h"

namespace engine {

class MainThreadDispatcher;

class AudioMixer final : public EngineSystem {
 public:
  static constexpr int kDefaultRate = 44100;
  static constexpr int kChannels = 2;  // output is always stereo
  static constexpr int kMaxVoices = 64;

  // The running engine's mixer, made headless on first use. It joins the engine's frame from the
  // next dispatcher drain, so it may be asked for from inside any callback.
  static AudioMixer& Current();
  // The running engine's mixer if one was made, else null (for paths that only stop things).
  static AudioMixer* Existing();

  AudioMixer();
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the default SDL audio device (44.1 kHz stereo float, or what the device offers); from then
  // on the device pulls the mix and frames no longer advance it. False, with a warning, when no
  // device opens (the mixer stays headless). The mixer tries this once by itself at its first frame
  // after the game opened its window (SDL video is up); SDL_AUDIODRIVER=dummy gives a silent device.
  bool OpenDevice();
  void CloseDevice();
  bool deviceOpen() const { return device_ != 0; }
  int outputRate() const { return rate_; }

  // Game thread: the voices of a source (its main clip and its one-shots).
  void Start(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
  void StopSource(HandleId source);
  void PauseSource(HandleId source, bool paused);
  bool IsPlaying(HandleId source) const;
  // Frames into the source's main clip; -1 when it has none playing.
  double MainPosition(HandleId source) const;

  void SetListenerPause(bool paused);
  bool listenerPause() const;
  void SetMasterVolume(float volume);
  float masterVolume() const;

  // Mixes `frames` stereo frames into `out` (2 × frames floats), advancing the voices. The device
  // callback and the headless frame both come here; tests may call it directly.
  void Mix(float* out, int frames);

  // Without a device: mix each frame's block (true) or only advance the voices by its time (false,
  // the default). Tests that read the meters below turn it on.
  void SetMixesWithoutDevice(bool mixes);
  bool mixesWithoutDevice() const;

  // What the last mixed block held, for tests and meters.
  float lastBlockPeak() const;
  float lastBlockRms() const;
  int lastBlockFrames() const;
  int voiceCount() const;
  // Output frames played so far: mixed, or advanced without mixing.
  long long mixedFrames() const;

  // Engine system: reads every voice's settings from its source (volume, pitch, loop, mute); when
  // headless, then mixes the frame's real time.
  void Render() override;

 private:
  struct Voice {
    Handle<AudioSource> source;  // resolved on the game thread only
    HandleId sourceId;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // frames into the clip
    double step = 1;      // clip frames per output frame
    float gain = 1;
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
    bool pausedBySource = false;
    bool ignoresListenerPause = false;
    bool heldByTimeScale = false;  // follows the time scale, which is 0
    bool finished = false;
  };

  static void Callback(void* self, uint8_t* stream, int bytes);
  void ReadSettings(Voice& v, const AudioSource& source) const;
  void MixVoice(Voice& v, float* out, int frames) const;
  void MixLocked(float* out, int frames);
  static void AdvanceVoice(Voice& v, int frames);
  void Advance(int frames);
  bool Audible(const Voice& v) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  bool listenerPause_ = false;
  float master_ = 1;
  int rate_ = kDefaultRate;
  uint32_t device_ = 0;
  double fedSeconds_ = 0;         // real time fed to the headless mixer
  long long headlessFrames_ = 0;  // frames it has mixed for that time
  std::vector<float> scratch_;
  float peak_ = 0, rms_ = 0;
  int blockFrames_ = 0;
  long long mixed_ = 0;
  bool ownsAudioSubsystem_ = false;
  bool triedDevice_ = false;
  bool mixesWithoutDevice_ = false;
  std::weak_ptr<MainThreadDispatcher> engineToken_;  // which engine this mixer belongs to
};

}  // namespace engine
