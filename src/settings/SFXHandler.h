// A second, simpler named-effect player bound to scene events: plays clips by name on its own
// object's source, mutes that source, and plays a clip after a delay (a newer request replaces a
// pending one, so only the last of a quick series is heard).
#pragma once

#include <string>
#include <string_view>

#include "settings/SoundsManager.h"

class SFXHandler : public engine::ComponentOf<SFXHandler> {
 public:
  // The handler that woke last.
  static engine::Handle<SFXHandler> ins;

  static constexpr float kDelaySeconds = 1.8f;  // game time

  std::vector<AudioClipPtr> allClips;  // set by the scene
  ClipTable Clips;                     // built when it wakes
  engine::RoutineId delayCor = 0;      // the pending delayed play, 0 when none

  void Awake() override;

  // A name missing from the table is skipped with one warning line.
  void PlayByName(std::string_view clipName);
  void MuteBGMusic(bool muteMusic);
  void PlayByName_Delay(std::string_view clipName);

 private:
  engine::Routine PlayAfterDelay(std::string clipName);
};
