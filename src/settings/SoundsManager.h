// The game's sound component, in the main menu and in levels: four sources with fixed roles (music
// loop, single-shot effects, the reversing beeper, the gear click), effects played by clip name and
// a random crash sound. Callers reach it through `instance` and set the sources' volumes themselves
// from the stored "Music" and "Sfx".
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

using AudioClipPtr = std::shared_ptr<engine::AudioClip>;

// Clip name → clip, as both sound players build their tables.
using ClipTable = std::map<std::string, AudioClipPtr, std::less<>>;

// Fills `table` from `clips` under each clip's asset name. Null entries are skipped; a repeated name
// keeps its first clip and logs one warning naming `owner`.
void FillClipTable(ClipTable& table, const std::vector<AudioClipPtr>& clips, std::string_view owner);

class SoundsManager : public engine::ComponentOf<SoundsManager> {
 public:
  // The live sound manager; it records itself only if none is live.
  static engine::Handle<SoundsManager> instance;

  // -- Set by the scene. The manager's own object carries the source that PlayByName, StopByName
  // and PlayHitSound use (the scene puts SingleShotSource there).
  engine::Handle<engine::AudioSource> LoopableSource;      // music; volume from "Music"
  engine::Handle<engine::AudioSource> SingleShotSource;    // effects; volume from "Sfx"
  engine::Handle<engine::AudioSource> ReverseSoundSource;  // reversing beeper, looping; volume from "Sfx"
  engine::Handle<engine::AudioSource> GearChangeSound;     // gear-change click
  std::vector<AudioClipPtr> allClips;                      // named effects
  std::vector<AudioClipPtr> hitClips;                      // crash sounds

  // -- Built when the manager wakes.
  ClipTable Clips;
  ClipTable HitSound;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;

  // Plays the named clip once on the manager's own source. A name missing from the table is
  // skipped with one warning line (once per name).
  void PlayByName(std::string_view clipName);
  // Stops the manager's own source; the name is not used.
  void StopByName(std::string_view clipName);
  void PlayLoopSound(AudioClipPtr audio);
  // Stops the music source; the argument is not used.
  void StopLoopSound(AudioClipPtr audio);
  void PlayReverseLoopSound();
  void StopReverseSound();
  // One of hitClips, drawn uniformly, once on the manager's own source.
  void PlayHitSound();

 private:
  engine::AudioSource* OwnSource() const;
  std::set<std::string, std::less<>> warnedNames_;
};
