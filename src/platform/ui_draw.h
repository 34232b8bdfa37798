// The meeting point of the interface layer and the renderer. Each rendered frame, after the 3D scene,
// the renderer asks the registered provider for the interface's draw list and draws it in order,
// in screen space, with alpha blending and without depth.
//
// Coordinates are drawable pixels, origin at the top-left corner, y down; the screen size passed to
// the provider is the drawable size (on high-DPI screens larger than the window's size in points).
// Pointer events (platform/input.h) use the same space.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace engine {

struct UiVertex {
  Vec2 position;  // pixels, origin top-left
  Vec2 uv;        // into the batch's texture; (0, 0) top-left (see platform/image.h)
  Color color;    // multiplies the texture; straight (not premultiplied) alpha
};

// A pixel rectangle, origin top-left.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct UiDrawBatch {
  std::vector<UiVertex> vertices;         // a triangle list: every three vertices make one triangle
  std::shared_ptr<const Image> texture;   // null: plain white, so the vertex colour shows as it is
  std::optional<UiRect> clip;             // when set, nothing is drawn outside this rectangle
  bool smooth = true;                     // linear texture filtering; false: nearest
};

using UiDrawList = std::vector<UiDrawBatch>;

// Fills `out` (given empty) with the batches of this frame, back to front.
using UiDrawProvider = std::function<void(Vec2 screenSize, UiDrawList& out)>;

// One provider for the process; the interface layer installs it, an empty function removes it.
struct UiDraw {
  static void SetProvider(UiDrawProvider provider) { Slot() = std::move(provider); }
  static bool HasProvider() { return bool(Slot()); }
  // What the renderer calls; an empty list when no provider is installed.
  static UiDrawList Collect(Vec2 screenSize) {
    UiDrawList list;
    if (Slot()) Slot()(screenSize, list);
    return list;
  }

 private:
  static UiDrawProvider& Slot() {
    static UiDrawProvider provider;
    return provider;
  }
};

}  // namespace engine
