// The sound manager of a scene: its own source for effects (SingleShotSource), a looping music
// source, the looping reversing beeper and the gear click, with the game's named clips.
#pragma once

#include <string_view>

#include "settings/SoundsManager.h"

namespace content {

// `music` names the clip of the music loop ("music_level" in levels, "music_menu" in the menu).
SoundsManager* BuildSoundsManager(std::string_view music);

}  // namespace content
