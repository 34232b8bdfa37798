// Clips built from their descriptions in level files.
#include <cmath>

#include "platform/animation.h"
#include "platform/log.h"

namespace engine {

namespace {

// Turns an AnimationClipDesc into an AnimationClip, checking its text and numbers on the way.
// BuildAnimationClip checks the name, duration and wrap mode, makes the clip, hands each track to
// BuildTrack and then adds the events. The first problem ends the build: its reason goes back
// through Refuse, gains the clip's name, and the caller gets null, not a half-filled clip. A null
// error pointer drops the text but not the checks.
bool Refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

bool ParseWrap(std::string_view text, WrapMode& wrap) {
  if (text == "once")
    wrap = WrapMode::Once;
  else if (text == "loop")
    wrap = WrapMode::Loop;
  else if (text == "clampForever")
    wrap = WrapMode::ClampForever;
  else
    return false;
  return true;
}

// Empty text means linear, so a description may leave the interpolation out; ParseWrap has no such
// default and rejects empty text.
bool ParseInterpolation(std::string_view text, KeyInterpolation& interpolation) {
  if (text == "linear" || text.empty())
    interpolation = KeyInterpolation::Linear;
  else if (text == "step")
    interpolation = KeyInterpolation::Step;
  else
    return false;
  return true;
}

AnimationProperty BuiltInProperty(std::string_view name) {
  if (name == "localPosition") return AnimationProperty::LocalPosition;
  if (name == "localRotation") return AnimationProperty::LocalRotation;
  if (name == "localScale") return AnimationProperty::LocalScale;
  if (name == "active") return AnimationProperty::Active;
  return AnimationProperty::Custom;
}

bool BuildTrack(const AnimationTrackDesc& d, float duration, AnimationClip& clip, std::string* error) {
  std::string where = "track '" + d.property + "' of '" + d.path + "'";
  // The count doubles as the test for a known name: 0 means unknown, and otherwise every key must
  // carry exactly this many values.
  int components = AnimationProperties::ComponentsOf(d.property);
  if (components == 0) return Refuse(error, where + ": unknown property");
  KeyInterpolation interpolation;
  if (!ParseInterpolation(d.interpolation, interpolation))
    return Refuse(error, where + ": unknown interpolation '" + d.interpolation + "'");
  if (d.keys.empty()) return Refuse(error, where + ": no keys");
  std::vector<AnimationKey> keys;
  float previous = 0;
  for (size_t i = 0; i < d.keys.size(); ++i) {
    const AnimationKeyDesc& k = d.keys[i];
    std::string key = where + ", key " + std::to_string(i);
    // Both ends are allowed: in a clip of 2 seconds, keys at 0 and 2 pass and 2.5 is refused. NaN
    // fails every comparison, so only isfinite catches it.
    if (!std::isfinite(k.time) || k.time < 0 || k.time > duration)
      return Refuse(error, key + ": time outside the clip");
    // Equal times pass; only a step backwards is refused.
    if (i > 0 && k.time < previous) return Refuse(error, key + ": keys out of time order");
    if (int(k.value.size()) != components)
      return Refuse(error,
                    key + ": takes " + std::to_string(components) + " values, has " + std::to_string(k.value.size()));
    // Components the property does not use stay 0, such as the fourth of a three-value key.
    AnimationKey out{k.time, Vec4(0)};
    for (int c = 0; c < components; ++c) {
      if (!std::isfinite(k.value[size_t(c)])) return Refuse(error, key + ": value is not a number");
      out.value[c] = k.value[size_t(c)];
    }
    keys.push_back(out);
    previous = k.time;
  }
  AnimationProperty property = BuiltInProperty(d.property);
  // A property without an enum value of its own is added by its text name.
  if (property == AnimationProperty::Custom) {
    clip.AddPropertyTrack(d.path, d.property, std::move(keys), interpolation);
  } else {
    clip.AddTrack(d.path, property, std::move(keys), interpolation);
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> BuildAnimationClip(const AnimationClipDesc& desc, std::string* error,
                                                  const AnimationEventBinder& bind) {
  std::string prefix = "animation '" + desc.name + "': ";
  auto refuse = [&](std::string reason) {
    Refuse(error, prefix + reason);
    return nullptr;
  };
  if (desc.name.empty()) return refuse("no name");
  if (!std::isfinite(desc.duration) || desc.duration < 0) return refuse("duration must be 0 or more");
  WrapMode wrap;
  if (!ParseWrap(desc.wrap, wrap)) return refuse("unknown wrap mode '" + desc.wrap + "'");
  auto clip = std::make_shared<AnimationClip>(desc.name, desc.duration, wrap);
  // BuildTrack reports here, not into error, so that refuse can put the clip's name in front.
  std::string reason;
  for (const AnimationTrackDesc& track : desc.tracks)
    if (!BuildTrack(track, desc.duration, *clip, &reason)) return refuse(reason);
  for (const AnimationEventDesc& e : desc.events) {
    if (e.name.empty()) return refuse("an event without a name");
    // End events skip this check because their time is never used.
    if (!e.end && (!std::isfinite(e.time) || e.time < 0 || e.time > desc.duration))
      return refuse("event '" + e.name + "' outside the clip");
    // Without a binder the event is still added, with an empty handler.
    AnimationEventHandler handler = bind ? bind(e.name) : AnimationEventHandler{};
    if (e.end) {
      clip->AddEndEvent(e.name, std::move(handler));
    } else {
      clip->AddEvent(e.time, e.name, std::move(handler));
    }
  }
  return clip;
}

}  // namespace engine
