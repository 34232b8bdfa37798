// Level files: parsing and the structural check.
#include "content/level_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <fmt/ranges.h>

#include "content/level_animation.h"
#include "content/level_components.h"
#include "content/level_setting.h"
#include "content/scene_references.h"
#include "platform/files.h"

namespace content {

using nlohmann::json;

namespace {

// Thrown inside this file only: the first rule a file breaks.
struct Invalid {
  // Becomes the `reason` of a LevelFileError once ReadLevel or the callers of ReadFileFields catch
  // it. It holds the text alone; file and level are added there.
  std::string reason;
};

// The first broken rule unwinds the whole parse, so the code after a check may rely on that check
// having passed. Call it only below a handler for Invalid, which is not a std::exception.
[[noreturn]] void Refuse(std::string reason) { throw Invalid{std::move(reason)}; }

// The root counts as depth 0, so an object at depth 32 is accepted and one at 33 refused. This
// also bounds the recursion of the checks that walk the finished tree.
constexpr int kMaxDepth = 32;
// Used for MyTime's limit in CheckLevel. ReadFloat and ReadVec3 write the same bound as a literal,
// so change all three together.
constexpr double kMaxNumber = 1e6;  // the largest number a level file may hold
// Counts the level root as well: object 4000 is accepted, 4001 refused.
constexpr int kMaxObjectsPerLevel = 4000;

// A tag in this set demands a solid collider, one in the next set a trigger collider. Apart from
// "Untagged", LevelChecker refuses any tag found in neither, so a new tag must be entered in one
// of them.
const std::set<std::string, std::less<>> kSolidTags = {"Finish", "Finish2", "crash", "cars", "lift", "new_lifter"};
const std::set<std::string, std::less<>> kTriggerTags = {"ParkingPointFlip", "ParkinParentHide", "hurdl",
                                                         "checkpoint", "forbarrier", "anim"};
const std::set<std::string, std::less<>> kShapes = {"box", "sphere", "capsule", "cylinder", "mesh"};
const std::set<std::string, std::less<>> kDetectionModes = {"discrete", "continuous", "continuousDynamic",
                                                            "continuousSpeculative"};
// ParseObject refuses any other key, so a misspelt field is reported instead of being silently
// ignored. A new field needs an entry here besides the code that reads it.
const std::set<std::string, std::less<>> kObjectFields = {
    "name", "tag", "active", "position", "rotation", "scale", "colliders", "rigidbody",
    "visual", "audio", "components", "animation", "look", "kind", "children"};

// An empty path stands for the level root, which has no path of its own because references start
// below it.
std::string Where(const std::string& path) { return path.empty() ? std::string("level root") : "'" + path + "'"; }

// A missing field gives the fallback unchecked, while a field that is present must be a number; an
// explicit null is refused. The range is tested on the double, before narrowing to float.
float ReadFloat(const json& j, std::string_view field, float fallback, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Refuse(fmt::format("{}: '{}' is not a number", where, field));
  double v = it->get<double>();
  if (!std::isfinite(v) || std::abs(v) > 1e6) Refuse(fmt::format("{}: '{}' is out of range", where, field));
  return float(v);
}

bool ReadBool(const json& j, std::string_view field, bool fallback, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) Refuse(fmt::format("{}: '{}' is not true or false", where, field));
  return it->get<bool>();
}

std::string ReadString(const json& j, std::string_view field, std::string fallback, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Refuse(fmt::format("{}: '{}' is not a text", where, field));
  return it->get<std::string>();
}

// All three elements must pass or the whole object is refused; a vector is not filled in partly
// from the fallback.
engine::Vec3 ReadVec3(const json& j, std::string_view field, engine::Vec3 fallback, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) return fallback;
  if (!it->is_array() || it->size() != 3) Refuse(fmt::format("{}: '{}' is not three numbers", where, field));
  engine::Vec3 v;
  for (int i = 0; i < 3; ++i) {
    const json& e = (*it)[size_t(i)];
    if (!e.is_number()) Refuse(fmt::format("{}: '{}' is not three numbers", where, field));
    double d = e.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e6) Refuse(fmt::format("{}: '{}' is out of range", where, field));
    v[i] = float(d);
  }
  return v;
}

// Three numbers leave alpha at 1: [1, 0.5, 0] gives (1, 0.5, 0, 1).
engine::Color ReadColor(const json& j, const std::string& where) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Refuse(where + ": 'color' is not 3 or 4 numbers");
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) Refuse(where + ": 'color' is not 3 or 4 numbers");
    double d = j[i].get<double>();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(d >= 0 && d <= 1)) Refuse(where + ": 'color' channels lie outside 0..1");
    c[i] = float(d);
  }
  return {c[0], c[1], c[2], c[3]};
}

// Fields left out keep the values ColliderDesc starts with, except the shape, which falls back to
// a box, and the trigger flag, which falls back to false.
ColliderDesc ParseCollider(const json& j, const std::string& where) {
  if (!j.is_object()) Refuse(where + ": a collider is not an object");
  ColliderDesc c;
  c.shape = ReadString(j, "shape", "box", where);
  if (!kShapes.contains(c.shape)) Refuse(fmt::format("{}: unknown collider shape '{}'", where, c.shape));
  c.center = ReadVec3(j, "center", c.center, where);
  c.size = ReadVec3(j, "size", c.size, where);
  c.radius = ReadFloat(j, "radius", c.radius, where);
  c.height = ReadFloat(j, "height", c.height, where);
  c.trigger = ReadBool(j, "trigger", false, where);
  // All sizes are checked whatever the shape, so a box with a radius of 0 is refused as well. The
  // values are floats by now: a positive 1e-60 in the file has rounded to 0 and fails here.
  if (c.size.x <= 0 || c.size.y <= 0 || c.size.z <= 0 || c.radius <= 0 || c.height <= 0)
    Refuse(where + ": a collider has a size that is not positive");
  return c;
}

// Each field left out keeps RigidbodyDesc's own starting value. That value runs through the same
// checks as one from the file, so the default detection mode has to be in kDetectionModes.
RigidbodyDesc ParseRigidbody(const json& j, const std::string& where) {
  if (!j.is_object()) Refuse(where + ": 'rigidbody' is not an object");
  RigidbodyDesc r;
  r.mass = ReadFloat(j, "mass", r.mass, where);
  if (r.mass <= 0) Refuse(where + ": 'mass' is not positive");
  r.kinematic = ReadBool(j, "kinematic", r.kinematic, where);
  r.useGravity = ReadBool(j, "gravity", r.useGravity, where);
  r.freezeRotation = ReadBool(j, "freezeRotation", r.freezeRotation, where);
  r.collisionDetection = ReadString(j, "collisionDetection", r.collisionDetection, where);
  if (!kDetectionModes.contains(r.collisionDetection))
    Refuse(fmt::format("{}: unknown collision detection '{}'", where, r.collisionDetection));
  return r;
}

// Only the presence of a mesh name is required here. Whether the name is a known kind is decided
// later, in LevelChecker::Visit.
VisualDesc ParseVisual(const json& j, const std::string& where) {
  if (!j.is_object()) Refuse(where + ": 'visual' is not an object");
  VisualDesc v;
  v.mesh = ReadString(j, "mesh", "", where);
  if (v.mesh.empty()) Refuse(where + ": 'visual' has no mesh");
  v.material = ReadString(j, "material", "", where);
  if (auto it = j.find("color"); it != j.end()) {
    v.color = ReadColor(*it, where);
    // Tells a color given in the file from the starting value of `color`, even when the two are
    // equal.
    v.hasColor = true;
  }
  return v;
}

AudioDesc ParseAudio(const json& j, const std::string& where) {
  if (!j.is_object()) Refuse(where + ": 'audio' is not an object");
  AudioDesc a;
  a.clip = ReadString(j, "clip", "", where);
  if (a.clip.empty()) Refuse(where + ": 'audio' has no clip");
  a.volume = ReadFloat(j, "volume", a.volume, where);
  if (a.volume < 0 || a.volume > 1) Refuse(where + ": 'volume' lies outside 0..1");
  a.loop = ReadBool(j, "loop", a.loop, where);
  a.enabled = ReadBool(j, "enabled", a.enabled, where);
  return a;
}

// Both fields are optional, and an empty text counts as not given. A name that is given must be
// one that ParseSetting or ParseDayTime accepts.
LookDesc ParseLook(const json& j, const std::string& where) {
  if (!j.is_object()) Refuse(where + ": 'look' is not an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "setting" && it.key() != "time") Refuse(fmt::format("{}: look: unknown field '{}'", where, it.key()));
  LookDesc look;
  look.setting = ReadString(j, "setting", "", where);
  look.time = ReadString(j, "time", "", where);
  if (!look.setting.empty() && !ParseSetting(look.setting))
    Refuse(fmt::format("{}: look: no setting '{}' (one of {})", where, look.setting, SettingNames()));
  if (!look.time.empty() && !ParseDayTime(look.time))
    Refuse(fmt::format("{}: look: no time of day '{}' (one of {})", where, look.time, DayTimeNames()));
  return look;
}

// Builds one object and, by recursion, everything below it. `count` is shared by the whole tree,
// while `depth` grows by one per generation. Children keep their order from the file, which
// matters because the level rules address several of them by index.
ObjectDesc ParseObject(const json& j, const std::string& parentPath, int depth, int& count) {
  // Both limits are tested before anything is read, so an oversized tree stops at the first object
  // beyond them.
  if (depth > kMaxDepth) Refuse(fmt::format("objects are nested deeper than {}", kMaxDepth));
  if (++count > kMaxObjectsPerLevel) Refuse(fmt::format("more than {} objects", kMaxObjectsPerLevel));
  if (!j.is_object()) Refuse(Where(parentPath) + ": a child is not an object");
  ObjectDesc o;
  // Until the name is known, a refusal can only point at the parent; `where` takes over once the
  // path can be built.
  o.name = ReadString(j, "name", "", Where(parentPath));
  if (o.name.empty()) Refuse(Where(parentPath) + ": an object has no name");
  // The slash separates the steps of a reference path, so FindByPath could not reach a child with
  // a slash in its name.
  if (o.name.find('/') != std::string::npos) Refuse(fmt::format("'{}': a name may not hold '/'", o.name));
  // The root's own name is left out of paths, as references are relative to it. A root "Yard" with
  // a child "Ramp" that holds "Board" gives "", "Ramp" and "Ramp/Board".
  std::string path = depth == 0 ? std::string() : (parentPath.empty() ? o.name : parentPath + "/" + o.name);
  std::string where = depth == 0 ? "level root '" + o.name + "'" : Where(path);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kObjectFields.contains(it.key())) Refuse(fmt::format("{}: unknown field '{}'", where, it.key()));
  o.tag = ReadString(j, "tag", o.tag, where);
  o.active = ReadBool(j, "active", o.active, where);
  o.position = ReadVec3(j, "position", o.position, where);
  o.rotation = ReadVec3(j, "rotation", o.rotation, where);
  o.scale = ReadVec3(j, "scale", o.scale, where);
  // Only 0 is refused. A negative scale passes, and ReachCheck takes its absolute value.
  if (o.scale.x == 0 || o.scale.y == 0 || o.scale.z == 0) Refuse(where + ": a scale of 0");
  if (auto it = j.find("colliders"); it != j.end()) {
    if (!it->is_array()) Refuse(where + ": 'colliders' is not a list");
    for (const json& c : *it) o.colliders.push_back(ParseCollider(c, where));
  }
  if (auto it = j.find("rigidbody"); it != j.end()) o.rigidbody = ParseRigidbody(*it, where);
  if (auto it = j.find("visual"); it != j.end()) o.visual = ParseVisual(*it, where);
  if (auto it = j.find("audio"); it != j.end()) o.audio = ParseAudio(*it, where);
  // Depth 0 is the root of whatever tree is being parsed, so the file's "secondpoint" object may
  // carry a look and a kind as well.
  if (auto it = j.find("look"); it != j.end()) {
    if (depth != 0) Refuse(where + ": 'look' belongs on the level root");
    o.look = ParseLook(*it, where);
  }
  if (auto it = j.find("kind"); it != j.end()) {
    if (depth != 0) Refuse(where + ": 'kind' belongs on the level root");
    o.kind = ReadString(j, "kind", "", where);
    if (std::find(kLevelKinds.begin(), kLevelKinds.end(), o.kind) == kLevelKinds.end())
      Refuse(fmt::format("{}: no level kind '{}' (one of {})", where, o.kind, fmt::join(kLevelKinds, ", ")));
  }
  if (auto it = j.find("animation"); it != j.end()) {
    if (!it->is_object()) Refuse(where + ": 'animation' is not an object");
    // CheckAnimation returns an empty text when the description is fine. The JSON is then kept as
    // it stands, and later checks use is_null() to tell whether an object is animated.
    if (std::string reason = CheckAnimation(*it); !reason.empty()) Refuse(where + ": " + reason);
    o.animation = *it;
  }
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) Refuse(where + ": 'components' is not a list");
    for (const json& c : *it) {
      // The order of the tests matters: reading a missing key through a const json is undefined in
      // nlohmann, so contains() must come before c["type"].
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        Refuse(where + ": a component has no type");
      ComponentDesc d;
      d.type = c["type"].get<std::string>();
      const LevelComponentKind* kind = FindLevelComponentKind(d.type);
      if (!kind) Refuse(fmt::format("{}: unknown component '{}'", where, d.type));
      d.params = c;
      // The name is already in `d.type`; taking it out leaves the kind's check with the
      // component's own fields only.
      d.params.erase("type");
      if (std::string reason = kind->check(d.params); !reason.empty())
        Refuse(fmt::format("{}: {}: {}", where, d.type, reason));
      // Checks only the form of a reference: absent, null, a text or a list of texts. Whether the
      // target exists has to wait until the whole tree is built, because a path may point at an
      // object further on in the file; LevelChecker::CheckComponent does that.
      for (const std::string& field : kind->references) {
        auto ref = d.params.find(field);
        if (ref == d.params.end() || ref->is_null() || ref->is_string()) continue;
        // A value that is not a list starts as false and stays false, whatever the loop visits. An
        // empty list is accepted.
        bool allTexts = ref->is_array();
        for (const json& e : *ref) allTexts = allTexts && e.is_string();
        if (!allTexts) Refuse(fmt::format("{}: {}.{} is not a reference", where, d.type, field));
      }
      o.components.push_back(std::move(d));
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) Refuse(where + ": 'children' is not a list");
    // The same `count` goes to each child, so the object limit applies to the whole tree and not
    // to each branch.
    for (const json& c : *it) o.children.push_back(ParseObject(c, path, depth + 1, count));
  }
  return o;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Structural rules of one level

bool HasCollider(const ObjectDesc& o, bool trigger) {
  // Looks for one collider whose flag equals `trigger`. An object with one solid and one trigger
  // collider therefore satisfies both questions.
  for (const ColliderDesc& c : o.colliders)
    if (c.trigger == trigger) return true;
  return false;
}

// Walks down one name at a time and returns null when a step finds no child. An empty path gives
// the root itself. Among siblings with the same name the first is taken and there is no way back:
// if only the second "A" holds "B", then "A/B" is not found.
const ObjectDesc* FindByPath(const ObjectDesc& root, std::string_view path) {
  const ObjectDesc* at = &root;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const ObjectDesc* next = nullptr;
    for (const ObjectDesc& c : at->children)
      if (c.name == part) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    // After the last name the rest becomes empty, which ends the loop. For "Ramp/Board" the first
    // pass leaves "Board", the second leaves nothing.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

// Applies the rules that need the finished tree: tags against colliders, the layout around special
// objects, and references. One Visit from the root covers everything and fills `spots` and
// `firstPoints`, so CheckLevel reads these two only afterwards.
struct LevelChecker {
  // Kept because references are looked up from the level root, whichever object holds them. The
  // tree must outlive the checker and stay unchanged while it runs.
  const ObjectDesc& root;
  int spots = 0;

  // `chain` holds the ancestors of `o`, the level root first.
  void Visit(const ObjectDesc& o, std::vector<const ObjectDesc*>& chain) {
    const std::string where = "'" + o.name + "'";
    // An empty chain means that `o` is the root and has no parent. With exactly one ancestor, that
    // ancestor is the root, so `o` lies directly below it.
    const ObjectDesc* parent = chain.empty() ? nullptr : chain.back();
    bool parentIsRoot = chain.size() == 1;
    if (o.tag != "Untagged" && !kSolidTags.contains(o.tag) && !kTriggerTags.contains(o.tag))
      Refuse(fmt::format("{}: unknown tag '{}'", where, o.tag));
    if (kSolidTags.contains(o.tag) && !HasCollider(o, false))
      Refuse(fmt::format("{}: tag '{}' needs a solid collider", where, o.tag));
    if (kTriggerTags.contains(o.tag) && !HasCollider(o, true))
      Refuse(fmt::format("{}: tag '{}' needs a trigger collider", where, o.tag));
    if ((o.tag == "crash" || o.tag == "cars") && !o.visual)
      Refuse(fmt::format("{}: a '{}' object needs a visual (the hit look goes on it)", where, o.tag));

    if (o.tag == "Finish" || o.tag == "Finish2") CheckSpot(o, parent, parentIsRoot);
    if (o.HasComponent("OpenNextPoint")) ++firstPoints;
    if (o.tag == "ParkingPointFlip" || o.tag == "ParkinParentHide" || o.tag == "forbarrier") {
      if (!parent || parentIsRoot) Refuse(fmt::format("{}: a '{}' trigger needs a parent below the level root", where, o.tag));
      if (o.tag == "forbarrier" && parent->children.empty()) Refuse(where + ": the barrier (child 0 of its parent) is missing");
    }
    // The animation may sit on the platform or on any ancestor, the level root included.
    if (o.tag == "lift" || o.tag == "new_lifter") {
      if (!parent) Refuse(fmt::format("{}: a '{}' platform needs a parent", where, o.tag));
      // Three children are the least at which index 2 exists; the platform itself is one of those
      // counted.
      if (o.tag == "new_lifter" && parent->children.size() < 3) Refuse(where + ": a 'new_lifter' parent needs a child 2 to carry the car");
      bool animated = !o.animation.is_null();
      for (const ObjectDesc* a : chain) animated = animated || !a->animation.is_null();
      if (!animated) Refuse(where + ": a lift needs an animation on itself or a parent");
      bool boxed = false;
      // Both conditions must hold for the same collider. A trigger box beside a solid sphere does
      // not count.
      for (const ColliderDesc& c : o.colliders) boxed = boxed || (c.shape == "box" && !c.trigger);
      if (!boxed) Refuse(where + ": a lift platform needs a solid box collider");
    }
    // Runs for each component of the object; the references among its fields are resolved against
    // the whole level there.
    for (const ComponentDesc& c : o.components) CheckComponent(o, c, where);
    // The clock reads the level root's own MyTime only.
    if (!chain.empty() && o.HasComponent("MyTime")) Refuse(where + ": MyTime belongs on the level root");
    if (o.visual && std::find(kMeshKinds.begin(), kMeshKinds.end(), o.visual->mesh) == kMeshKinds.end())
      Refuse(fmt::format("{}: unknown mesh '{}'", where, o.visual->mesh));

    // `o` is on the chain only while its children are visited, so siblings see the same ancestors.
    // If a check throws, the chain is left as it is; it is local to CheckLevel and goes away with
    // it.
    chain.push_back(&o);
    for (const ObjectDesc& child : o.children) Visit(child, chain);
    chain.pop_back();
  }

  int firstPoints = 0;  // first points of two-point missions (OpenNextPoint)

  // `o` is the tagged object and `spotRoot` its parent. The layout below the spot root is fixed by
  // child index, not by name, so reordering children in a level file can break a spot that was
  // accepted before.
  void CheckSpot(const ObjectDesc& o, const ObjectDesc* spotRoot, bool parentIsRoot) {
    ++spots;
    const std::string where = "'" + o.name + "'";
    if (!spotRoot || parentIsRoot) Refuse(where + ": a parking spot needs its own spot root below the level root");
    // Must come before `children[1]` is taken below.
    if (spotRoot->children.size() < 2) Refuse(where + ": the spot root needs child 0 (turned) and child 1 (guides)");
    const ObjectDesc& guides = spotRoot->children[1];
    // The count of groups is tested first; the || then keeps `children[0]` and `children[1]` from
    // being read when they do not exist.
    if (guides.children.size() < 2 || guides.children[0].children.size() < 2 || guides.children[1].children.size() < 2)
      Refuse(where + ": child 1 of the spot root needs two guide groups of at least two children");
    // Asked only of a spot root with exactly five children.
    if (spotRoot->children.size() == 5 && spotRoot->children[4].animation.is_null())
      Refuse(where + ": child 4 of the spot root (the status sprite) needs its animation");
  }

  // Makes sure that each object reference of a component leads somewhere, then applies the extra
  // needs of two component kinds. The kind is not null here, as ParseObject has refused unknown
  // types.
  void CheckComponent(const ObjectDesc& o, const ComponentDesc& c, const std::string& where) {
    const LevelComponentKind* kind = FindLevelComponentKind(c.type);
    for (const std::string& field : kind->references) {
      auto it = c.params.find(field);
      if (it == c.params.end() || it->is_null()) continue;
      // One text and a list of texts are brought to the same form, so a single loop resolves both.
      // ParseObject has already made sure that list elements are texts.
      std::vector<std::string> refs;
      if (it->is_string()) refs.push_back(it->get<std::string>());
      if (it->is_array())
        for (const json& e : *it) refs.push_back(e.get<std::string>());
      for (const std::string& ref : refs) {
        // The prefix is six characters long: "scene:Gate" is looked up as "Gate" among the scene's
        // reference names. Anything without the prefix is a path below the level root.
        if (ref.starts_with("scene:")) {
          if (!IsSceneReferenceName(std::string_view(ref).substr(6)))
            Refuse(fmt::format("{}: {}.{}: no scene object '{}'", where, c.type, field, ref));
        } else if (!FindByPath(root, ref)) {
          Refuse(fmt::format("{}: {}.{}: no object '{}' in the level", where, c.type, field, ref));
        }
      }
    }
    if (c.type == "IcePatch" && !HasCollider(o, true)) Refuse(where + ": IcePatch needs a trigger collider");
    if (c.type == "FlyoverMaterials" && (!HasCollider(o, true) || !o.visual))
      Refuse(where + ": FlyoverMaterials needs a trigger collider and a visual");
  }
};

// How far a level reaches: every collider and visual, wherever its animations may carry it, measured
// from the scene's origin. The bound is simple and generous: distances add along the hierarchy, each
// scaled by the largest scale above it; an animated object may move anything below it by its
// largest key; a turn never takes a point further from its parent's origin.
class ReachCheck {
 public:
  // `parentOrigin` bounds how far the parent's origin may lie from the scene's, `parentScale` is
  // the scale gathered above, and `carried` is how far the ancestors' tracks may move this object.
  // With parentOrigin 10, parentScale 2, a position of length 5, carried 1 and an own travel of 3,
  // the origin reaches at most 10 + 2 * (5 + 1 + 3) = 28.
  void Visit(const ObjectDesc& o, double parentOrigin, double parentScale, double carried) {
    const std::string where = "'" + o.name + "'";
    Travel travel = TravelOf(o.animation);
    double origin = parentOrigin + parentScale * (Length(o.position) + carried + travel.self);
    double scale = parentScale * MaxAbs(o.scale) * travel.scale;
    Check(origin, where, "its position");
    for (size_t i = 0; i < o.colliders.size(); ++i) {
      const ColliderDesc& c = o.colliders[i];
      // Half the diagonal covers a box whichever way it is turned: size (2, 3, 6) has length 7 and
      // gives 3.5. The other shapes use radius plus half the height, so radius 1 and height 4 give
      // 3; for a sphere the height is simply added slack.
      double extent = c.shape == "box" || c.shape == "mesh" ? Length(c.size) / 2 : c.radius + c.height / 2;
      Check(origin + scale * (Length(c.center) + extent), where, fmt::format("collider {}", i));
    }
    // Visuals are unit meshes sized by the object's scale, or by its collider (checked above).
    if (o.visual) Check(origin + scale, where, "its visual");
    // The travel of tracks aimed below this object is added for its descendants only. It is passed
    // on unscaled, since a position key is in the units of the moved object's own parent, and each
    // Visit applies that scale.
    for (const ObjectDesc& child : o.children) Visit(child, origin, scale, carried + travel.children);
  }

 private:
  struct Travel {
    double self = 0;      // how far a track may move the animated object itself, in its parent's units
    double children = 0;  // how far tracks may move objects below it, in its own units
    double scale = 1;     // how much a scale track may enlarge it
  };

  // The products are formed in double, so coordinates near the file's limit of 1e6 lose no range
  // when squared.
  static double Length(engine::Vec3 v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }
  static double MaxAbs(engine::Vec3 v) { return std::max({std::abs(double(v.x)), std::abs(double(v.y)), std::abs(double(v.z))}); }

  // The animation's description was checked when parsed: clips, tracks and keys of numbers.
  static Travel TravelOf(const json& animation) {
    // Takes the largest key over all clips and tracks, not a sum. Without an animation the result
    // is no travel and a scale factor of 1.
    Travel t;
    if (!animation.is_object() || !animation.contains("clips") || !animation["clips"].is_array()) return t;
    for (const json& clip : animation["clips"]) {
      if (!clip.is_object() || !clip.contains("tracks")) continue;
      for (const json& track : clip["tracks"]) {
        std::string property = track.value("property", "");
        // A track without a path moves the animated object itself; one with a path moves something
        // below it.
        bool self = track.value("path", "").empty();
        for (const json& key : track.value("keys", json::array())) {
          if (!key.is_array() || key.size() < 4) continue;
          // Element 0 of a key is not part of the vector; the three numbers after it are. A
          // position key [t, 3, 4, 0] thus counts as a travel of 5.
          engine::Vec3 v{key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
          // The conditional picks one of the two fields as the target of the assignment, so a
          // track raises either `self` or `children`, not both.
          if (property == "localPosition") (self ? t.self : t.children) = std::max(self ? t.self : t.children, Length(v));
          if (property == "localScale") t.scale = std::max(t.scale, MaxAbs(v));
        }
      }
    }
    return t;
  }

  static void Check(double reach, const std::string& where, std::string_view what) {
    // A reach exactly equal to the limit is still accepted.
    if (reach > kMaxLevelReach)
      Refuse(fmt::format("{}: {} reaches {:.0f} m from the scene's origin; a level lies within {:.0f} m of it", where,
                         what, reach, kMaxLevelReach));
  }
};

bool HoldsSpot(const ObjectDesc& o) {
  // Tests the object itself before its descendants, so a tagged root counts. The search stops at
  // the first spot found.
  if (o.tag == "Finish" || o.tag == "Finish2") return true;
  return std::any_of(o.children.begin(), o.children.end(), HoldsSpot);
}

// `secondSpot`: the file's second point holds a spot, so a two-point mission may end there.
void CheckLevel(const ObjectDesc& root, const SceneRules& rules, bool secondSpot) {
  // The rules of a whole level, with the cheap ones on the root first. The first one broken
  // throws, so the order here decides which reason is reported. The start points are bound to
  // child indices 0 and 1, and a right name at another index does not help.
  if (root.children.empty() || root.children[0].name != "StartPoint")
    Refuse("child 0 must be the start point 'StartPoint'");
  if (rules.needsOpponentStart && (root.children.size() < 2 || root.children[1].name != "OpponentStart"))
    Refuse("child 1 must be the opponent's start point 'OpponentStart'");
  if (rules.needsTimeLimit) {
    const ComponentDesc* time = root.FindComponent("MyTime");
    if (!time) Refuse("the level root needs MyTime with its time limit");
    // A missing levelTime reads as 0 and is refused like one that was given as 0.
    if (time->params.value("levelTime", 0.0) <= 0) Refuse("MyTime.levelTime must be above 0");
  }
  // Applies to any level that has MyTime, also where the scene does not require one. The lower
  // bound is tested as a float, so 1e-60, which rounds to 0, is refused although the double is
  // above 0.
  if (const ComponentDesc* time = root.FindComponent("MyTime")) {
    double limit = time->params.value("levelTime", 0.0);
    if (!(float(limit) > 0 && limit <= kMaxNumber)) Refuse("MyTime.levelTime must be above 0 and at most 1,000,000");
  }
  // The level root starts at the scene's origin with scale 1 and nothing carrying it.
  ReachCheck().Visit(root, 0, 1, 0);
  LevelChecker checker{root};
  std::vector<const ObjectDesc*> chain;
  // The root's own tag and components are checked like any object's, with no parent.
  checker.Visit(root, chain);
  // A level without a spot passes only if it holds an OpenNextPoint and the file's second point
  // has a spot. With spots 0, secondSpot true and firstPoints 1 it is accepted; with firstPoints 0
  // it is refused.
  if (checker.spots == 0 && !(secondSpot && checker.firstPoints > 0))
    Refuse("no parking spot (an object tagged 'Finish' or 'Finish2')");
}

// A failed result has an error and no file. `level` counts from 0; -1 means that the failure
// concerns the file as a whole.
LevelFileResult Fail(const std::string& path, int level, std::string reason) {
  LevelFileResult r;
  r.error = LevelFileError{path, level, std::move(reason)};
  return r;
}

// Follows a parse as far as it gets, to say where a text stops being usable JSON: the level (the
// index under "levels") and the field path inside it. Run only once a parse has failed.
class JsonErrorLocator {
 public:
  using json_t = nlohmann::json;

  // From here to parse_error stand the callbacks nlohmann's sax_parse calls as it reads. Returning
  // true lets it go on; what matters for the location is only that a value ended, a container
  // opened or closed, or a key was read.
  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(json_t::number_integer_t) { return Value(); }
  bool number_unsigned(json_t::number_unsigned_t) { return Value(); }
  bool number_float(json_t::number_float_t, const json_t::string_t&) { return Value(); }
  bool string(json_t::string_t&) { return Value(); }
  bool binary(json_t::binary_t&) { return Value(); }
  bool start_object(size_t) { return Push(false); }
  bool start_array(size_t) { return Push(true); }
  bool end_object() { return Pop(); }
  bool end_array() { return Pop(); }
  bool key(json_t::string_t& k) {
    // Beyond kKept the current object has no frame of its own, and back() would be an outer one
    // whose key must stay as it is.
    if (depth_ <= kKept) frames_.back().key = k;
    return true;
  }
  bool parse_error(size_t byte, const std::string& lastToken, const nlohmann::detail::exception& e) {
    byte_ = byte;
    token_ = lastToken;
    overflow_ = e.id == 406;  // a number too large for a double
    // The library's own words without its prefix ("[json.exception...] parse error at line 1, column 5: ").
    std::string_view what = e.what();
    // The wanted text follows the first ": " after ", column ". If the message has no such part,
    // the offending token is reported instead.
    size_t column = what.find(", column ");
    size_t colon = column == std::string_view::npos ? column : what.find(": ", column);
    detail_ = colon == std::string_view::npos ? "unexpected '" + lastToken + "'" : std::string(what.substr(colon + 2));
    return false;
  }

  // The level the failure lies in (-1: outside the levels), and the reason naming the field.
  std::pair<int, std::string> Describe(std::string_view text) const {
    // Turns the open frames into a position. If the text breaks at the name of the second child of
    // the third level, the frames read "levels", 2, "children", 1, "name": the level is 2 and the
    // field "children/1/name".
    size_t shown = std::min(depth_, kKept);
    // The outermost frame must be the object whose current key is "levels", and the next one the
    // list below it; its index is then the level.
    bool inLevels = shown >= 2 && frames_[1].array && frames_[0].key == "levels";
    int level = inLevels ? int(frames_[1].index) : -1;
    std::string field;
    for (size_t i = inLevels ? 2 : 0; i < shown; ++i) {
      const Frame& f = frames_[i];
      std::string part = f.array ? std::to_string(f.index) : f.key;
      // An object whose first key has not been read yet has nothing to name.
      if (part.empty()) continue;
      field += (field.empty() ? "" : "/") + part;
    }
    if (depth_ > kKept) field += "/...";
    auto [line, column] = LineAndColumn(text, byte_);
    std::string at = fmt::format("line {}, column {}", line, column);
    if (!field.empty()) at += fmt::format(", in '{}'", field);
    if (overflow_) return {level, fmt::format("the number {} is out of range at {}", token_, at)};
    return {level, fmt::format("not valid JSON at {}: {}", at, detail_)};
  }

 private:
  struct Frame {
    bool array = false;
    size_t index = 0;  // arrays: the element being read
    std::string key;   // objects: the key being read
  };
  // `frames_` holds the smaller of depth_ and kKept entries. Push and Pop keep it so, and the
  // other methods rely on it when they use back().
  static constexpr size_t kKept = 64;  // deeper frames are counted, not kept

  // Called after each finished value. Only a list counts its elements; in an object the key stays,
  // so an error just behind a value still names that value's field.
  bool Value() {
    if (depth_ > 0 && depth_ <= kKept && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Push(bool array) {
    // The depth is raised first: container 64 still gets a frame, container 65 is only counted.
    if (++depth_ <= kKept) frames_.push_back({array, 0, {}});
    return true;
  }
  bool Pop() {
    // Compares the depth before the decrement, so closing container 65 leaves the frames alone and
    // closing container 64 removes its own. The closed container then counts as a finished value
    // of the one around it.
    if (depth_-- <= kKept) frames_.pop_back();
    return Value();
  }
  static std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t byte) {
    // Keeps the loop inside the text when the reported position lies beyond its end.
    byte = std::min(byte, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < byte; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    // nlohmann counts the byte after the offending token; the column is of the token's end.
    return {line, byte - lineStart};
  }

  std::vector<Frame> frames_;
  size_t depth_ = 0;
  size_t byte_ = 0;
  std::string token_;
  std::string detail_;
  bool overflow_ = false;
};

LevelFileResult FailToParse(std::string_view text, const std::string& path) {
  JsonErrorLocator locator;
  // Reads the text a second time, now only to follow the position. The returned flag is not
  // needed, since the locator has recorded the failure itself.
  nlohmann::json::sax_parse(text, &locator);
  auto [level, reason] = locator.Describe(text);
  return Fail(path, level, std::move(reason));
}

// A whole number that fits an int.
bool IsInt(const json& j) {
  // A number written with a fraction, such as 1.0, is stored as a float and is refused. Unsigned
  // values are compared on their own because the largest of them do not fit int64_t; 3000000000 is
  // refused as above the int range.
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
  int64_t v = j.get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Public

bool ObjectDesc::HasComponent(std::string_view type) const { return FindComponent(type) != nullptr; }

// Gives the first component of that type, or null. The pointer leads into `components` and is good
// only until that list changes.
const ComponentDesc* ObjectDesc::FindComponent(std::string_view type) const {
  for (const ComponentDesc& c : components)
    if (c.type == type) return &c;
  return nullptr;
}

std::string LevelFileError::Text() const {
  if (level < 0) return fmt::format("{}: {}", file, reason);
  // Levels are stored from 0 and shown from 1, so index 2 reads "level 3".
  return fmt::format("{}: level {}: {}", file, level + 1, reason);
}

// The two build indices each switch on one rule of CheckLevel; any other index gets neither.
SceneRules SceneRules::ForScene(int buildIndex) {
  SceneRules r;
  r.needsTimeLimit = buildIndex == 9;
  r.needsOpponentStart = buildIndex == 15;
  return r;
}

namespace {

// The file's own fields (all but its levels); throws Invalid.
void ReadFileFields(const json& doc, LevelFile& file) {
  // Format and version come first, so a file of another kind is refused for that and not for some
  // later field. Both ways of parsing a file call this before reading a level.
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || *format != "curbside-levels")
    Refuse("'format' must be \"curbside-levels\"");
  auto version = doc.find("version");
  // IsInt guards the get<int>(): a text "1" or a fraction 1.0 is refused without being converted.
  if (version == doc.end() || !IsInt(*version) || version->get<int>() != 1) Refuse("'version' must be 1");
  if (auto it = doc.find("scene"); it != doc.end()) {
    if (!IsInt(*it)) Refuse("'scene' is not a whole number");
    file.scene = it->get<int>();
  }
  if (auto it = doc.find("tyreFriction"); it != doc.end()) {
    if (!it->is_number() || !(it->get<double>() > 0.0 && it->get<double>() <= 2.0))
      Refuse("'tyreFriction' must be a number above 0 and at most 2");
    file.tyreFriction = it->get<float>();
  }
  // As the game holds it: a grip so small that it rounds to 0 would leave the car without any.
  if (!(file.tyreFriction > 0)) Refuse("'tyreFriction' must be a number above 0 and at most 2");
  // Gets ParseObject's checks with an object count of its own; CheckLevel runs on levels only. It
  // has to be read before the levels, because ReadLevel asks whether it holds a spot.
  if (auto it = doc.find("secondpoint"); it != doc.end()) {
    int count = 0;
    file.secondpoint = ParseObject(*it, "", 0, count);
  }
}

// Level `i` of the file, parsed and checked; the refusal names the level.
std::optional<LevelFileError> ReadLevel(const json& level, int i, const std::string& path, const SceneRules& rules,
                                        LevelFile& file) {
  // Broken rules arrive as Invalid. The second handler turns exceptions from the libraries, such
  // as a JSON value of an unexpected type, into a refusal of this level as well.
  try {
    int count = 0;
    ObjectDesc root = ParseObject(level, "", 0, count);
    CheckLevel(root, rules, file.secondpoint && HoldsSpot(*file.secondpoint));
    // Stored only after all checks have passed. The caller must have sized `file.levels`
    // beforehand.
    file.levels[size_t(i)] = std::move(root);
  } catch (const Invalid& e) {
    return LevelFileError{path, i, e.reason};
  } catch (const std::exception& e) {
    return LevelFileError{path, i, std::string("malformed: ") + e.what()};
  }
  return std::nullopt;
}

// Where the file's top-level values lie in its text, found without reading them: the scanner knows
// strings and brackets only. It gives up (false) on anything it does not follow, and the caller
// then reads the whole file, whose parse gives the proper refusal.
struct FileSpans {
  // The views point into the scanned text, so that text must stay alive and unchanged as long as
  // the spans are used.
  std::map<std::string, std::string_view, std::less<>> fields;  // a repeated key: the last one
  std::vector<std::string_view> levels;                          // the elements of "levels"
  bool levelsIsArray = false;
};

class SpanScanner {
 public:
  // Scans from the start of the text and keeps its place in `at_`, so use one scanner for one
  // Scan.
  explicit SpanScanner(std::string_view text) : text_(text) {}

  // Each pass of the loop starts at a key's opening quote and ends behind a comma or the closing
  // brace. A comma before the closing brace makes Key() fail, which sends the text to the full
  // parse.
  bool Scan(FileSpans& out) {
    SkipSpace();
    if (!Eat('{')) return false;
    SkipSpace();
    if (Eat('}')) return AtEnd();
    for (;;) {
      std::string key;
      if (!Key(key)) return false;
      SkipSpace();
      if (!Eat(':')) return false;
      SkipSpace();
      size_t begin = at_;
      // Only this list is split into its elements; any other value is taken as one piece.
      if (key == "levels" && Peek() == '[') {
        // A repeated "levels" replaces the earlier one, as a full parse would do; the elements
        // gathered before must go.
        out.levels.clear();
        out.levelsIsArray = true;
        if (!Elements(out.levels)) return false;
      } else {
        if (key == "levels") out.levelsIsArray = false;
        if (!Value()) return false;
      }
      // The span of a number or a word may include blanks before the next delimiter, which the
      // JSON parser skips.
      out.fields[key] = text_.substr(begin, at_ - begin);
      SkipSpace();
      if (Eat('}')) return AtEnd();
      if (!Eat(',')) return false;
      SkipSpace();
    }
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Eat(char c) {
    // Peek() gives a zero byte at the end of the text, so the position is tested as well to tell
    // the end from a real zero byte.
    if (Peek() != c || at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }
  // A key without escapes (a key with any is left to the full parse).
  bool Key(std::string& key) {
    if (!Eat('"')) return false;
    size_t begin = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      // The cast matters where char is signed: bytes of non-ASCII letters would be negative there
      // and count as control characters.
      if (text_[at_] == '\\' || uint8_t(text_[at_]) < 0x20) return false;
      ++at_;
    }
    if (at_ >= text_.size()) return false;
    key.assign(text_.substr(begin, at_ - begin));
    ++at_;
    return true;
  }
  bool String() {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      // Skips the escaped character, so a quote behind a backslash does not end the string. After
      // a final backslash `at_` ends up past the text; the loop then stops and the scan fails.
      if (c == '\\') ++at_;
    }
    return false;
  }
  // Any value: strings and brackets are followed; anything else runs to the next delimiter.
  bool Value() {
    // Brackets are counted without matching their kinds, and an empty value passes too. That is
    // enough here, because spans that get used go through json::parse, which refuses such text.
    size_t depth = 0;
    for (;;) {
      if (at_ >= text_.size()) return false;
      char c = text_[at_];
      if (c == '"') {
        if (!String()) return false;
      } else if (c == '[' || c == '{') {
        ++depth;
        ++at_;
      } else if (c == ']' || c == '}') {
        // At depth 0 a closing bracket belongs to the surrounding container. It ends the value and
        // is left for the caller to eat, like the comma below.
        if (depth == 0) return true;
        --depth;
        ++at_;
      } else if (c == ',' && depth == 0) {
        return true;
      } else {
        ++at_;
      }
      // A string or a bracketed value ends at its own last character. Numbers and words have no
      // such end and run on to a delimiter.
      if (depth == 0 && (c == '"' || c == ']' || c == '}')) return true;
    }
  }
  // Gathers one span per element, in order, so the position in `out` is the level's index.
  bool Elements(std::vector<std::string_view>& out) {
    ++at_;  // the opening bracket
    SkipSpace();
    if (Eat(']')) return true;
    for (;;) {
      size_t begin = at_;
      if (!Value()) return false;
      size_t end = at_;
      while (end > begin && (text_[end - 1] == ' ' || text_[end - 1] == '\t' || text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
      out.push_back(text_.substr(begin, end - begin));
      SkipSpace();
      if (Eat(']')) return true;
      if (!Eat(',')) return false;
      SkipSpace();
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

// Checks from the outside in: size, syntax, the file's own fields, the number of levels, then each
// level in order. The first refusal is returned without a file, so a caller gets either a fully
// checked file or an error.
LevelFileResult ParseLevelFile(std::string_view text, const std::string& path, const SceneRules& rules) {
  if (text.size() > kMaxLevelFileBytes) return Fail(path, -1, "the file is larger than 8 MiB");
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception&) {
    // Syntax errors and numbers beyond a double's range alike.
    return FailToParse(text, path);
  }
  if (!doc.is_object()) return Fail(path, -1, "the file is not a JSON object");
  auto file = std::make_shared<LevelFile>();
  file->path = path;
  try {
    ReadFileFields(doc, *file);
  } catch (const Invalid& e) {
    return Fail(path, -1, e.reason);
  }
  auto levels = doc.find("levels");
  if (levels == doc.end() || !levels->is_array()) return Fail(path, -1, "no 'levels' list");
  if (levels->size() != size_t(kLevelsPerFile))
    return Fail(path, -1, fmt::format("{} levels instead of {}", levels->size(), kLevelsPerFile));
  // ReadLevel stores by index, so the slots must exist before the loop.
  file->levels.resize(size_t(kLevelsPerFile));
  for (int i = 0; i < kLevelsPerFile; ++i)
    if (auto error = ReadLevel((*levels)[size_t(i)], i, path, rules, *file)) return {nullptr, std::move(error)};
  LevelFileResult r;
  r.file = std::move(file);
  return r;
}

// Parses the file's own fields and one level, and only steps over the text of the others; their
// contents are not checked. Whatever the scanner cannot follow goes to ParseLevelFile, so syntax
// errors are located in one place.
LevelFileResult ParsePlayedLevel(std::string_view text, const std::string& path, const SceneRules& rules, int index) {
  if (index < 0 || index >= kLevelsPerFile || text.size() > kMaxLevelFileBytes) return ParseLevelFile(text, path, rules);
  FileSpans spans;
  if (!SpanScanner(text).Scan(spans)) return ParseLevelFile(text, path, rules);
  auto file = std::make_shared<LevelFile>();
  file->path = path;
  // Marks the result as partial. LoadFile reads this mark before it serves a cached file for
  // another index.
  file->onlyLevel = index;
  // The fields are gathered in an object of their own, so that ReadFileFields works on it just as
  // on a whole document.
  json head = json::object(), played;
  try {
    for (const auto& [key, value] : spans.fields)
      if (key != "levels") head[key] = json::parse(value);
    // With a missing list or a wrong number of levels `played` stays null. The refusal comes
    // further down, after the file's own fields, in the same order as in ParseLevelFile.
    if (spans.levelsIsArray && spans.levels.size() == size_t(kLevelsPerFile)) played = json::parse(spans.levels[size_t(index)]);
  } catch (const json::exception&) {
    return ParseLevelFile(text, path, rules);  // not JSON after all: the whole parse says where
  }
  try {
    ReadFileFields(head, *file);
  } catch (const Invalid& e) {
    return Fail(path, -1, e.reason);
  }
  if (!spans.levelsIsArray) return Fail(path, -1, "no 'levels' list");
  if (spans.levels.size() != size_t(kLevelsPerFile))
    return Fail(path, -1, fmt::format("{} levels instead of {}", spans.levels.size(), kLevelsPerFile));
  // Sized in full so that a level keeps its index; the other slots stay as default objects.
  file->levels.resize(size_t(kLevelsPerFile));
  if (auto error = ReadLevel(played, index, path, rules, *file)) return {nullptr, std::move(error)};
  LevelFileResult r;
  r.file = std::move(file);
  return r;
}

namespace {

// Reads a file and parses all of it (index -1) or its level `index` only. Accepted files are kept by
// path and modification time; a whole file also serves any one of its levels.
LevelFileResult LoadFile(const std::string& path, const SceneRules& rules, int index) {
  // The rules are stored too, because a file accepted without a time limit or an opponent's start
  // may be refused for a scene that needs them.
  struct Cached {
    std::filesystem::file_time_type stamp;
    uintmax_t size;
    bool timeLimit, opponent;
    std::shared_ptr<const LevelFile> file;
  };
  // Guards `cache` only. It is not held while a file is read and parsed, so two threads may load
  // the same path at once; the later one's entry stays.
  static std::mutex mutex;
  static std::map<std::string, Cached, std::less<>> cache;

  std::error_code ec;
  // Anything but a regular file is refused by the reader with what it is (a named pipe would block).
  if (!std::filesystem::is_regular_file(path, ec))
    return Fail(path, -1, "cannot be read: " + engine::ReadRegularFile(path, 0).reason);
  // Time and size are taken before the text is read. If the file is changed in between, the entry
  // carries the old values and the next load, seeing a difference, reads it again.
  auto stamp = std::filesystem::last_write_time(path, ec);
  // Skipped after an error, as a successful call would clear `ec` and hide the first failure.
  uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (ec) return Fail(path, -1, "cannot be read: " + ec.message());
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    // A whole file (onlyLevel below 0) answers any request. A partial one answers only for its own
    // level, so a request for the whole file, index -1, misses it.
    if (it != cache.end() && it->second.stamp == stamp && it->second.size == size &&
        it->second.timeLimit == rules.needsTimeLimit && it->second.opponent == rules.needsOpponentStart &&
        (it->second.file->onlyLevel < 0 || it->second.file->onlyLevel == index))
      return {it->second.file, std::nullopt};
  }
  // Refuses by the size on disk before reading; the reader gets the same limit in case the file
  // has grown since.
  if (size > kMaxLevelFileBytes) return Fail(path, -1, "the file is larger than 8 MiB");
  engine::FileText text = engine::ReadRegularFile(path, kMaxLevelFileBytes);
  if (!text.text) return Fail(path, -1, "cannot be read: " + text.reason);
  LevelFileResult r = index < 0 ? ParseLevelFile(*text.text, path, rules) : ParsePlayedLevel(*text.text, path, rules, index);
  // Failures are not kept, so a refused file is read again on the next call. There is one entry
  // per path: loading another single level replaces the one before.
  if (r.file) {
    std::lock_guard lock(mutex);
    cache[path] = {stamp, size, rules.needsTimeLimit, rules.needsOpponentStart, r.file};
  }
  return r;
}

}  // namespace

LevelFileResult LoadLevelFile(const std::string& path, const SceneRules& rules) { return LoadFile(path, rules, -1); }

LevelFileResult LoadPlayedLevel(const std::string& path, const SceneRules& rules, int index) {
  return LoadFile(path, rules, index);
}

namespace {
std::string g_assetRoot = "assets";
// Empty means that no override is set.
std::string g_override;
}  // namespace

void SetAssetRoot(std::string root) { g_assetRoot = std::move(root); }
const std::string& AssetRoot() { return g_assetRoot; }

// The index is padded to two digits: with the starting asset root, index 9 gives
// "assets/levels/scene_09.json".
std::string LevelFilePath(int buildIndex) { return fmt::format("{}/levels/scene_{:02}.json", g_assetRoot, buildIndex); }

// The path replaces the file of every scene, whatever its build index; passing an empty text
// returns to the files below the asset root.
void SetLevelFileOverride(std::string path) { g_override = std::move(path); }
const std::string& LevelFileOverride() { return g_override; }

std::string LevelFileFor(int buildIndex) { return g_override.empty() ? LevelFilePath(buildIndex) : g_override; }

}  // namespace content
