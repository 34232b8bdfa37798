/*
 * Attaches to a level object the parts its description lists, with colliders before the visual
 * because the renderer takes its size from them. Animation data takes two passes: CheckAnimation
 * reports the first problem as text, and AttachObjectParts builds the clips again for the object.
 * Both use BuildClips, which reads each clip, refuses event names outside a fixed set and binds
 * the rest to level components. AttachObjectParts does not pass errors on, so its animation data
 * is expected to have gone through CheckAnimation before.
 */
#include "content/level_object_parts.h"

#include <cmath>
#include <memory>
#include <set>

#include "content/level_look.h"
#include "level/Colliding.h"
#include "level/DeductionScript.h"
#include "level/Lifter.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace content {

namespace {

// Any other text, including an empty or misspelt one, gives discrete detection.
engine::CollisionDetectionMode DetectionMode(const std::string& name) {
  if (name == "continuous") return engine::CollisionDetectionMode::Continuous;
  if (name == "continuousDynamic") return engine::CollisionDetectionMode::ContinuousDynamic;
  if (name == "continuousSpeculative") return engine::CollisionDetectionMode::ContinuousSpeculative;
  return engine::CollisionDetectionMode::Discrete;
}

// The ground pieces' mesh: the triangles of a box of that size around `center`, shared by every
// collider of the same extent.
std::shared_ptr<const engine::TriangleMesh> BoxMesh(engine::Vec3 center, engine::Vec3 size) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  engine::Vec3 h = size * 0.5f;
  // The bits of i choose the corner: bit 0 is +x, bit 1 is +y and bit 2 is +z, so corner 5 is +x,
  // -y, +z. The index list below relies on this numbering.
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back(center + engine::Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Two triangles per face, wound outwards.
  mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return mesh;
}

// A shape name that matches none of the tests ends up as a box. The trigger flag is common to all
// shapes and is applied at the end through the base pointer.
void AddCollider(engine::GameObject& o, const ColliderDesc& d) {
  engine::Collider* c = nullptr;
  if (d.shape == "sphere") {
    auto* s = o.AddComponent<engine::SphereCollider>();
    s->SetCenter(d.center);
    s->SetRadius(d.radius);
    c = s;
  } else if (d.shape == "capsule" || d.shape == "cylinder") {
    bool capsule = d.shape == "capsule";
    engine::AxialCollider* s = capsule ? static_cast<engine::AxialCollider*>(o.AddComponent<engine::CapsuleCollider>())
                                       : o.AddComponent<engine::CylinderCollider>();
    s->SetCenter(d.center);
    s->SetRadius(d.radius);
    // With a radius of 0.5 and a height of 0.6 a capsule gets a height of 1, just enough for its
    // two caps. A cylinder takes the height as given.
    s->SetHeight(capsule ? std::max(d.height, 2 * d.radius) : d.height);  // a capsule holds its caps
    c = s;
  } else if (d.shape == "mesh") {
    auto* s = o.AddComponent<engine::MeshCollider>();
    s->SetMesh(BoxMesh(d.center, d.size));
    c = s;
  } else {
    auto* s = o.AddComponent<engine::BoxCollider>();
    s->SetCenter(d.center);
    s->SetSize(d.size);
    c = s;
  }
  c->SetIsTrigger(d.trigger);
}

}  // namespace

bool IsSceneReferenceName(std::string_view name) { return name == kSceneLight; }

namespace {

using nlohmann::json;

// Level animations call the operations of the level's own components by name.
engine::AnimationEventHandler BindLevelEvent(std::string_view name) {
  if (name == "lifter_stop" || name == "lifter_move") {
    bool stop = name == "lifter_stop";
    // The component is looked up when the event fires and not when it is bound, so the handler
    // holds no pointer to an object. If there is no Lifter, nothing happens.
    return [stop](engine::GameObject& o) {
      if (auto* lifter = o.GetComponentInParent<Lifter>()) stop ? lifter->lifter_stop() : lifter->lifter_move();
    };
  }
  if (name == "deductionanimobjectoff")
    return [](engine::GameObject& o) {
      if (auto* popup = o.GetComponent<DeductionScript>()) popup->deductionanimobjectoff();
    };
  if (name == "RotateEffect")
    return [](engine::GameObject&) {
      // This event goes to the one current Colliding instance whatever object plays the clip, and
      // does nothing while there is none.
      if (Colliding* car = Colliding::instance.get()) car->RotateEffect();
    };
  // An empty handler means the name is unknown. BuildClips refuses such names beforehand through
  // kLevelEvents.
  return {};
}

// Has to list the same names as BindLevelEvent: a new event needs an entry here as well as a
// branch there.
const std::set<std::string, std::less<>> kLevelEvents = {"lifter_stop", "lifter_move", "deductionanimobjectoff",
                                                         "RotateEffect"};

// A number that a float holds, in the range level data may use.
bool IsLevelNumber(const json& v) {
  // The type test comes first because get would throw on a text. 1e300 is finite as a double but
  // would overflow a float; the limit of 1e6 turns it away.
  return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= 1e6;
}

// The first field of a clip description that ReadClip could not read, by its path in the clip
// ("'tracks/0/keys/2' is not a list of numbers"); empty when every field has its kind.
std::string ClipShapeProblem(const json& clip) {
  // Checks one text field and returns an empty string when it is fine. A missing field is a
  // problem only if required, and then gives the same message as one of the wrong type.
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
      if (keys == track.end() || !keys->is_array()) return "'" + at + "keys' is not a list";
      for (size_t k = 0; k < keys->size(); ++k) {
        const json& key = (*keys)[k];
        // A key is a list of the time followed by its values. It may not be empty, because
        // ReadClip reads element 0 without asking; how many values a property needs is not checked
        // here.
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
  // Fields left out get defaults: a duration of 1, wrap "once", linear interpolation, and time 0
  // for an event. A missing name, property or key list throws instead.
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
      key.time = k.at(0).get<float>();
      // The values start at index 1: [0.5, 1, 2, 3] becomes time 0.5 with the values 1, 2, 3.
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

// All or nothing: one bad clip discards those already built and returns an empty list, with the
// reason in `error`. Wrongly typed JSON throws instead.
std::vector<std::shared_ptr<engine::AnimationClip>> BuildClips(const json& animation, std::string* error) {
  std::vector<std::shared_ptr<engine::AnimationClip>> clips;
  for (const json& c : animation.at("clips")) {
    engine::AnimationClipDesc desc = ReadClip(c);
    // Event names are tested before the clip is built, so the message can name the unknown event.
    for (const auto& ev : desc.events)
      if (!kLevelEvents.contains(ev.name)) {
        *error = "unknown animation event '" + ev.name + "'";
        return {};
      }
    auto clip = engine::BuildAnimationClip(desc, error, BindLevelEvent);
    if (!clip) return {};
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace

std::shared_ptr<engine::AnimationClip> FirstClipOf(const nlohmann::json& animation) {
  if (!animation.is_object() || !animation.contains("clips")) return nullptr;
  std::string error;
  // Every clip is built even though only the first is returned, so a fault in a later clip also
  // gives null. The error text is dropped.
  std::vector<std::shared_ptr<engine::AnimationClip>> clips = BuildClips(animation, &error);
  return clips.empty() ? nullptr : clips.front();
}

std::string CheckAnimation(const nlohmann::json& animation) {
  if (!animation.is_object()) return "'animation' is not an object";
  // Unknown fields are refused so that a misspelt flag is reported and does not quietly fall back
  // to its default.
  for (auto it = animation.begin(); it != animation.end(); ++it)
    if (it.key() != "clips" && it.key() != "enabled" && it.key() != "playAutomatically" && it.key() != "physics")
      return "animation: unknown field '" + it.key() + "'";
  try {
    // The order of the tests matters: reading a missing key with [] on a const json is undefined,
    // so contains has to come first.
    if (!animation.contains("clips") || !animation["clips"].is_array() || animation["clips"].empty())
      return "animation: 'clips' must list at least one clip";
    const json& clips = animation["clips"];
    for (size_t i = 0; i < clips.size(); ++i)
      if (std::string problem = ClipShapeProblem(clips[i]); !problem.empty())
        return fmt::format("animation: clip {}: {}", i + 1, problem);
    std::string error;
    // The list is known to hold at least one clip by now, so an empty result can only mean that
    // building failed.
    if (BuildClips(animation, &error).empty()) return "animation: " + error;
    // AttachObjectParts reads these flags as booleans, and a value of another type would throw
    // there.
    for (const char* flag : {"enabled", "playAutomatically", "physics"})
      if (animation.contains(flag) && !animation[flag].is_boolean()) return std::string("animation: '") + flag + "' is not true or false";
  } catch (const std::exception& e) {
    return std::string("animation: malformed: ") + e.what();
  }
  return {};
}

// Parts missing from the description are skipped, so an object may end up with none. Calling this
// twice on one object would add its parts twice.
void AttachObjectParts(engine::GameObject& object, const ObjectDesc& desc) {
  for (const ColliderDesc& c : desc.colliders) AddCollider(object, c);
  if (desc.rigidbody) {
    auto* body = object.AddComponent<engine::Rigidbody>();
    body->SetMass(desc.rigidbody->mass);
    body->SetIsKinematic(desc.rigidbody->kinematic);
    body->SetUseGravity(desc.rigidbody->useGravity);
    body->SetCollisionDetectionMode(DetectionMode(desc.rigidbody->collisionDetection));
    if (desc.rigidbody->freezeRotation) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  }
  // After the colliders: the renderer takes its size from them.
  if (desc.visual) DressLevelObject(object, *desc.visual);
  if (desc.audio) {
    auto* source = object.AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(desc.audio->clip);
    source->volume = desc.audio->volume;
    source->loop = desc.audio->loop;
    // Enabling comes after the clip, volume and loop flag are set, so the source does not become
    // active half configured.
    source->SetEnabled(desc.audio->enabled);
  }
  // A null value means that the description has no animation, and no player is added.
  if (!desc.animation.is_null()) {
    std::string error;
    auto* player = object.AddComponent<engine::Animation>();
    for (auto& clip : BuildClips(desc.animation, &error)) player->AddClip(std::move(clip));
    player->playAutomatically = desc.animation.value("playAutomatically", true);
    // The player keeps its default update mode unless the description asks for physics.
    if (desc.animation.value("physics", false)) player->updateMode = engine::AnimationUpdateMode::AnimatePhysics;
    // Applied last, once the clips and play settings are in place; without the flag the player is
    // enabled.
    player->SetEnabled(desc.animation.value("enabled", true));
  }
}

}  // namespace content
