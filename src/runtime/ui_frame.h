// A snapshot of the interface for one screen size: every shown element of every canvas, its layout,
// inherited opacity, raycast blocking and clip, in draw order. Built for each draw and each pointer
// press or release; its raw pointers last for the call that built it.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui_draw.h"
#include "platform/ui_widgets.h"
#include "runtime/ui_layout.h"

namespace engine::uirt {

struct FrameNode {
  GameObject* object = nullptr;
  NodeLayout layout;
  float alpha = 1;             // product of the canvas groups above
  bool blocksRaycasts = true;  // every canvas group above lets pointers hit
  std::optional<Rect> clip;    // screen pixels; from masks above
  Graphic* graphic = nullptr;  // the first enabled graphic of the object
};

// What a selectable's state does to its target graphic this frame.
struct Look {
  Color tint{1, 1, 1, 1};
  std::shared_ptr<const Image> texture;
};

class Frame {
 public:
  explicit Frame(Vec2 screenSize);

  // Element indices, back to front.
  const std::vector<int>& drawOrder() const { return order_; }
  const FrameNode& node(int i) const { return nodes_[size_t(i)]; }
  size_t size() const { return nodes_.size(); }

  // The object of the top-most raycast target under the point (drawable pixels), or null.
  GameObject* Raycast(Vec2 screenPixel) const;
  // The draw list, back to front. Runs the graphics' mesh builders and mesh modifiers.
  void Draw(UiDrawList& out) const;

 private:
  struct Inherited {
    float alpha = 1;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
  };
  struct Layer {
    int sortingOrder = 0;
    int discovery = 0;
    std::vector<int> nodes;
  };

  void FindRoots(GameObject* object);
  void Visit(GameObject* object, const NodeLayout& layout, Inherited inherited, int layer);
  int NewLayer(int sortingOrder);
  void ResolveLooks();

  Vec2 screen_;
  std::vector<FrameNode> nodes_;
  std::vector<Layer> layers_;
  std::vector<int> order_;
  std::vector<const Selectable*> selectables_;
  std::unordered_map<const Graphic*, Look> looks_;
};

}  // namespace engine::uirt
