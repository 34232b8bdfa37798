// Sound: clips (shared sample data), sources (components that play clips) and the listener's global
// pause and master volume. The runtime mixes every playing source in software: on the audio device
// when the game has a window, advanced by the engine's frames when headless, so tests can ask what
// plays. Game time and its scale do not touch audio (unless a source asks to follow the scale);
// the global pause stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace engine {

// Decoded sample data, shared by every source that plays it. Immutable once made, so the mixer may
// read it from the audio thread while the game drops its own reference.
class AudioClip {
 public:
  // Interleaved frames of `channels` samples (1 mono, 2 stereo) at `frequency` frames per second.
  // Floats are -1..1. Bad shapes (no frequency, 0 or more than 2 channels, a partial frame) log an
  // error and give null.
  static std::shared_ptr<AudioClip> FromFloats(std::string name, int frequency, int channels,
                                               std::vector<float> samples);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, int frequency, int channels,
                                              std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Frames (samples per channel).
  int samples() const { return frames_; }
  // Seconds.
  float length() const { return float(frames_) / float(frequency_); }
  // One sample, -1..1. Frame and channel must be in range.
  float Sample(int frame, int channel) const {
    size_t i = size_t(frame) * size_t(channels_) + size_t(channel);
    return int16_.empty() ? float_[i] : float(int16_[i]) * (1.0f / 32768.0f);
  }
  bool isInt16() const { return !int16_.empty() || float_.empty(); }
  const std::vector<int16_t>& int16Samples() const { return int16_; }
  const std::vector<float>& floatSamples() const { return float_; }

 private:
  AudioClip() = default;
  // A clip of that shape without samples yet, or null (with an error line) when the shape is bad.
  static std::shared_ptr<AudioClip> Shaped(std::string name, int frequency, int channels, size_t count);

  std::string name_;
  int frequency_ = 0;
  int channels_ = 1;
  int frames_ = 0;
  std::vector<int16_t> int16_;
  std::vector<float> float_;
};

// The game's clips by asset name: "<directory>/<name>.wav", loaded once and shared.
struct AudioClips {
  // The clip of that name, or null with one warning line (per name) when there is no such file, it
  // is not a readable WAV, or the name is not a plain file name (no folders, no leading dot).
  static std::shared_ptr<AudioClip> Load(std::string_view name);
  // Makes a clip made in code loadable by its name (replacing a loaded clip of that name).
  static void Add(std::shared_ptr<AudioClip> clip);
  // Where Load looks; the game's assets/audio/ until changed. Forgets loaded clips and misses.
  static void SetDirectory(std::string directory);
  static std::string Directory();
  // Forgets loaded clips and misses (sources keep the clips they hold).
  static void Clear();
};

// Plays one clip at a time, plus any number of one-shots, on its object. Settings are plain fields
// read by the mixer at every frame; Play, Stop and the pauses act at once.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate, 0..4: 2 plays an octave up in half the time
  bool loop = false;
  bool mute = false;                 // silent but still advancing, as a muted channel on a desk
  bool playOnAwake = true;           // play `clip` whenever the source is enabled (shown, or switched on)
  bool ignoreListenerPause = false;  // keeps playing through the global pause (pause-panel sounds)
  bool followsTimeScale = false;     // slows, speeds up and stops with the game's time scale

  AudioSource() = default;
  // Settings only: a copy of a playing source is not playing (it starts when enabled if it plays on awake).
  AudioSource(const AudioSource& other);

  // Starts `clip` from its beginning (restarting it if it plays). Nothing without a clip; a source
  // that is not active and enabled does not play (one warning line).
  void Play();
  // Stops `clip` and every one-shot of this source.
  void Stop();
  // Holds `clip` and the one-shots where they are (isPlaying reads false) until UnPause.
  void Pause();
  void UnPause();
  // Plays `oneShot` once over whatever else plays, at volume × volumeScale; it follows this
  // source's volume, pitch and mute while it plays and ends with Stop.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

  // True while `clip` or a one-shot plays, also during the global pause; false when paused by Pause.
  bool isPlaying() const;
  // Position in `clip`: frames and seconds from its start (0 when it is not playing).
  int timeSamples() const;
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The listener's global switches, for every source at once.
struct AudioListener {
  // Holds every source where it is (except those that ignore the pause); false goes on from there.
  // Sources keep reading as playing.
  static void SetPause(bool paused);
  static bool pause();
  // Master volume, 0..1.
  static void SetVolume(float volume);
  static float volume();
};

// The car's engine loop: pitch follows the engine speed, loudness the car's maximum engine-sound volume.
struct EngineSoundCurve {
  float idlePitch = 0.7f;   // at engine speed 0
  float fullPitch = 2.0f;   // at engine speed 1
  float idleVolume = 0.5f;  // share of the maximum volume at idle, rising to all of it at full speed
};

// Pitch for a normalised engine speed (0 idle .. 1 top; clamped).
float EngineSoundPitch(float engineSpeed, const EngineSoundCurve& curve = {});
// Sets the engine loop's pitch and volume (maximum volume × the curve's share) and keeps it looping:
// it is started when it is not playing. Call it every frame with the vehicle's engine speed.
void DriveEngineSound(AudioSource& source, float engineSpeed, float maxVolume, const EngineSoundCurve& curve = {});

}  // namespace engine
