// The interface's fonts: DejaVu Sans and DejaVu Sans Bold, found by FindFontFile and drawn with
// SDL2_ttf. Works without a window (only TTF_Init is needed). A missing font logs one warning; texts
// then render empty and measure 0. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/math.h"

namespace engine::uirt {

enum class TextAlign { Left, Center, Right };

// The family looked up: "DejaVu Sans" unless changed (tests point it at a missing one). Closes the
// fonts opened so far; the next text looks the faces up again.
void SetFontFamily(std::string family);

// Whether the regular (or bold) face could be loaded.
bool FontAvailable(bool bold);
// The font file found for the face, or empty.
std::string FontPath(bool bold);

// White text with anti-aliased coverage in alpha, at `pixelSize` pixels per em. Lines break at '\n'
// and, when wrapWidth > 0, at that many pixels; lines are aligned by `align`. Null for an empty text
// or a missing font.
std::shared_ptr<Image> RenderText(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align);

// Size in pixels of the unwrapped text (lines at '\n'), as RenderText would draw it.
Vec2 MeasureText(const std::string& text, int pixelSize, bool bold);

}  // namespace engine::uirt
