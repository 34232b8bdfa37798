#include "app/layout_audit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui_widgets.h"
#include "runtime/ui_frame.h"
#include "sdk/test_ad_overlay.h"

namespace cli {

namespace {

using engine::Rect;
using engine::Vec2;

// Overlaps thinner than this (pixels) are anti-aliasing and rounding, not a fault.
constexpr float kSlack = 2;

bool Overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

Rect Clip(const Rect& r, const std::optional<Rect>& clip) {
  if (!clip) return r;
  Vec2 lo = glm::max(r.min(), clip->min()), hi = glm::min(r.max(), clip->max());
  return Rect::MinMax(lo, glm::max(lo, hi));
}

bool IsWithin(const engine::GameObject* object, const engine::GameObject* ancestor) {
  return object == ancestor || object->transform().IsChildOf(&ancestor->transform());
}

// "Parent/Name": enough to find the object in its builder.
std::string Named(const engine::GameObject* o) {
  const engine::Transform* parent = o->transform().parent();
  return parent ? fmt::format("{}/{}", parent->gameObject()->name(), o->name()) : o->name();
}

// The pixels a text's glyphs take: its measured size placed in its box by its alignment.
Rect TextExtent(const engine::Text& text, const engine::uirt::NodeLayout& layout, bool& pastBox, std::string* measure) {
  const Rect& box = layout.rect;
  Vec2 size = text.preferredSize();
  if (text.wrap && box.width > 0 && size.x > box.width) {
    float lines = std::ceil(size.x / box.width);
    size = {box.width, size.y * lines};
  }
  // One line's height is the font's size (the measured line adds its spacing, which draws nothing).
  float height = text.wrap && size.y > float(text.fontSize) * 1.6f ? size.y : float(text.fontSize);
  pastBox = size.x > box.width + kSlack || height > box.height + kSlack;
  if (pastBox) *measure = fmt::format("{:.0f}x{:.0f} in {:.0f}x{:.0f}", size.x, size.y, box.width, box.height);
  int column = int(text.alignment) % 3, row = int(text.alignment) / 3;  // row 0 upper (y up: the top)
  float x = column == 0 ? box.x : column == 1 ? box.center().x - size.x / 2 : box.x + box.width - size.x;
  float y = row == 2 ? box.y : row == 1 ? box.center().y - size.y / 2 : box.y + box.height - size.y;
  engine::uirt::NodeLayout extent = layout;
  extent.rect = {x, y, size.x, size.y};
  return engine::uirt::ScreenBounds(extent);
}

// Drawn by the ad network or behind its banner (the backdrop): a banner's own label lies on it by
// design, and a control under either is under the banner.
bool IsAd(const engine::GameObject* o) {
  for (const engine::Transform* t = &o->transform(); t; t = t->parent()) {
    const engine::GameObject* g = t->gameObject();
    if (g->GetComponent<sdk::TestAdOverlay>() || (!t->parent() && g->name() == "BannerBackdrop")) return true;
  }
  return false;
}

std::string CoverName(const engine::GameObject* o) { return IsAd(o) ? "a banner" : Named(o); }

struct Drawn {
  const engine::uirt::FrameNode* node;
  Rect rect;          // on screen, clipped
  bool visible;       // something is drawn
  bool blocks;        // it takes touches
  const engine::Text* text = nullptr;
  bool pastBox = false;
  std::string measure;  // the text's size against its box's, when it runs past it
};

bool FullScreen(const Rect& r, Vec2 screen) {
  return r.x <= 1 && r.y <= 1 && r.x + r.width >= screen.x - 1 && r.y + r.height >= screen.y - 1;
}

}  // namespace

LayoutReport AuditLayout(Vec2 screen) {
  engine::uirt::Frame frame(screen);
  std::vector<Drawn> drawn;
  for (int index : frame.drawOrder()) {
    const engine::uirt::FrameNode& n = frame.node(index);
    if (!n.graphic) continue;
    Drawn d{&n, Clip(engine::uirt::ScreenBounds(n.layout), n.clip), false, false};
    d.text = dynamic_cast<const engine::Text*>(n.graphic);
    d.visible = n.alpha > 0.02f && n.graphic->color.a > 0.02f && (!d.text || !d.text->text.empty());
    d.blocks = n.graphic->raycastTarget && n.blocksRaycasts;
    if (d.text && d.visible) d.rect = Clip(TextExtent(*d.text, n.layout, d.pastBox, &d.measure), n.clip);
    if (d.rect.width <= 0 || d.rect.height <= 0) continue;
    drawn.push_back(d);
  }
  // What the top-most full-screen cover hides is not on offer now.
  size_t first = 0;
  for (size_t i = drawn.size(); i-- > 0;)
    if (drawn[i].blocks && !drawn[i].text && FullScreen(drawn[i].rect, screen)) {
      first = i + 1;
      break;
    }

  LayoutReport report;
  std::set<std::string> seen;
  auto add = [&](std::string line) {
    if (seen.insert(line).second) report.findings.push_back(std::move(line));
  };
  const Rect screenRect{-kSlack, -kSlack, screen.x + 2 * kSlack, screen.y + 2 * kSlack};
  const std::vector<Rect>& banners = engine::SafeArea::covered();
  for (size_t i = first; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    engine::GameObject* object = d.node->object;
    const auto* selectable = object->GetComponent<engine::Selectable>();
    if (selectable && selectable->isActiveAndEnabled() && selectable->IsInteractable() && d.blocks && !IsAd(object)) {
      ++report.controls;
      if (Clip(d.rect, screenRect) != d.rect) add(fmt::format("{} runs off the screen", Named(object)));
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        const Drawn& over = drawn[j];
        if (!(over.visible || over.blocks) || IsWithin(over.node->object, object)) continue;
        if (Overlap(d.rect, over.rect)) add(fmt::format("{} covered by {}", Named(object), CoverName(over.node->object)));
      }
    }
    if (!d.text || !d.visible || IsAd(object)) continue;
    ++report.texts;
    std::string quoted = fmt::format("{} \"{}\"", Named(object), d.text->text);
    if (d.pastBox) add(fmt::format("text {} runs past its box ({} units)", quoted, d.measure));
    if (Clip(d.rect, screenRect) != d.rect) add(fmt::format("text {} runs off the screen", quoted));
    for (const Rect& banner : banners)
      if (Overlap(d.rect, banner)) add(fmt::format("text {} under a banner", quoted));
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn& other = drawn[j];
      if (!other.text || !other.visible || IsAd(other.node->object) || !Overlap(d.rect, other.rect)) continue;
      add(fmt::format("texts {} and {} \"{}\" overlap", quoted, Named(other.node->object), other.text->text));
    }
  }
  return report;
}

}  // namespace cli
