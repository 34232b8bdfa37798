// PNG files from images (screenshots, texture dumps).
#pragma once

#include <string>

#include "platform/image.h"

namespace engine {

// False (logged) when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
// Loads a PNG (for tests that check screenshots); false when it cannot be read.
bool ReadPng(const std::string& path, Image& out);

}  // namespace engine
