// The main menu's music: a short, calm loop synthesised in code (made once per process).
#pragma once

#include <memory>

#include "platform/audio.h"

namespace content {

std::shared_ptr<engine::AudioClip> MenuMusicClip();

}  // namespace content
