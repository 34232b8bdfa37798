// The animation player, its clips and the property and event registries.
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace engine {

namespace {

// Bad data warns once per distinct message, not once per frame or per play.
void WarnOnce(const std::string& message) {
  static std::set<std::string> said;
  // The second value insert returns tells whether the message was new. The set lives as long as
  // the process, so a repeat stays silent even from another object with the same name.
  if (said.insert(message).second) log::Warning("{}", message);
}

// The number of Vec4 components a registered property uses, next to the setter that receives the
// value.
struct PropertyEntry {
  int components = 1;
  AnimatedPropertySetter setter;
};

// A function-local static is built on the first call, so a registration made during another file's
// static initialisation finds a ready map. std::less<> lets find take a string_view without
// building a string.
std::map<std::string, PropertyEntry, std::less<>>& PropertyRegistry() {
  static std::map<std::string, PropertyEntry, std::less<>> registry;
  return registry;
}

std::map<std::string, AnimationEventHandler, std::less<>>& EventRegistry() {
  static std::map<std::string, AnimationEventHandler, std::less<>> registry;
  return registry;
}

// End events are resolved against the length at the moment of firing, so they follow a clip whose
// length is changed after they were added.
float EffectiveTime(const AnimationEvent& e, float length) { return e.atEnd ? length : e.time; }

// Frame times are floats: 25 frames of 0.02 s sum to a hair under 0.5. A clip that is this close
// to its end has reached it, so its end event fires in the frame a person would expect.
constexpr float kEndTolerance = 1e-5f;

// Widens each value to the Vec4 that tracks store, with w at 0; Apply cuts it back to a Vec3.
std::vector<AnimationKey> Vec3Keys(std::vector<std::pair<float, Vec3>> keys) {
  std::vector<AnimationKey> out;
  out.reserve(keys.size());
  for (auto& [t, v] : keys) out.push_back({t, Vec4(v, 0)});
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Tracks and clips

Vec4 AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return Vec4(0);
  // Outside the keyed range the nearest end value holds. These two exits also leave a time
  // strictly between the first and last key, so the search below has a neighbour on both sides.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`. With keys at 0, 1, 1 and 2 and time 1, b is the key at
  // 2 and a is the second key at 1, so two keys at one time make a jump to the later one.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  // Active steps whatever interpolation the track asks for, as there is nothing between on and
  // off. The time comparison below keeps a zero span out of the division.
  bool steps = interpolation == KeyInterpolation::Step || property == AnimationProperty::Active;
  if (steps || b.time <= a.time) return a.value;
  // Keys at 1 and 3 with time 1.5 give f = 0.25, so values 10 and 20 blend to 12.5.
  float f = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * f;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimationProperty property, std::vector<AnimationKey> keys,
                                        KeyInterpolation interpolation) {
  AnimationTrack track;
  track.path = std::move(path);
  track.property = property;
  track.interpolation = interpolation;
  track.keys = std::move(keys);
  // The search in Evaluate needs sorted keys. The sort is stable so that keys sharing a time keep
  // the order they were given in, which decides the two sides of a jump.
  std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  tracks.push_back(std::move(track));
  // The reference is to the stored track, not a copy: AddFloatTrack and AddPropertyTrack finish
  // the track through it.
  return tracks.back();
}

AnimationTrack& AnimationClip::AddPositionTrack(std::string path, std::vector<std::pair<float, Vec3>> keys) {
  return AddTrack(std::move(path), AnimationProperty::LocalPosition, Vec3Keys(std::move(keys)));
}
// The angles are blended as plain numbers, component by component: halfway from 350 to 10 is 180.
// To turn the short way, write the keys as 350 to 370.
AnimationTrack& AnimationClip::AddRotationTrack(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys) {
  return AddTrack(std::move(path), AnimationProperty::LocalRotation, Vec3Keys(std::move(eulerKeys)));
}
AnimationTrack& AnimationClip::AddScaleTrack(std::string path, std::vector<std::pair<float, Vec3>> keys) {
  return AddTrack(std::move(path), AnimationProperty::LocalScale, Vec3Keys(std::move(keys)));
}

AnimationTrack& AnimationClip::AddActiveTrack(std::string path, std::vector<std::pair<float, bool>> keys) {
  std::vector<AnimationKey> out;
  // On and off become 1 and 0 in x, which Apply compares with 0.5.
  for (auto& [t, on] : keys) out.push_back({t, Vec4(on ? 1.0f : 0.0f, 0, 0, 0)});
  return AddTrack(std::move(path), AnimationProperty::Active, std::move(out), KeyInterpolation::Step);
}

AnimationTrack& AnimationClip::AddFloatTrack(std::string path, std::function<void(GameObject&, float)> setter,
                                             std::vector<std::pair<float, float>> keys,
                                             KeyInterpolation interpolation) {
  std::vector<AnimationKey> out;
  for (auto& [t, v] : keys) out.push_back({t, Vec4(v, 0, 0, 0)});
  AnimationTrack& track = AddTrack(std::move(path), AnimationProperty::Custom, std::move(out), interpolation);
  // An empty setter is left unset instead of being wrapped, because a wrapper around it would look
  // usable to Bind and then throw on each call.
  if (setter) track.setter = [setter = std::move(setter)](GameObject& o, const Vec4& v) { setter(o, v.x); };
  return track;
}

AnimationTrack& AnimationClip::AddPropertyTrack(std::string path, std::string propertyName,
                                                std::vector<AnimationKey> keys, KeyInterpolation interpolation) {
  AnimationTrack& track = AddTrack(std::move(path), AnimationProperty::Custom, std::move(keys), interpolation);
  // Only the name is kept here. Bind looks it up when playback begins, so the property may be
  // registered after the track is built.
  track.propertyName = std::move(propertyName);
  return track;
}

void AnimationClip::AddEvent(float time, std::string name, AnimationEventHandler handler) {
  AnimationEvent e{time, false, std::move(name), std::move(handler)};
  // End events sort after every timed one, whatever the length becomes.
  auto key = [](const AnimationEvent& x) { return x.atEnd ? std::numeric_limits<float>::infinity() : x.time; };
  // Inserting after events of equal time makes them fire in the order they were added. With events
  // at 0.2, 0.5 and the end, another at 0.5 lands just before the end event.
  auto at = std::upper_bound(events_.begin(), events_.end(), key(e),
                             [&](float t, const AnimationEvent& x) { return t < key(x); });
  events_.insert(at, std::move(e));
}

void AnimationClip::AddEndEvent(std::string name, AnimationEventHandler handler) {
  // The 0 is a placeholder that atEnd overrides. Appending keeps the list sorted because nothing
  // sorts after an end event.
  events_.push_back({0, true, std::move(name), std::move(handler)});
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Registries

void AnimationProperties::Register(std::string name, int components, AnimatedPropertySetter setter) {
  // Registering a name again replaces its entry in place. The component count is held to 1..4,
  // what a Vec4 can carry.
  PropertyRegistry()[std::move(name)] = {std::clamp(components, 1, 4), std::move(setter)};
}

void AnimationProperties::RegisterFloat(std::string name, std::function<void(GameObject&, float)> setter) {
  Register(std::move(name), 1, [setter = std::move(setter)](GameObject& o, const Vec4& v) { setter(o, v.x); });
}

int AnimationProperties::ComponentsOf(std::string_view name) {
  // The built-in names are answered before the registry, so registering one of them does not
  // change its count. An unknown name gives 0.
  if (name == "localPosition" || name == "localRotation" || name == "localScale") return 3;
  if (name == "active") return 1;
  auto& registry = PropertyRegistry();
  auto it = registry.find(name);
  return it == registry.end() ? 0 : it->second.components;
}

const AnimatedPropertySetter* AnimationProperties::Find(std::string_view name) {
  auto& registry = PropertyRegistry();
  auto it = registry.find(name);
  // Points into the map, whose nodes do not move when others are added. A playback that holds this
  // pointer uses the new setter if the name is registered again.
  return it == registry.end() ? nullptr : &it->second.setter;
}

void AnimationEvents::Register(std::string name, AnimationEventHandler handler) {
  EventRegistry()[std::move(name)] = std::move(handler);
}

void AnimationEvents::Unregister(std::string_view name) {
  auto& registry = EventRegistry();
  if (auto it = registry.find(name); it != registry.end()) registry.erase(it);
}

const AnimationEventHandler* AnimationEvents::Find(std::string_view name) {
  auto& registry = EventRegistry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The player

Animation::Animation(const Animation& other)
    : ComponentOf<Animation>(other),
      clip(other.clip),
      playAutomatically(other.playAutomatically),
      updateMode(other.updateMode),
      speed(other.speed),
      clips_(other.clips_) {}

void Animation::AddClip(std::shared_ptr<AnimationClip> added) {
  if (!added) return;
  // The first clip added becomes the default one for Play() unless a default was already set.
  if (!clip) clip = added;
  for (auto& c : clips_) {
    // Names are unique within the list: a clip with a known name takes the old one's place.
    if (c->name == added->name) {
      c = std::move(added);
      return;
    }
  }
  clips_.push_back(std::move(added));
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->name == name) return c;
  // A default clip assigned directly, without AddClip, can still be found by its name.
  if (clip && clip->name == name) return clip;
  return nullptr;
}

bool Animation::Play() { return Begin(clip); }

bool Animation::Play(std::string_view name) {
  auto found = GetClip(name);
  if (!found) {
    WarnOnce(fmt::format("animation on '{}': no clip '{}'", gameObject() ? this->name() : "?", name));
    return false;
  }
  return Begin(std::move(found));
}

// Stays true after the end for a clip that holds its last pose, since its state is kept; a Once
// clip clears it through Stop.
bool Animation::IsPlaying(std::string_view name) const { return state_.clip && state_.clip->name == name; }

void Animation::Stop() {
  if (!state_.clip) return;
  state_ = State{};
  // The serial is how Apply, FireEvents and Advance, possibly still running further up the call
  // stack, learn that their playback is gone.
  ++playSerial_;
}

bool Animation::Begin(std::shared_ptr<AnimationClip> toPlay) {
  if (!toPlay || !isActiveAndEnabled()) return false;
  // Starting again drops the old state, so playing the current clip restarts it from 0.
  state_ = State{};
  state_.clip = std::move(toPlay);
  ++playSerial_;
  // Bind must come before Apply, which indexes the arrays it fills. The first pose is set at once,
  // while events wait for Advance.
  Bind();
  Apply(0);
  return true;
}

void Animation::Bind() {
  const AnimationClip& c = *state_.clip;
  size_t n = c.tracks.size();
  // Three arrays parallel to the clip's tracks. A track that cannot be resolved stays unbound and
  // is skipped, and the others still play.
  state_.targets.assign(n, nullptr);
  state_.registered.assign(n, nullptr);
  state_.bound.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    const AnimationTrack& track = c.tracks[i];
    GameObject* target = gameObject();
    if (!track.path.empty()) {
      Transform* child = transform().Find(track.path);
      if (!child) {
        WarnOnce(fmt::format("animation '{}' on '{}': no child '{}'", c.name, name(), track.path));
        continue;
      }
      target = child->gameObject();
    }
    // A track's own setter takes precedence; the registry is consulted only without one, once per
    // playback.
    if (track.property == AnimationProperty::Custom && !track.setter) {
      state_.registered[i] = AnimationProperties::Find(track.propertyName);
      if (!state_.registered[i]) {
        WarnOnce(fmt::format("animation '{}': no animatable property '{}'", c.name, track.propertyName));
        continue;
      }
    }
    state_.targets[i] = target;
    state_.bound[i] = true;
  }
}

void Animation::Apply(float t) {
  std::shared_ptr<AnimationClip> playing = state_.clip;  // a setter may stop this playback
  unsigned long long serial = playSerial_;
  // Once the serial changes, the state arrays are cleared or belong to another clip, so the loop
  // must stop before indexing them again.
  for (size_t i = 0; i < playing->tracks.size() && playSerial_ == serial; ++i) {
    if (!state_.bound[i]) continue;
    GameObject* target = state_.targets[i].get();
    const AnimationTrack& track = playing->tracks[i];
    if (!target || track.keys.empty()) continue;
    Vec4 v = track.Evaluate(t);
    switch (track.property) {
      case AnimationProperty::LocalPosition:
        target->transform().SetLocalPosition(Vec3(v));
        break;
      case AnimationProperty::LocalRotation:
        target->transform().SetLocalEulerAngles(Vec3(v));
        break;
      case AnimationProperty::LocalScale:
        target->transform().SetLocalScale(Vec3(v));
        break;
      case AnimationProperty::Active:
        // SetActive is called only on a real change, not on every frame.
        if (target->activeSelf() != (v.x >= 0.5f)) target->SetActive(v.x >= 0.5f);
        break;
      case AnimationProperty::Custom: {
        // The dereference relies on Bind, which leaves a Custom track unbound when it has neither
        // its own setter nor a registered one.
        const AnimatedPropertySetter& set = track.setter ? track.setter : *state_.registered[i];
        try {
          set(*target, v);
        } catch (const std::exception& e) {
          log::Error("animation '{}': property setter failed: {}", playing->name, e.what());
        }
        break;
      }
    }
  }
}

// Fires events after `from` up to and including `to`, and those at `from` too when includeFrom is
// set. An event at 0.5 fires in the frame 0.48 to 0.5 and is skipped in the one starting at 0.5.
// Returns false when a handler stopped or replaced the playback, and the caller must then leave
// the state alone.
bool Animation::FireEvents(float from, float to, bool includeFrom) {
  std::shared_ptr<AnimationClip> playing = state_.clip;
  unsigned long long serial = playSerial_;
  float length = std::max(playing->length, 0.0f);
  // Indexing: a handler may add events to the clip.
  for (size_t i = 0; i < playing->events().size(); ++i) {
    const AnimationEvent& e = playing->events()[i];
    float t = EffectiveTime(e, length);
    // The window leans by the end tolerance on both sides, so an event on a frame boundary fires in
    // the frame that reaches it, and only once.
    if (t > to + kEndTolerance || (includeFrom ? t < from : t <= from + kEndTolerance)) continue;
    // The event's own handler wins over one registered under its name.
    const AnimationEventHandler* handler = e.handler ? &e.handler : AnimationEvents::Find(e.name);
    if (!handler || !*handler) {
      WarnOnce(fmt::format("animation '{}': nothing handles the event '{}'", playing->name, e.name));
      continue;
    }
    AnimationEventHandler call = *handler;  // the registry may change inside the call
    try {
      call(*gameObject());
    } catch (const std::exception& ex) {
      log::Error("animation '{}': event '{}' failed: {}", playing->name, e.name, ex.what());
    }
    if (playSerial_ != serial) return false;
  }
  return true;
}

void Animation::Advance(float dt) {
  // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
  if (!state_.clip || state_.ended || !(dt > 0)) return;
  std::shared_ptr<AnimationClip> playing = state_.clip;  // handlers may stop or replace this playback
  const AnimationClip& c = *playing;
  unsigned long long serial = playSerial_;
  float length = std::max(c.length, 0.0f);
  float from = state_.time;
  bool includeFrom = state_.startEventsDue;
  // Cleared before any setter or handler runs, so that a playback started by one of them keeps its
  // own flag.
  state_.startEventsDue = false;
  // A looping clip of zero length takes the path below, which avoids dividing by zero.
  if (c.wrapMode == WrapMode::Loop && length > 0) {
    // Every cycle passed in this frame fires its events; a very long frame is not replayed in full.
    constexpr int kMaxCycles = 64;
    // With length 0.5, from 0.4 and dt 0.7, total is 1.1, cycles is 2 and now is 0.1. The events
    // fire over 0.4 to 0.5, then 0 to 0.5, then 0 to 0.1.
    double total = double(from) + double(dt);
    long long cycles = (long long)(std::floor((total + kEndTolerance) / length));
    // The tolerance can count a cycle slightly before it is complete, which leaves a tiny negative
    // remainder; max turns it into 0.
    float now = float(std::max(0.0, total - double(cycles) * length));
    state_.time = now;
    // The pose is set before the events, so handlers see the object as it stands at the end of
    // this frame, even for cycles passed earlier in it.
    Apply(now);
    if (playSerial_ != serial) return;
    // Past the cap only events are dropped; the time and pose above already account for every
    // cycle.
    for (long long k = 0; k < std::min<long long>(cycles, kMaxCycles); ++k) {
      if (!FireEvents(from, length, includeFrom)) return;
      from = 0;
      includeFrom = true;
    }
    FireEvents(from, now, includeFrom);
    return;
  }
  float now = from + dt;
  bool atEnd = now >= length - kEndTolerance;
  if (atEnd) now = length;
  state_.time = now;
  Apply(now);
  // Leaving here when the playback was replaced matters: the Stop below would otherwise end the
  // new one.
  if (playSerial_ != serial || !FireEvents(from, now, includeFrom) || !atEnd) return;
  if (c.wrapMode == WrapMode::Once) {
    Stop();  // the last pose stays
  } else {
    // The state is kept, but Advance now returns early, so the end events do not fire again.
    state_.ended = true;
  }
}

void Animation::OnEnable() {
  // OnDisable has stopped any earlier playback, so enabling the component again starts the clip
  // from the beginning.
  if (playAutomatically && clip) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::Update() {
  // Clips do not run backwards: a negative or non-finite speed counts as 0 and freezes the
  // playback.
  float rate = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  if (updateMode == AnimationUpdateMode::Normal) Advance(Time::deltaTime() * rate);
  if (updateMode == AnimationUpdateMode::UnscaledTime) Advance(Time::unscaledDeltaTime() * rate);
}

void Animation::FixedUpdate() {
  float rate = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  // Update and FixedUpdate each check the mode, so a clip is advanced by just one of them and not
  // twice.
  if (updateMode == AnimationUpdateMode::AnimatePhysics) Advance(Time::fixedDeltaTime * rate);
}

}  // namespace engine
