// Pointer dispatch (press, click, drag per pointer) and the draw-list provider.
#include "runtime/ui_system.h"

#include <cmath>

#include "platform/screen.h"
#include "runtime/engine_state.h"
#include "runtime/ui_frame.h"

namespace engine {

namespace {

// Script pointers use ids no touch device gives out.
constexpr int kFirstScriptPointer = 1 << 24;

// The system whose callbacks currently fill the router's and the draw list's slots, or null.
// Install and Uninstall both write it.
UiSystem* g_installed = nullptr;

// Interfaces such as IDragHandler are found by casting each component. A null or inactive object
// gives an empty list, so callers need no check of their own.
template <class H>
std::vector<H*> HandlersOn(GameObject* object) {
  std::vector<H*> found;
  if (!object || !object->activeInHierarchy()) return found;
  for (const auto& c : object->components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled() && !c->gameObject()->isDestroying()) found.push_back(h);
  return found;
}

// The first object, from `from` up through its parents, with a live handler of that kind.
template <class H>
GameObject* HandlerObject(GameObject* from) {
  // An inactive object yields no handlers, but the walk still goes on to its parents.
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}

// Calls every live handler of that kind on the object; false when it has none.
template <class H, class Call>
bool Execute(GameObject* object, const char* what, Call call) {
  // The list is gathered before the first call, so a handler added by one of these calls waits for
  // the next event.
  std::vector<H*> handlers = HandlersOn<H>(object);
  for (H* h : handlers) {
    // H need not derive from Component, so this casts across to the component that carries the
    // enabled state.
    auto* component = dynamic_cast<Component*>(h);
    // A handler before this one may have hidden the object or switched this handler off.
    if (!component->isActiveAndEnabled()) continue;
    EngineCore::Guard(component, what, [&] { call(*h); });
  }
  // Tells what was found at the start, even if an earlier handler then switched off the later
  // ones.
  return !handlers.empty();
}

// One enabled marker on the object or any ancestor is enough. Down then answers Shared instead of
// Ui.
bool SharesWithView(GameObject* object) {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    for (auto* s : t->gameObject()->GetComponents<SharesPointerWithView>())
      if (s->isActiveAndEnabled()) return true;
  return false;
}

bool IsSelfOrChild(GameObject* object, GameObject* ancestor) {
  return object && ancestor && (object == ancestor || object->transform().IsChildOf(&ancestor->transform()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Installation

UiSystem::~UiSystem() { Uninstall(); }

UiSystem* UiSystem::Installed() { return g_installed; }

void UiSystem::Install() {
  // The old system must go first: its Uninstall empties the same global slots and would wipe the
  // callbacks set below.
  if (g_installed && g_installed != this) g_installed->Uninstall();
  g_installed = this;
  // Both callbacks capture this, so they must be cleared before the object dies. The destructor
  // does that through Uninstall.
  InputRouter::SetUiHandler([this](const PointerEvent& e) { return HandlePointer(e); });
  UiDraw::SetProvider([this](Vec2 size, UiDrawList& out) { out = BuildDrawList(size); });
  installed_ = true;
}

void UiSystem::Uninstall() {
  // A system that another one replaced is already marked as not installed, so its destructor
  // leaves the newcomer's callbacks alone.
  if (!installed_) return;
  InputRouter::SetUiHandler({});
  UiDraw::SetProvider({});
  installed_ = false;
  if (g_installed == this) g_installed = nullptr;
}

Vec2 UiSystem::ScreenSize() const { return {float(Screen::width()), float(Screen::height())}; }

UiDrawList UiSystem::BuildDrawList(Vec2 screenSize) const {
  UiDrawList list;
  uirt::Frame(screenSize).Draw(list);
  return list;
}

GameObject* UiSystem::Raycast(Vec2 screenPixel) const { return uirt::Frame(ScreenSize()).Raycast(screenPixel); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Pointers

PointerEventData UiSystem::DataFor(int id, const Pointer& p, Vec2 delta) const {
  PointerEventData d;
  d.pointerId = id;
  d.position = p.position;
  // Passed in because callers have already overwritten p.position with the new position by the
  // time they build the data.
  d.delta = delta;
  d.pressPosition = p.pressPosition;
  d.dragging = p.dragging;
  d.pointerPress = p.press;
  return d;
}

// Down decides who owns the pointer. A press that hit no interface object is not stored, so its
// later moves and lift return None here.
PointerCapture UiSystem::HandlePointer(const PointerEvent& e) {
  auto it = pointers_.find(e.pointerId);
  switch (e.phase) {
    case PointerPhase::Down: {
      // A down for a pointer still held means its up was lost: finish the old press first.
      if (it != pointers_.end()) Release(e.pointerId, it->second, it->second.position, true, nullptr);
      // The hit test runs after the old press has ended, so it sees whatever those handlers showed
      // or hid.
      GameObject* hit = uirt::Frame(ScreenSize()).Raycast(e.position);
      return Down(e.pointerId, e.position, hit);
    }
    case PointerPhase::Move:
      if (it == pointers_.end()) return PointerCapture::None;
      Move(e.pointerId, it->second, e.position);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (it == pointers_.end()) return PointerCapture::None;
      bool cancelled = e.phase == PointerPhase::Cancel;
      // A cancelled pointer cannot click, so it needs no hit test.
      GameObject* over = cancelled ? nullptr : uirt::Frame(ScreenSize()).Raycast(e.position);
      Release(e.pointerId, it->second, e.position, cancelled, over);
      break;
    }
  }
  return PointerCapture::Ui;
}

PointerCapture UiSystem::Down(int id, Vec2 position, GameObject* hit) {
  if (!hit) return PointerCapture::None;
  Pointer& p = pointers_[id];
  // Resets the drag and click state, so nothing carries over from an earlier press under this id.
  p = {};
  p.position = p.pressPosition = position;
  p.hit = hit;
  // Looked up apart from the press target: with a button inside a list, the button can take the
  // press while the list takes the drag.
  p.drag = HandlerObject<IDragHandler>(hit);
  // Worked out before any handler runs, since a handler may change the hierarchy.
  PointerCapture capture = SharesWithView(hit) ? PointerCapture::Shared : PointerCapture::Ui;

  GameObject* press = HandlerObject<IPointerDownHandler>(hit);
  // A down handler anywhere up the chain wins over a nearer object that handles clicks alone. A
  // target with just a click handler gets no down call but is kept for the click in Release.
  p.press = press ? press : HandlerObject<IPointerClickHandler>(hit);
  PointerEventData data = DataFor(id, p, {0, 0});
  if (press) Execute<IPointerDownHandler>(press, "OnPointerDown", [&](auto& h) { h.OnPointerDown(data); });
  return capture;
}

void UiSystem::Move(int id, Pointer& p, Vec2 position) {
  // Must be taken before p.position is overwritten.
  Vec2 delta = position - p.position;
  p.position = position;
  GameObject* drag = p.drag.get();
  if (!drag) return;
  if (!p.dragging) {
    // Measured straight from the press point, not along the path. With a threshold of 10, an
    // offset of (6, 7) is about 9.2 and waits, while (6, 8) is 10 and starts the drag.
    if (glm::length(position - p.pressPosition) < dragThreshold) return;
    p.dragging = true;
    // Dragging something else than what took the press ends that press without a click
    // (a button inside a dragged list).
    GameObject* press = p.press.get();
    // When one object takes both press and drag, it keeps its press and can still be clicked on
    // release.
    if (press != drag) {
      p.press = nullptr;
      p.eligibleForClick = false;
    }
    PointerEventData begin = DataFor(id, p, delta);
    Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](auto& h) { h.OnBeginDrag(begin); });
    // Uses the saved pointer because p.press is already null. That null also keeps Release from
    // sending a second OnPointerUp.
    if (press && press != drag) Execute<IPointerUpHandler>(press, "OnPointerUp", [&](auto& h) { h.OnPointerUp(begin); });
    // The handlers may have sent events of their own (scripted input) that ended this pointer.
    auto it = pointers_.find(id);
    // p refers into pointers_ and may be gone by now, so from here on the entry is read through
    // the fresh lookup.
    if (it == pointers_.end()) return;
    drag = it->second.drag.get();
    if (!drag) return;
    // The first drag carries the last step alone. With a threshold of 10, moves to 6 and then 12
    // along one axis report a delta of 6, not 12.
    PointerEventData data = DataFor(id, it->second, delta);
    Execute<IDragHandler>(drag, "OnDrag", [&](auto& h) { h.OnDrag(data); });
    return;
  }
  PointerEventData data = DataFor(id, p, delta);
  Execute<IDragHandler>(drag, "OnDrag", [&](auto& h) { h.OnDrag(data); });
}

void UiSystem::Release(int id, Pointer& p, Vec2 position, bool cancelled, GameObject* over) {
  Vec2 delta = position - p.position;
  p.position = position;
  // Copies: handlers may send more pointer events (scripted input), which may change pointers_.
  Pointer state = p;
  // Erased before any handler runs, so nested events find the pointer already ended. p is invalid
  // from here on, and state takes its place.
  Forget(id);
  PointerEventData data = DataFor(id, state, delta);
  GameObject* press = state.press.get();
  if (press) Execute<IPointerUpHandler>(press, "OnPointerUp", [&](auto& h) { h.OnPointerUp(data); });
  // The lift must resolve to the pressed object through its nearest click handler, so pressing a
  // button's label and lifting over its icon still clicks.
  if (!cancelled && press && state.eligibleForClick && HandlerObject<IPointerClickHandler>(over) == press)
    Execute<IPointerClickHandler>(press, "OnPointerClick", [&](auto& h) { h.OnPointerClick(data); });
  // Runs for cancelled pointers too, so a drag that has begun also gets its end.
  if (state.dragging)
    if (GameObject* drag = state.drag.get())
      Execute<IEndDragHandler>(drag, "OnEndDrag", [&](auto& h) { h.OnEndDrag(data); });
}

void UiSystem::Forget(int id) { pointers_.erase(id); }

void UiSystem::CancelAllPointers() {
  // Starts again from begin() each time because handlers may change the map. Release erases the
  // entry first, so every pass removes one.
  while (!pointers_.empty()) {
    auto it = pointers_.begin();
    Release(it->first, it->second, it->second.position, true, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scripted input

int UiSystem::ScriptPointerId(std::string_view name) {
  auto it = scriptPointers_.find(name);
  if (it != scriptPointers_.end()) return it->second;
  // Entries are not removed, so the size gives each new name an unused id: 16777216, then
  // 16777217. A name keeps its id between calls, which lets ReleaseByName find the press.
  int id = kFirstScriptPointer + int(scriptPointers_.size());
  scriptPointers_.emplace(std::string(name), id);
  return id;
}

GameObject* UiSystem::ScriptTarget(std::string_view name) const {
  // Several active objects can share a name (level buttons of a page and of a panel over it):
  // the one a finger on its centre would reach, as a player sees it, else the first.
  std::vector<GameObject*> named;
  // Returning true keeps the walk going, so all matches are collected.
  detail::ForEachLoadedObject([&](GameObject* o) {
    if (o->activeInHierarchy() && o->name() == name) named.push_back(o);
    return true;
  });
  if (named.size() <= 1) return named.empty() ? nullptr : named.front();
  for (GameObject* o : named) {
    GameObject* hit = Raycast(uirt::ScreenBounds(uirt::LayoutOf(*o, ScreenSize())).center());
    if (hit && (hit == o || hit->transform().IsChildOf(&o->transform()))) return o;
  }
  return named.front();
}

// Follows the order Down uses to pick its press target, and falls back to the hit object itself
// when nothing handles it.
GameObject* UiSystem::Reached(GameObject* hit) {
  if (!hit) return nullptr;
  if (GameObject* press = HandlerObject<IPointerDownHandler>(hit)) return press;
  if (GameObject* click = HandlerObject<IPointerClickHandler>(hit)) return click;
  return hit;
}

GameObject* UiSystem::Tap(Vec2 screenPixel) {
  int id = ScriptPointerId("\ttap");
  // Resolved before the events are sent, because the handlers may hide or change what was hit.
  GameObject* reached = Reached(Raycast(screenPixel));
  if (HandlePointer({id, PointerPhase::Down, screenPixel, {0, 0}}) == PointerCapture::None) return nullptr;
  HandlePointer({id, PointerPhase::Up, screenPixel, {0, 0}});
  return reached;
}

GameObject* UiSystem::CoveringObject(std::string_view name) const {
  GameObject* object = ScriptTarget(name);
  if (!object) return nullptr;
  GameObject* hit = Raycast(uirt::ScreenBounds(uirt::LayoutOf(*object, ScreenSize())).center());
  // A hit on the object's own child, or on one of its ancestors, does not count as a cover.
  if (hit && (IsSelfOrChild(hit, object) || IsSelfOrChild(object, hit))) return nullptr;
  // Nothing hit, or only what holds the object: it takes no touches of its own there (no raycast
  // target), which is not a cover.
  return hit ? Reached(hit) : nullptr;
}

std::optional<Vec2> UiSystem::CentreOf(std::string_view name) const {
  GameObject* object = ScriptTarget(name);
  if (!object) return std::nullopt;
  return uirt::ScreenBounds(uirt::LayoutOf(*object, ScreenSize())).center();
}

// Hands the object to Down and Release as the hit, without a raycast, so something lying over it
// does not stop the click.
ClickResult UiSystem::ClickByName(std::string_view name) {
  GameObject* object = ScriptTarget(name);
  if (!object) return ClickResult::NotFound;
  GameObject* target = HandlerObject<IPointerClickHandler>(object);
  if (!target) target = HandlerObject<IPointerDownHandler>(object);
  if (!target) return ClickResult::NoHandler;
  const Selectable* selectable = target->GetComponent<Selectable>();
  // Read before the click, whose handlers may change it. It affects the result alone: the events
  // are sent either way.
  bool interactable = !selectable || selectable->IsInteractable();

  int id = ScriptPointerId(name);
  if (auto it = pointers_.find(id); it != pointers_.end()) Release(id, it->second, it->second.position, true, nullptr);
  Vec2 centre = uirt::ScreenBounds(uirt::LayoutOf(*object, ScreenSize())).center();
  Down(id, centre, object);
  // Looked up again because the down handlers may have ended this pointer.
  if (auto it = pointers_.find(id); it != pointers_.end()) Release(id, it->second, centre, false, object);
  return interactable ? ClickResult::Clicked : ClickResult::NotInteractable;
}

bool UiSystem::PressByName(std::string_view name) {
  GameObject* object = ScriptTarget(name);
  if (!object) return false;
  int id = ScriptPointerId(name);
  if (auto it = pointers_.find(id); it != pointers_.end()) Release(id, it->second, it->second.position, true, nullptr);
  // The entry stays in pointers_ after this returns, so the press is held until a release or
  // cancel under the same id.
  Down(id, uirt::ScreenBounds(uirt::LayoutOf(*object, ScreenSize())).center(), object);
  return true;
}

bool UiSystem::ReleaseByName(std::string_view name) {
  // A plain lookup, so asking about an unknown name does not reserve an id for it.
  auto named = scriptPointers_.find(name);
  if (named == scriptPointers_.end()) return false;
  auto it = pointers_.find(named->second);
  if (it == pointers_.end()) return false;
  // Lifted where it went down, as a finger that held a pedal and let go.
  Release(it->first, it->second, it->second.position, false, it->second.hit.get());
  return true;
}

bool UiSystem::DragByName(std::string_view name, Vec2 movement, int steps) {
  GameObject* object = GameObject::Find(name);
  if (!object) return false;
  int id = ScriptPointerId(name);
  if (auto it = pointers_.find(id); it != pointers_.end()) Release(id, it->second, it->second.position, true, nullptr);
  Vec2 start = uirt::ScreenBounds(uirt::LayoutOf(*object, ScreenSize())).center();
  GameObject* hit = uirt::Frame(ScreenSize()).Raycast(start);
  // Unlike ClickByName, the drag goes through the real hit test, so a covered centre sends no drag
  // events.
  if (!IsSelfOrChild(hit, object)) return false;
  HandlePointer({id, PointerPhase::Down, start, {0, 0}});
  // At least one step, which also avoids dividing by zero below.
  steps = std::max(steps, 1);
  Vec2 at = start;
  for (int i = 1; i <= steps; ++i) {
    // Counted from the start rather than added up, so rounding does not build up. A movement of
    // (0, 100) in 4 steps gives offsets 25, 50, 75 and 100.
    Vec2 next = start + movement * (float(i) / float(steps));
    HandlePointer({id, PointerPhase::Move, next, next - at});
    at = next;
  }
  HandlePointer({id, PointerPhase::Up, at, {0, 0}});
  return true;
}

}  // namespace engine
