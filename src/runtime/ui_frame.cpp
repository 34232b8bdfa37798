// The interface frame: canvases found in the loaded scenes, laid out, sorted into layers and drawn.
#include "runtime/ui_frame.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine_state.h"

namespace engine::uirt {

namespace {

// Flattens the active object trees into nodes once, then serves hit tests and drawing from that
// list. Construction has a fixed order: the walk from the scene roots collects nodes, layers and
// selectables, a stable sort of the layers yields the draw order, and the selectables' looks are
// resolved last. Opacity, blocking and clip are handed down during the walk, so later steps need
// no parent look-ups. Raycast reads the draw order backwards and Draw reads it forwards, which
// makes the element drawn on top the first one hit.
bool Shown(const Component* c) { return c && c->isActiveAndEnabled(); }

// Goes by component order and passes over disabled ones, so a later enabled component can stand in
// for an earlier disabled one.
template <class T>
T* FirstShown(const GameObject& object) {
  for (T* c : object.GetComponents<T>())
    if (Shown(c)) return c;
  return nullptr;
}

// No rectangle in `a` means unlimited, so the result is then simply `b`.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  Vec2 lo = glm::max(a->min(), b.min()), hi = glm::min(a->max(), b.max());
  // Disjoint inputs give an empty rectangle instead of a negative size: spans 0 to 10 and 20 to 30
  // give lo 20 and hi 10, which becomes 20 to 20. Draw skips elements with such a clip.
  return Rect::MinMax(lo, glm::max(lo, hi));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Building

Frame::Frame(Vec2 screenSize) : screen_(screenSize) {
  // Without an engine state the frame stays empty, and drawing or hit testing it does nothing.
  EngineState* s = EngineCore::TryS();
  if (!s) return;
  // Copies: nothing here changes the hierarchy, but the lists belong to the engine.
  std::vector<GameObject*> roots = s->active.roots;
  // Survivors come after the active scene, so at equal sorting order their canvases are drawn on
  // top.
  roots.insert(roots.end(), s->survivors.roots.begin(), s->survivors.roots.end());
  for (GameObject* root : roots) FindRoots(root);

  std::vector<int> layerOrder(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) layerOrder[i] = int(i);
  // Stability matters: layers with equal sorting order keep the order in which they were
  // discovered.
  std::stable_sort(layerOrder.begin(), layerOrder.end(), [&](int a, int b) {
    return layers_[size_t(a)].sortingOrder < layers_[size_t(b)].sortingOrder;
  });
  for (int l : layerOrder) order_.insert(order_.end(), layers_[size_t(l)].nodes.begin(), layers_[size_t(l)].nodes.end());
  ResolveLooks();
}

// Stops at the first canvas on each branch, because Visit handles everything below it, including
// nested canvases.
void Frame::FindRoots(GameObject* object) {
  if (!object->activeInHierarchy() || object->isDestroying()) return;
  if (Canvas* canvas = object->GetComponent<Canvas>()) {
    // The top-most canvas of a tree is its root; a disabled one hides the tree.
    if (canvas->enabled()) Visit(object, RootLayout(*canvas, screen_), {}, NewLayer(canvas->sortingOrder));
    return;
  }
  for (int i = 0; i < object->transform().childCount(); ++i) FindRoots(object->transform().GetChild(i)->gameObject());
}

int Frame::NewLayer(int sortingOrder) {
  layers_.push_back({sortingOrder, int(layers_.size()), {}});
  return int(layers_.size()) - 1;
}

// Records the object before its children, so children are drawn over their parent. `inherited` is
// passed by value, which keeps one branch's changes away from its siblings.
void Frame::Visit(GameObject* object, const NodeLayout& layout, Inherited inherited, int layer) {
  for (CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
    if (!Shown(group)) continue;
    // Resets opacity and blocking but keeps the clip, so masks still apply. Under a parent at 0.5,
    // a group at 0.8 ends up at 0.8 instead of 0.4.
    if (group->ignoreParentGroups) inherited = {1, true, inherited.clip};
    inherited.alpha *= group->alpha;
    inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
  }
  // The node takes the clip as it was before the object's own mask, so a mask limits its
  // descendants but not its own graphic.
  FrameNode node{object, layout, inherited.alpha, inherited.blocksRaycasts, inherited.clip, FirstShown<Graphic>(*object)};
  nodes_.push_back(node);
  // Indices are stored because nodes_ may reallocate while the walk adds to it.
  layers_[size_t(layer)].nodes.push_back(int(nodes_.size()) - 1);
  for (Selectable* s : object->GetComponents<Selectable>())
    if (Shown(s)) selectables_.push_back(s);

  // A turned mask clips to its axis-aligned bounds on screen, not to its exact outline.
  if (FirstShown<RectMask>(*object)) inherited.clip = Intersect(inherited.clip, ScreenBounds(layout));

  Transform& t = object->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject* child = t.GetChild(i)->gameObject();
    if (!child->activeInHierarchy() || child->isDestroying()) continue;
    int childLayer = layer;
    // A disabled nested canvas hides its whole subtree. One that overrides sorting gets a layer
    // ranked against all others, yet still inherits opacity and clip; without the override it
    // stays in its parent's layer.
    if (Canvas* nested = child->GetComponent<Canvas>()) {
      if (!nested->enabled()) continue;
      if (nested->overrideSorting) childLayer = NewLayer(nested->sortingOrder);
    }
    Visit(child, ChildLayout(layout, *child), inherited, childLayer);
  }
}

void Frame::ResolveLooks() {
  for (const Selectable* s : selectables_) {
    Graphic* target = s->lookTarget();
    // Targets skipped here have no entry in looks_, and Draw then uses the neutral white tint.
    if (!target || s->transition == Selectable::Transition::None) continue;
    SelectionState state = s->currentState();
    Look look;
    if (s->transition == Selectable::Transition::ColorTint) {
      const ColorBlock& c = s->colors;
      Color tint = state == SelectionState::Disabled  ? c.disabledColor
                   : state == SelectionState::Pressed ? c.pressedColor
                                                      : c.normalColor;
      look.tint = {tint.r * c.colorMultiplier, tint.g * c.colorMultiplier, tint.b * c.colorMultiplier,
                   tint.a * c.colorMultiplier};
    } else {
      // States other than disabled and pressed leave the texture null, which makes Draw fall back
      // to the graphic's main texture.
      look.texture = state == SelectionState::Disabled ? s->disabledTexture
                     : state == SelectionState::Pressed ? s->pressedTexture
                                                        : nullptr;
    }
    // When several selectables share a target, the one visited last decides its look.
    looks_[target] = look;
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Hit testing

GameObject* Frame::Raycast(Vec2 p) const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const FrameNode& n = nodes_[size_t(*it)];
    // Opacity is not tested, so an invisible element can still take the pointer.
    if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    if (n.clip && !n.clip->Contains(p)) continue;
    // An element scaled to zero has no inverse and covers no area, so it cannot be hit.
    if (!n.layout.toScreen.Invertible()) continue;
    // Testing in local space follows the real shape of turned elements, which a test against
    // screen bounds would not.
    if (n.layout.rect.Contains(n.layout.toScreen.Inverse().Apply(p))) return n.object;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing

void Frame::Draw(UiDrawList& out) const {
  std::vector<UiMeshVertex> mesh;
  for (int index : order_) {
    const FrameNode& n = nodes_[size_t(index)];
    Graphic* g = n.graphic;
    if (!g || n.alpha <= 0) continue;
    if (n.clip && (n.clip->width <= 0 || n.clip->height <= 0)) continue;

    mesh.clear();
    EngineCore::Guard(g, "PopulateMesh", [&] { g->PopulateMesh(mesh, {n.layout.rect, n.layout.pixelsPerUnit}); });
    // Modifiers run in component order, each on the output of the previous one, and may leave the
    // mesh empty.
    for (BaseMeshEffect* effect : n.object->GetComponents<BaseMeshEffect>()) {
      if (!Shown(effect)) continue;
      VertexHelper helper(mesh);
      EngineCore::Guard(effect, "ModifyMesh", [&] { effect->ModifyMesh(helper); });
    }
    if (mesh.empty()) continue;

    Look look;
    if (auto it = looks_.find(g); it != looks_.end()) look = it->second;
    Color tint = look.tint;
    tint.a *= n.alpha;
    std::shared_ptr<const Image> texture = look.texture ? look.texture : g->mainTexture();

    std::optional<UiRect> clip;
    if (n.clip) clip = UiRect{n.clip->x, n.clip->y, n.clip->width, n.clip->height};
    // Only the last batch is considered, since joining an earlier one would change what overlaps
    // what. Textures A, B, A therefore make three batches.
    bool sameBatch = !out.empty() && out.back().texture == texture && out.back().clip.has_value() == clip.has_value() &&
                     (!clip || (out.back().clip->x == clip->x && out.back().clip->y == clip->y &&
                                out.back().clip->width == clip->width && out.back().clip->height == clip->height));
    if (!sameBatch) out.push_back({{}, texture, clip, true});
    // Taken after the possible push_back, which can move the batches and would leave an earlier
    // reference dangling.
    std::vector<UiVertex>& vertices = out.back().vertices;

    const Affine2& m = n.layout.toScreen;
    Vec2 snap{0, 0};
    if (g->snapsToPixels() && m.AxisAligned()) {
      Vec2 first = m.Apply(mesh.front().position);
      // The whole mesh moves by one offset, so its shape is kept: a first vertex at (10.3, 20.6)
      // shifts everything by (-0.3, 0.4).
      snap = Vec2(std::round(first.x), std::round(first.y)) - first;
    }
    // 8-bit vertex colours to floats, times the look's tint and the group opacity, in one multiply.
    const Color k{tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
    size_t first = vertices.size();
    vertices.resize(first + mesh.size());
    for (size_t i = 0; i < mesh.size(); ++i) {
      const UiMeshVertex& v = mesh[i];
      vertices[first + i] = {m.Apply(v.position) + snap, v.uv, {v.color.r * k.r, v.color.g * k.g, v.color.b * k.b, v.color.a * k.a}};
    }
  }
}

}  // namespace engine::uirt
