// Level files: one JSON file per level scene holding its 20 level layouts (format in
// assets/levels/README.md). Parse and check a file into descriptions: plain data, with no engine
// object made (content/level_templates.h builds the scene's level templates from them). A file
// that does not parse or breaks a structural rule is refused with the file, the level and the
// reason; nothing is built from it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/level_setting.h"
#include "platform/math.h"

namespace content {

struct ColliderDesc {
  std::string shape = "box";  // box, sphere, capsule, cylinder, mesh
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 size{1, 1, 1};  // box, mesh (the ground piece's extent)
  float radius = 0.5f;         // sphere, capsule, cylinder
  float height = 1.0f;         // capsule, cylinder
  bool trigger = false;
};

struct RigidbodyDesc {
  float mass = 1.0f;
  bool kinematic = false;
  bool useGravity = true;
  bool freezeRotation = false;
  std::string collisionDetection = "discrete";  // discrete, continuous, continuousDynamic, continuousSpeculative
};

// What the renderer should draw; kept as data until a renderer reads it.
struct VisualDesc {
  std::string mesh;      // box, cone, barrier, car, wall, bay, spot, road, plane, cylinder, arrow, sprite
  std::string material;  // a shared material's name, empty for an own material
  engine::Color color;
  bool hasColor = false;
};

struct AudioDesc {
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool enabled = true;
};

// The manoeuvres a level may be drawn as (its root's "kind"), from the plainest to the most involved.
inline constexpr std::array<std::string_view, 10> kLevelKinds = {
    "straight", "side_bay", "slalom", "reverse_bay", "angled", "two_stage", "parallel", "dead_end", "three_point",
    "upper_deck"};

// The meshes a visual may name (content/level_look.cpp draws each).
inline constexpr std::array<std::string_view, 16> kMeshKinds = {
    "box", "cylinder", "road", "plane", "wall", "cone", "barrier", "car", "bay", "spot", "arrow", "sprite",
    "lamp", "container", "tyres", "ice"};

// How far from the scene's origin a level may reach (every collider and visual, and wherever its
// animations may carry them): room for any parking lot, and a bound on what the planner's grids and
// the scenery around the ground take.
inline constexpr double kMaxLevelReach = 1000.0;  // m

struct ComponentDesc {
  std::string type;
  nlohmann::json params;  // the component's own fields, checked by its kind
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 rotation{0, 0, 0};  // Euler degrees
  engine::Vec3 scale{1, 1, 1};
  std::vector<ColliderDesc> colliders;
  std::optional<RigidbodyDesc> rigidbody;
  std::optional<VisualDesc> visual;
  std::optional<AudioDesc> audio;
  std::vector<ComponentDesc> components;
  nlohmann::json animation;  // null, or the animation player's description
  std::optional<LookDesc> look;  // level roots only
  std::string kind;              // level roots only: the manoeuvre the level asks for, one of kLevelKinds
  std::vector<ObjectDesc> children;

  bool HasComponent(std::string_view type) const;
  const ComponentDesc* FindComponent(std::string_view type) const;
};

struct LevelFile {
  std::string path;
  int scene = 0;                           // the scene the file was written for (informational)
  std::optional<ObjectDesc> secondpoint;   // the scene's second parking point, if the scene has one
  float tyreFriction = 1.0f;               // the road's grip for the player's tyres (below 1 on snow)
  std::vector<ObjectDesc> levels;          // exactly 20
  int onlyLevel = -1;                      // -1: every level read and checked; else only that one
                                           // (the others are left empty)
};

struct LevelFileError {
  std::string file;
  int level = -1;  // template index 0..19, or -1 for the file as a whole
  std::string reason;
  // "FILE: level N: REASON" (N counted from 1) or "FILE: REASON".
  std::string Text() const;
};

struct LevelFileResult {
  std::shared_ptr<const LevelFile> file;  // set when the file was accepted
  std::optional<LevelFileError> error;
};

// The scene rules a file is checked against (scene 9 needs time limits, scene 15 opponent starts).
struct SceneRules {
  bool needsTimeLimit = false;
  bool needsOpponentStart = false;
  static SceneRules ForScene(int buildIndex);
};

inline constexpr int kLevelsPerFile = 20;
inline constexpr size_t kMaxLevelFileBytes = 8u << 20;

// Parses and checks a level file's text.
LevelFileResult ParseLevelFile(std::string_view text, const std::string& path, const SceneRules& rules);
// Reads, parses and checks a file. Accepted files are kept by path and modification time, so a
// scene that is loaded again does not parse again.
LevelFileResult LoadLevelFile(const std::string& path, const SceneRules& rules);
// The same for the one level a scene plays (template index 0..19; any other reads the whole file):
// the file's own fields and that level are parsed and checked, the other levels only counted, their
// text passed over by strings and brackets. A file whose other levels are broken within (a bad
// value, a rule broken) still plays this level; one whose brackets or strings do not close, or that
// breaks in its own fields or in this level, is refused as the whole file's parse would refuse it.
// `levels check` and the test suite check every level of the shipped files.
LevelFileResult ParsePlayedLevel(std::string_view text, const std::string& path, const SceneRules& rules, int index);
LevelFileResult LoadPlayedLevel(const std::string& path, const SceneRules& rules, int index);

// Where the level files live ("assets/levels" under the asset root the app sets).
void SetAssetRoot(std::string root);
const std::string& AssetRoot();
std::string LevelFilePath(int buildIndex);

// A file that replaces the shipped level file of every level scene (designers and tests); empty
// restores the shipped files.
void SetLevelFileOverride(std::string path);
const std::string& LevelFileOverride();
// The file the level scene of this build index plays: the override when set, else the shipped one.
std::string LevelFileFor(int buildIndex);

}  // namespace content
