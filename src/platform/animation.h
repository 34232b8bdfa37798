// The animation player: clips of keyframes on an object and its children (local position, Euler
// rotation, scale, active, and properties other parts register, such as an interface group's
// opacity or an image's colour) with events at times, end events included. A clip is a shared
// asset; level files describe clips as data (AnimationClipDesc, see platform/animation_json.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class GameObject;

enum class AnimationProperty { LocalPosition, LocalRotation, LocalScale, Active, Custom };
enum class KeyInterpolation { Linear, Step };
// Once: stops at the end, holding the last pose. Loop: starts over. ClampForever: holds the last
// pose and keeps reading as playing.
enum class WrapMode { Once, Loop, ClampForever };
// Normal: game time in update (stands still at time scale 0). AnimatePhysics: fixed steps, in step
// with physics (lifts that carry the car). UnscaledTime: real time in update (panels shown while
// the game is stopped).
enum class AnimationUpdateMode { Normal, AnimatePhysics, UnscaledTime };

// A key: time in seconds and up to four numbers (x y z for positions, Euler degrees and scales;
// x for active, 0 or 1, and for single-number properties; r g b a for colours).
struct AnimationKey {
  float time = 0;
  Vec4 value{0, 0, 0, 0};
};

// Writes a property on the object a track points at.
using AnimatedPropertySetter = std::function<void(GameObject&, const Vec4&)>;

struct AnimationTrack {
  // A slash-separated child path from the animated object (as Transform::Find takes it); empty for
  // the object itself.
  std::string path;
  AnimationProperty property = AnimationProperty::LocalPosition;
  // Custom tracks: the setter, or when it is empty the property registered under this name
  // (looked up when the clip starts playing).
  std::string propertyName;
  AnimatedPropertySetter setter;
  KeyInterpolation interpolation = KeyInterpolation::Linear;  // Active tracks always step
  std::vector<AnimationKey> keys;                             // in time order

  // The value at `time`: the first key's before it, the last key's after it.
  Vec4 Evaluate(float time) const;
};

// Called with the animated object (the one holding the player).
using AnimationEventHandler = std::function<void(GameObject&)>;

struct AnimationEvent {
  float time = 0;
  bool atEnd = false;  // at the clip's length, whatever it is when the event fires
  std::string name;
  AnimationEventHandler handler;  // when empty, the handler registered under `name`
};

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once)
      : name(std::move(name)), length(length), wrapMode(wrapMode) {}

  std::string name;
  float length;  // seconds
  WrapMode wrapMode;
  std::vector<AnimationTrack> tracks;

  AnimationTrack& AddTrack(std::string path, AnimationProperty property, std::vector<AnimationKey> keys,
                           KeyInterpolation interpolation = KeyInterpolation::Linear);
  AnimationTrack& AddPositionTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
  AnimationTrack& AddRotationTrack(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys);
  AnimationTrack& AddScaleTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
  AnimationTrack& AddActiveTrack(std::string path, std::vector<std::pair<float, bool>> keys);
  // A single-number property written by `setter` (an interface group's opacity, say).
  AnimationTrack& AddFloatTrack(std::string path, std::function<void(GameObject&, float)> setter,
                                std::vector<std::pair<float, float>> keys,
                                KeyInterpolation interpolation = KeyInterpolation::Linear);
  // A property registered with AnimationProperties, by name.
  AnimationTrack& AddPropertyTrack(std::string path, std::string propertyName, std::vector<AnimationKey> keys,
                                   KeyInterpolation interpolation = KeyInterpolation::Linear);

  // Events fire once each time playback passes their time (every cycle for loops), in time order,
  // after the pose of that frame is applied.
  void AddEvent(float time, std::string name, AnimationEventHandler handler = {});
  void AddEndEvent(std::string name, AnimationEventHandler handler = {});
  const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  std::vector<AnimationEvent> events_;  // in time order (end events last)
};

// Properties that tracks may animate by name, registered by the parts that own them (the interface
// layer registers opacity, colours and rect positions). Names: "CanvasGroup.alpha", say.
struct AnimationProperties {
  // `components`: how many numbers the property takes (1 to 4).
  static void Register(std::string name, int components, AnimatedPropertySetter setter);
  static void RegisterFloat(std::string name, std::function<void(GameObject&, float)> setter);
  // Components of a registered or built-in property ("localPosition", "localRotation",
  // "localScale", "active"); 0 when the name is unknown.
  static int ComponentsOf(std::string_view name);
  static const AnimatedPropertySetter* Find(std::string_view name);
};

// Handlers for events named in data (a lift's "lifter_stop"), bound by the game.
struct AnimationEvents {
  static void Register(std::string name, AnimationEventHandler handler);
  static void Unregister(std::string_view name);
  static const AnimationEventHandler* Find(std::string_view name);
};

// The player. Enabling it (or showing its object) plays `clip` from the start when it plays
// automatically; disabling stops it where it is.
class Animation : public ComponentOf<Animation> {
 public:
  std::shared_ptr<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;
  AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;
  float speed = 1;  // 0 or more

  Animation() = default;
  // Clips and settings; a copy starts stopped (and plays when enabled, if it plays automatically).
  Animation(const Animation& other);

  // Adds a clip under its name (replacing one of that name); the first becomes `clip` if none is set.
  void AddClip(std::shared_ptr<AnimationClip> added);
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
  int GetClipCount() const { return int(clips_.size()); }

  // Plays the default or the named clip from its start (applying its first pose at once). False
  // when there is no such clip or the player is not active and enabled.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return state_.clip != nullptr; }
  bool IsPlaying(std::string_view name) const;
  // The clip playing, or null.
  const AnimationClip* playingClip() const { return state_.clip.get(); }
  // Seconds into the playing clip (0 when stopped).
  float time() const { return state_.clip ? state_.time : 0.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  struct State {
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    bool startEventsDue = true;                             // events at 0 fire on the first advance of each cycle
    bool ended = false;                                     // a ClampForever clip that reached its end
    std::vector<Handle<GameObject>> targets;                // per track
    std::vector<const AnimatedPropertySetter*> registered;  // per track: a named property's setter
    std::vector<bool> bound;                                // per track: has a target and a way to write it
  };

  bool Begin(std::shared_ptr<AnimationClip> toPlay);
  void Bind();
  void Advance(float dt);
  void Apply(float t);
  // Fires the events in (from, to] (from included when `includeFrom`); false when a handler
  // stopped or replaced this playback.
  bool FireEvents(float from, float to, bool includeFrom);

  std::vector<std::shared_ptr<AnimationClip>> clips_;
  State state_;
  unsigned long long playSerial_ = 0;  // changes with every Play and Stop
};

// ---------------------------------------------------------------------------------------------
// Descriptions: clips as level files write them, for a loader to build.

struct AnimationKeyDesc {
  float time = 0;
  std::vector<float> value;  // as many numbers as the property takes
};

struct AnimationTrackDesc {
  std::string path;      // child path from the animated object; "" for itself
  std::string property;  // "localPosition", "localRotation" (Euler degrees), "localScale", "active", or registered
  std::string interpolation = "linear";  // or "step"
  std::vector<AnimationKeyDesc> keys;
};

struct AnimationEventDesc {
  float time = 0;
  bool end = false;  // at the clip's end (time not used)
  std::string name;
};

struct AnimationClipDesc {
  std::string name;
  float duration = 1;
  std::string wrap = "once";  // "once", "loop" or "clampForever"
  std::vector<AnimationTrackDesc> tracks;
  std::vector<AnimationEventDesc> events;
};

// Turns an event name into its handler; an empty result leaves the event to the registered handler
// of that name when it fires.
using AnimationEventBinder = std::function<AnimationEventHandler(std::string_view name)>;

// The clip a description asks for, or null with the reason in `error` (an unknown property or wrap
// mode, a key with the wrong number of values, keys out of order or outside the clip, no keys, a
// negative duration, an event without a name or outside the clip).
std::shared_ptr<AnimationClip> BuildAnimationClip(const AnimationClipDesc& desc, std::string* error,
                                                  const AnimationEventBinder& bind = {});

}  // namespace engine
