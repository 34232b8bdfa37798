// Our minimal RIFF/WAVE codec: reads PCM (8, 16, 24, 32-bit) and 32-bit float WAV files with one or
// two channels, writes 16-bit PCM. Used by the clip loader, the clip-synthesis tool and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio.h"

namespace engine::wav {

// Decodes a whole WAV file image. Null with the reason in `error` for anything it cannot read
// (not RIFF/WAVE, no fmt or data chunk, a compressed format, more than two channels, a chunk that
// runs past the end). 16-bit files keep their samples as they are; other depths become floats.
std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string* error);
// Reads and decodes a file.
std::shared_ptr<AudioClip> ReadFile(const std::string& path, std::string name, std::string* error);

// The clip as a 16-bit PCM WAV image (float samples are clamped and rounded).
std::string Encode16(const AudioClip& clip);
// Writes Encode16 to a file; false with the reason in `error`.
bool WriteFile16(const std::string& path, const AudioClip& clip, std::string* error);

}  // namespace engine::wav
