// Text meshes: one quad showing the text rendered at screen resolution, placed by the alignment.
#include <cmath>

#include "platform/ui_widgets.h"
#include "runtime/ui_font.h"

namespace engine {

namespace {

// The three left anchors take the default branch.
uirt::TextAlign Horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return uirt::TextAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return uirt::TextAlign::Right;
    default: return uirt::TextAlign::Left;
  }
}

// 0 top, 1 middle, 2 bottom.
int Vertical(TextAnchor a) { return int(a) / 3; }

}  // namespace

// Measured at fontSize itself, with neither the canvas scale nor a wrap width applied.
Vec2 Text::preferredSize() const { return uirt::MeasureText(text, fontSize, bold); }

void Text::PopulateMesh(std::vector<UiMeshVertex>& out, const GraphicContext& context) {
  Cache& c = cache_.value;
  // Rendered at the size it has on screen: a fontSize of 14 at 1.5 pixels per unit gives 21. Never
  // below 1.
  int pixelSize = std::max(1, int(std::lround(float(fontSize) * context.pixelsPerUnit)));
  // 0 stands for no wrapping, so a very narrow rectangle is held at 1 to keep wrapping on.
  int wrapWidth = wrap ? std::max(1, int(std::floor(context.rect.width * context.pixelsPerUnit))) : 0;
  int align = int(Horizontal(alignment));
  // Renders again only when something that shapes the image changes. The colour is left out
  // because it goes into the vertices; a new field that affects the image must be added here.
  if (c.text != text || c.pixelSize != pixelSize || c.bold != bold || c.wrapWidth != wrapWidth || c.align != align) {
    c = {text, pixelSize, bold, wrapWidth, align, uirt::RenderText(text, pixelSize, bold, wrapWidth, Horizontal(alignment)),
         context.pixelsPerUnit};
  }
  if (!c.image || c.image->empty()) return;

  const Rect& r = context.rect;
  // Back from pixels to canvas units, so the image is shown at its own size: 210 pixels at 1.5 are
  // 140 units.
  Vec2 size = Vec2(float(c.image->width()), float(c.image->height())) / context.pixelsPerUnit;
  float x = r.x;
  if (Horizontal(alignment) == uirt::TextAlign::Center) x = r.center().x - size.x / 2;
  if (Horizontal(alignment) == uirt::TextAlign::Right) x = r.x + r.width - size.x;
  // The local space has y up, so top alignment puts the quad's upper edge on the rectangle's upper
  // edge.
  float y = r.y + r.height - size.y;
  if (Vertical(alignment) == 1) y = r.center().y - size.y / 2;
  if (Vertical(alignment) == 2) y = r.y;

  Rgba8 rgba = ToRgba8(color);
  // v runs downwards, opposite to y: the bottom corners carry v 1 and the top ones v 0.
  UiMeshVertex bl{{x, y}, rgba, {0, 1}}, br{{x + size.x, y}, rgba, {1, 1}};
  UiMeshVertex tr{{x + size.x, y + size.y}, rgba, {1, 0}}, tl{{x, y + size.y}, rgba, {0, 0}};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace engine
