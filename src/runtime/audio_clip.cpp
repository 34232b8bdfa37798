// Clips and the clip library of the game's audio assets.
#include <map>
#include <mutex>
#include <set>

#include "platform/audio.h"
#include "platform/log.h"
#include "runtime/wav_file.h"

#ifndef CURBSIDE_ASSET_DIR
// Makes clips from samples in memory and keeps one process-wide library of clips by name. Both
// factories go through Shaped, which checks the format before the samples are moved in. Load tries
// the known clips, then the known misses, and only then reads a WAV file; it records either
// outcome, so a name is read at most once until SetDirectory or Clear empties the tables. The
// AudioClips functions share the library under its mutex.
#define CURBSIDE_ASSET_DIR "assets"
#endif

namespace engine {

// The count covers all channels, while frames_ counts one sample per channel: 88200 stereo samples
// make 44100 frames. An odd stereo count is refused, as are more frames than an int holds; zero
// samples pass.
std::shared_ptr<AudioClip> AudioClip::Shaped(std::string name, int frequency, int channels, size_t count) {
  if (frequency <= 0 || channels < 1 || channels > 2 || count % size_t(channels) != 0 ||
      count / size_t(channels) > size_t(INT32_MAX)) {
    log::Error("audio clip '{}': bad shape ({} Hz, {} channels, {} samples)", name, frequency, channels, count);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip);
  clip->name_ = std::move(name);
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->frames_ = int(count / size_t(channels));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, int frequency, int channels,
                                                 std::vector<float> samples) {
  auto clip = Shaped(std::move(name), frequency, channels, samples.size());
  if (clip) clip->float_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int frequency, int channels,
                                                std::vector<int16_t> samples) {
  auto clip = Shaped(std::move(name), frequency, channels, samples.size());
  if (clip) clip->int16_ = std::move(samples);
  return clip;
}

namespace {

struct ClipLibrary {
  std::mutex mutex;
  std::string directory = CURBSIDE_ASSET_DIR "/audio";
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  std::set<std::string, std::less<>> misses;  // names already reported missing
};

ClipLibrary& Library() {
  static ClipLibrary library;
  return library;
}

// Names come from scene and level data: they must not reach outside the audio folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > 200) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
  // control characters, refusing UTF-8 names.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClips::Load(std::string_view name) {
  ClipLibrary& lib = Library();
  // Held through the file read, so two threads asking for the same new name read it once, while
  // other library calls wait.
  std::lock_guard lock(lib.mutex);
  if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
  if (lib.misses.contains(name)) return nullptr;
  std::string reason;
  std::shared_ptr<AudioClip> clip;
  if (!IsPlainFileName(name)) {
    reason = "not a plain clip name";
  } else {
    clip = wav::ReadFile(lib.directory + "/" + std::string(name) + ".wav", std::string(name), &reason);
  }
  if (!clip) {
    log::Warning("audio clip '{}' not loaded: {}", name, reason);
    // Later loads of this name return null without a second warning, even if the file has appeared
    // since.
    lib.misses.emplace(name);
    return nullptr;
  }
  lib.clips.emplace(std::string(name), clip);
  return clip;
}

void AudioClips::Add(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  ClipLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  if (auto it = lib.misses.find(clip->name()); it != lib.misses.end()) lib.misses.erase(it);
  // Replaces a clip of the same name; whoever holds the old one keeps it alive.
  lib.clips[clip->name()] = std::move(clip);
}

void AudioClips::SetDirectory(std::string directory) {
  ClipLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  lib.directory = std::move(directory);
  lib.clips.clear();
  lib.misses.clear();
}

std::string AudioClips::Directory() {
  ClipLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  return lib.directory;
}

void AudioClips::Clear() {
  ClipLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  lib.clips.clear();
  lib.misses.clear();
}

}  // namespace engine
