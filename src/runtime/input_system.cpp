// Pointer routing (interface first), touches, axes and keys; the Input statics.
#include "runtime/input_system.h"

#include <algorithm>

#include "platform/screen.h"

namespace engine {

namespace {
// Turns queued mouse, touch and key events into per-frame input state, and answers the Input
// statics from the current InputSystem. PollEvents() first clears what lasts one frame, then
// applies the queue in order. Mouse button 0 and fingers share one pointer path: a press is
// offered to the interface, and the answer, kept in capture_ until the lift, decides whether the
// interface, the game or both follow that pointer. Positions stay in interface space, with y down,
// until GamePoint() flips them for the game.
InputSystem* g_input = nullptr;
constexpr float kAxisPerPoint = 0.1f;
}  // namespace

// The newest instance becomes the current one and remembers its predecessor, which the destructor
// puts back.
InputSystem::InputSystem() : previous_(g_input) { g_input = this; }
InputSystem::~InputSystem() {
  if (g_input == this) g_input = previous_;
}
InputSystem* InputSystem::Current() { return g_input; }

void InputSystem::QueueMouseButton(int button, bool down, Vec2 position) { queue_.push_back(MouseButton{button, down, position}); }
void InputSystem::QueueMouseMove(Vec2 position) { queue_.push_back(MouseMove{position}); }
void InputSystem::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) { queue_.push_back(TouchEvent{fingerId, phase, position}); }
void InputSystem::QueueKey(KeyCode key, bool down) { queue_.push_back(Key{key, down}); }
void InputSystem::QueueBack() { queue_.push_back(Back{}); }
void InputSystem::QueueReleaseAll() { queue_.push_back(ReleaseAll{}); }

void InputSystem::PollEvents() {
  BeginFrame();
  // The queue is taken out before it is applied, so an event queued by a handler waits for the
  // next poll and does not disturb this loop.
  auto events = std::move(queue_);
  queue_.clear();
  for (const Event& e : events) Apply(e);
}

// Pressed and released sets last one poll, while held keys and buttons carry over. Ended and
// cancelled touches are removed here, one poll late, so that the game has a frame in which to see
// them.
void InputSystem::BeginFrame() {
  down_.clear();
  up_.clear();
  mouseDown_.clear();
  mouseUp_.clear();
  back_ = false;
  axes_[0] = axes_[1] = 0;
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
}

void InputSystem::Apply(const Event& e) {
  if (auto* b = std::get_if<MouseButton>(&e)) {
    if (b->down) {
      // A repeated press of a held button is ignored, so it yields no second down edge and no new
      // pointer press.
      if (!mouseHeld_.insert(b->button).second) return;
      mouseDown_.insert(b->button);
      mousePos_ = b->position;
      mouseKnown_ = true;
      if (b->button == 0) PointerDown(0, b->position);
    } else {
      // A release with no recorded press is dropped, such as the real lift that follows a
      // release-all.
      if (!mouseHeld_.erase(b->button)) return;
      mouseUp_.insert(b->button);
      if (b->button == 0) PointerUp(0, b->position, false);
    }
  } else if (auto* m = std::get_if<MouseMove>(&e)) {
    // The first position has nothing to be measured from, so it gives no movement instead of a
    // jump.
    Vec2 delta = mouseKnown_ ? m->position - mousePos_ : Vec2(0);
    mousePos_ = m->position;
    mouseKnown_ = true;
    // The axes follow the mouse unless the interface holds its button press to itself.
    auto it = capture_.find(0);
    bool uiOnly = it != capture_.end() && it->second == PointerCapture::Ui;
    if (!uiOnly) AddAxis(delta);
    if (mouseHeld_.contains(0)) PointerMove(0, m->position);
  } else if (auto* t = std::get_if<TouchEvent>(&e)) {
    switch (t->phase) {
      case TouchPhase::Began: PointerDown(t->id, t->position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        // The first finger the 3D view sees drives the axes (the mouse's own moves do it on desktop).
        bool drivesAxes = t->id != 0 && !touches_.empty() && touches_.front().fingerId == t->id;
        // Looked up before PointerMove(), which overwrites the stored position.
        auto last = lastPosition_.find(t->id);
        if (drivesAxes && last != lastPosition_.end()) AddAxis(t->position - last->second);
        PointerMove(t->id, t->position);
        break;
      }
      case TouchPhase::Ended: PointerUp(t->id, t->position, false); break;
      case TouchPhase::Canceled: PointerUp(t->id, t->position, true); break;
    }
  } else if (auto* k = std::get_if<Key>(&e)) {
    if (k->down) {
      // Key repeat sends further downs; only the first one inserts, so keyDown is reported once
      // per press.
      if (held_.insert(k->key).second) down_.insert(k->key);
      if (k->key == KeyCode::Escape) back_ = true;
    } else if (held_.erase(k->key)) {
      up_.insert(k->key);
    }
  } else if (std::holds_alternative<Back>(e)) {
    back_ = true;
  } else if (std::holds_alternative<ReleaseAll>(e)) {
    for (KeyCode k : held_) up_.insert(k);
    held_.clear();
    for (int b : mouseHeld_) mouseUp_.insert(b);
    mouseHeld_.clear();
    // The ids are copied first because PointerUp() erases from capture_, which would break a loop
    // over it.
    std::vector<int> down;
    for (auto& [id, c] : capture_) down.push_back(id);
    for (int id : down) PointerUp(id, lastPosition_[id], true);
  }
}

// Finished touches are skipped because a finger can lift and land again within one poll, leaving
// two entries with the same id. Only the live one may be changed.
Touch* InputSystem::FindTouch(int id) {
  for (Touch& t : touches_)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

// The game's touch space: origin bottom-left, y up.
Vec2 InputSystem::GamePoint(Vec2 uiPoint) { return {uiPoint.x, float(Screen::height()) - uiPoint.y}; }

void InputSystem::PointerDown(int id, Vec2 pos) {
  if (capture_.contains(id)) PointerUp(id, pos, true);  // a lost lift: end the old press first
  PointerCapture c = InputRouter::OfferToUi({id, PointerPhase::Down, pos, {0, 0}});
  capture_[id] = c;
  lastPosition_[id] = pos;
  // The interface took this press, so the game gets no touch for it; the stored capture still
  // routes later moves and the lift.
  if (c == PointerCapture::Ui) return;
  Touch t;
  t.fingerId = id;
  t.position = GamePoint(pos);
  t.phase = TouchPhase::Began;
  t.sharedWithUi = c == PointerCapture::Shared;
  touches_.push_back(t);
}

void InputSystem::PointerMove(int id, Vec2 pos) {
  auto it = capture_.find(id);
  // Moves of a pointer that is not pressed, such as a hovering mouse, end here.
  if (it == capture_.end()) return;
  Vec2 delta = pos - lastPosition_[id];
  lastPosition_[id] = pos;
  if (it->second != PointerCapture::None) InputRouter::OfferToUi({id, PointerPhase::Move, pos, delta});
  if (Touch* t = FindTouch(id)) {
    t->position = GamePoint(pos);
    // Several moves can arrive in one poll, so their deltas add up; y is negated for the game's
    // upward axis.
    t->deltaPosition += Vec2(delta.x, -delta.y);
    // Began is kept through moves in the same poll, otherwise the game would miss the start of the
    // touch.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  }
}

void InputSystem::PointerUp(int id, Vec2 pos, bool canceled) {
  auto it = capture_.find(id);
  if (it == capture_.end()) return;
  PointerCapture c = it->second;
  capture_.erase(it);
  // Measured before the stored position is erased on the next line.
  Vec2 delta = pos - lastPosition_[id];
  lastPosition_.erase(id);
  if (c != PointerCapture::None) InputRouter::OfferToUi({id, canceled ? PointerPhase::Cancel : PointerPhase::Up, pos, delta});
  if (Touch* t = FindTouch(id)) {
    t->deltaPosition += Vec2(delta.x, -delta.y);
    t->position = GamePoint(pos);
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  }
}

void InputSystem::AddAxis(Vec2 deltaPixels) {
  // Dividing by the pixel density makes the same physical movement count equally on different
  // screens: at 2 pixels per point, 40 pixels is 20 points and adds 2.0. The lower bound prevents
  // a division by zero.
  float perPixel = kAxisPerPoint / std::max(Screen::pixelsPerPoint(), 1e-3f);
  axes_[0] += deltaPixels.x * perPixel;
  axes_[1] -= deltaPixels.y * perPixel;  // screen y grows downward; the axis grows upward
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Input statics

namespace {
// touches() returns a reference, so the empty list has to outlive the call.
const std::vector<Touch>& NoTouches() {
  static const std::vector<Touch> none;
  return none;
}
}  // namespace

const std::vector<Touch>& Input::touches() { return g_input ? g_input->touches() : NoTouches(); }
int Input::touchCount() { return int(touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = touches();
  // An index out of range gives a default Touch, so a stale index does not read past the list.
  return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}

// Mouse axes return the movement summed over the last poll, not scaled by time. The key axes are
// -1, 0 or 1, and holding both directions cancels to 0. Unknown names also give 0.
float Input::GetAxis(std::string_view name) {
  if (!g_input) return 0;
  if (name == "Mouse X") return g_input->axis(0);
  if (name == "Mouse Y") return g_input->axis(1);
  auto pair = [](bool negative, bool positive) { return float(int(positive) - int(negative)); };
  if (name == "Horizontal")
    return pair(g_input->key(KeyCode::LeftArrow) || g_input->key(KeyCode::A), g_input->key(KeyCode::RightArrow) || g_input->key(KeyCode::D));
  if (name == "Vertical")
    return pair(g_input->key(KeyCode::DownArrow) || g_input->key(KeyCode::S), g_input->key(KeyCode::UpArrow) || g_input->key(KeyCode::W));
  return 0;
}

bool Input::GetMouseButton(int b) { return g_input && g_input->mouse(b); }
bool Input::GetMouseButtonDown(int b) { return g_input && g_input->mouseDown(b); }
bool Input::GetMouseButtonUp(int b) { return g_input && g_input->mouseUp(b); }
// Flipped to the same bottom-left origin as touches: on a screen 720 high, an interface y of 100
// reads as 620.
Vec2 Input::mousePosition() { return g_input ? InputSystem::GamePoint(g_input->mousePosition()) : Vec2(0); }
bool Input::GetKey(KeyCode k) { return g_input && g_input->key(k); }
bool Input::GetKeyDown(KeyCode k) { return g_input && g_input->keyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return g_input && g_input->keyUp(k); }
bool Input::backButtonDown() { return g_input && g_input->back(); }

}  // namespace engine
