// Level animations: the check of an animation description and the clips it makes, whose events
// call the operations of the level's own components by name.
#include "content/level_animation.h"

#include <cmath>
#include <set>

#include "level/Colliding.h"
#include "level/DeductionScript.h"
#include "level/Lifter.h"

namespace content {

namespace {

using nlohmann::json;

// Level animations call the operations of the level's own components by name.
engine::AnimationEventHandler BindLevelEvent(std::string_view name) {
  // Both names share one handler, and the choice between them is made here, once: the lambda keeps
  // only the flag, so it doesn't depend on the name's text staying alive. The lifter is looked up
  // through the parents because the animated object may be a part below it; with no lifter found
  // the event does nothing.
  if (name == "lifter_stop" || name == "lifter_move") {
    bool stop = name == "lifter_stop";
    return [stop](engine::GameObject& o) {
      if (auto* lifter = o.GetComponentInParent<Lifter>()) stop ? lifter->lifter_stop() : lifter->lifter_move();
    };
  }
  if (name == "deductionanimobjectoff")
    return [](engine::GameObject& o) {
      if (auto* popup = o.GetComponent<DeductionScript>()) popup->deductionanimobjectoff();
    };
  // The animated object is ignored here: the effect goes to the car that Colliding::instance holds
  // at the moment the event fires, or to nothing when there is none.
  if (name == "RotateEffect")
    return [](engine::GameObject&) {
      if (Colliding* car = Colliding::instance.get()) car->RotateEffect();
    };
  return {};
}

// Must hold the same names as BindLevelEvent. A name added only there is refused as unknown, and
// one added only here passes the check but gets an empty handler.
const std::set<std::string, std::less<>> kLevelEvents = {"lifter_stop", "lifter_move", "deductionanimobjectoff",
                                                         "RotateEffect"};

// A number that a float holds, in the range level data may use.
bool IsLevelNumber(const json& v) {
  // The limit also keeps the later conversion to float finite, since a double such as 1e300 would
  // not fit.
  return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= 1e6;
}

// The first field of a clip description that ReadClip could not read, by its path in the clip
// ("'tracks/0/keys/2' is not a list of numbers"); empty when every field has its kind.
std::string ClipShapeProblem(const json& clip) {
  // Gives the problem with one text field, or an empty string. A missing field counts only when it
  // is required, while a present one must be a text either way.
  auto text = [&](const json& object, const char* field, bool required, const std::string& at) -> std::string {
    auto it = object.find(field);
    if (it == object.end() ? required : !it->is_string()) return fmt::format("'{}{}' is not a text", at, field);
    return {};
  };
  if (!clip.is_object()) return "is not an object";
  if (std::string p = text(clip, "name", true, ""); !p.empty()) return p;
  if (std::string p = text(clip, "wrap", false, ""); !p.empty()) return p;
  if (auto d = clip.find("duration"); d != clip.end() && !IsLevelNumber(*d))
    return "'duration' is not a number in range";
  if (auto tracks = clip.find("tracks"); tracks != clip.end()) {
    if (!tracks->is_array()) return "'tracks' is not a list";
    for (size_t i = 0; i < tracks->size(); ++i) {
      const json& track = (*tracks)[i];
      std::string at = fmt::format("tracks/{}/", i);
      if (!track.is_object()) return fmt::format("'tracks/{}' is not an object", i);
      for (const char* field : {"path", "interpolation"})
        if (std::string p = text(track, field, false, at); !p.empty()) return p;
      if (std::string p = text(track, "property", true, at); !p.empty()) return p;
      auto keys = track.find("keys");
      // Keys are required because ReadClip fetches them with at(), which throws when they are
      // missing. An empty list passes this test.
      if (keys == track.end() || !keys->is_array()) return "'" + at + "keys' is not a list";
      for (size_t k = 0; k < keys->size(); ++k) {
        const json& key = (*keys)[k];
        // A key is its time followed by the value's components, so an empty list has no time to
        // read and is refused. Whether the number of components suits the property is not looked
        // at here.
        bool numbers = key.is_array() && !key.empty();
        for (const json& v : key) numbers = numbers && IsLevelNumber(v);
        if (!numbers) return fmt::format("'{}keys/{}' is not a list of numbers in range", at, k);
      }
    }
  }
  if (auto events = clip.find("events"); events != clip.end()) {
    if (!events->is_array()) return "'events' is not a list";
    for (size_t i = 0; i < events->size(); ++i) {
      const json& event = (*events)[i];
      std::string at = fmt::format("events/{}/", i);
      if (!event.is_object()) return fmt::format("'events/{}' is not an object", i);
      if (auto t = event.find("time"); t != event.end() && !IsLevelNumber(*t))
        return "'" + at + "time' is not a number in range";
      if (auto e = event.find("end"); e != event.end() && !e->is_boolean())
        return "'" + at + "end' is not true or false";
      if (std::string p = text(event, "name", true, at); !p.empty()) return p;
    }
  }
  return {};
}

// Reads one clip description; throws json errors on a wrongly typed field (caught by the caller).
engine::AnimationClipDesc ReadClip(const json& j) {
  // Fields left out get defaults: a clip lasts 1, plays "once" and its tracks are "linear". Name,
  // property, keys and event names have no default and throw when absent.
  engine::AnimationClipDesc d;
  d.name = j.at("name").get<std::string>();
  d.duration = j.value("duration", 1.0f);
  d.wrap = j.value("wrap", std::string("once"));
  for (const json& t : j.value("tracks", json::array())) {
    engine::AnimationTrackDesc track;
    track.path = t.value("path", std::string());
    track.property = t.at("property").get<std::string>();
    track.interpolation = t.value("interpolation", std::string("linear"));
    for (const json& k : t.at("keys")) {
      engine::AnimationKeyDesc key;
      // The key [0.5, 1, 2, 3] becomes time 0.5 with the value {1, 2, 3}.
      key.time = k.at(0).get<float>();
      for (size_t i = 1; i < k.size(); ++i) key.value.push_back(k.at(i).get<float>());
      track.keys.push_back(std::move(key));
    }
    d.tracks.push_back(std::move(track));
  }
  for (const json& e : j.value("events", json::array())) {
    engine::AnimationEventDesc ev;
    ev.time = e.value("time", 0.0f);
    ev.end = e.value("end", false);
    ev.name = e.at("name").get<std::string>();
    d.events.push_back(std::move(ev));
  }
  return d;
}

}  // namespace

// All or nothing: one bad clip drops those already built. `error` is written without a null test,
// so the caller must pass a string, and json errors from a description that was not checked first
// pass through to the caller.
std::vector<std::shared_ptr<engine::AnimationClip>> BuildLevelAnimationClips(const json& animation, std::string* error) {
  std::vector<std::shared_ptr<engine::AnimationClip>> clips;
  for (const json& c : animation.at("clips")) {
    engine::AnimationClipDesc desc = ReadClip(c);
    for (const auto& ev : desc.events)
      if (!kLevelEvents.contains(ev.name)) {
        *error = "unknown animation event '" + ev.name + "'";
        return {};
      }
    // BindLevelEvent turns the event names into handlers; the loop above has already refused names
    // it doesn't know.
    auto clip = engine::BuildAnimationClip(desc, error, BindLevelEvent);
    if (!clip) return {};
    clips.push_back(std::move(clip));
  }
  return clips;
}


// Builds the whole list to get its first entry, so a fault in a later clip also gives null. The
// reason is dropped; CheckAnimation is the one that reports it.
std::shared_ptr<engine::AnimationClip> FirstClipOf(const nlohmann::json& animation) {
  if (!animation.is_object() || !animation.contains("clips")) return nullptr;
  std::string error;
  std::vector<std::shared_ptr<engine::AnimationClip>> clips = BuildLevelAnimationClips(animation, &error);
  return clips.empty() ? nullptr : clips.front();
}

// Goes from the outside in: field names, the clip list, the shape of each clip, then a trial build
// whose clips are thrown away, and last the flags.
std::string CheckAnimation(const nlohmann::json& animation) {
  if (!animation.is_object()) return "'animation' is not an object";
  for (auto it = animation.begin(); it != animation.end(); ++it)
    if (it.key() != "clips" && it.key() != "enabled" && it.key() != "playAutomatically" && it.key() != "physics")
      return "animation: unknown field '" + it.key() + "'";
  try {
    if (!animation.contains("clips") || !animation["clips"].is_array() || animation["clips"].empty())
      return "animation: 'clips' must list at least one clip";
    const json& clips = animation["clips"];
    // Clips are counted from 1 in the message but tracks and keys from 0, as in "animation: clip
    // 1: 'tracks/0/keys/2' is not a list of numbers in range".
    for (size_t i = 0; i < clips.size(); ++i)
      if (std::string problem = ClipShapeProblem(clips[i]); !problem.empty())
        return fmt::format("animation: clip {}: {}", i + 1, problem);
    std::string error;
    // An empty result can only mean a fault here, because an empty clip list was turned away
    // above.
    if (BuildLevelAnimationClips(animation, &error).empty()) return "animation: " + error;
    for (const char* flag : {"enabled", "playAutomatically", "physics"})
      if (animation.contains(flag) && !animation[flag].is_boolean()) return std::string("animation: '") + flag + "' is not true or false";
  } catch (const std::exception& e) {
    return std::string("animation: malformed: ") + e.what();
  }
  return {};
}

}  // namespace content
