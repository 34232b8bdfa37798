/*
 * Turns the component descriptions in level data into components on level objects, by way of one
 * table with a row for each kind. A row pairs a check, which returns an empty string or the reason
 * for refusal, with an attach function that adds the component and fills its fields, and lists the
 * fields that refer to other objects. The check has to come first, because the attach functions
 * read values without testing their kind again. References go through the caller's resolver, while
 * materials and textures are fetched by name from the level's shared ones.
 */
#include "content/level_components.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/level_look.h"
#include "content/scene_references.h"
#include "level/ArrowMove.h"
#include "level/ChangeEnviroment.h"
#include "level/DeductionScript.h"
#include "level/Destroyer.h"
#include "level/FlyoverMaterials.h"
#include "level/IcePatch.h"
#include "level/LevelHint.h"
#include "level/LevelsObjects.h"
#include "level/Lifter.h"
#include "level/NoParking.h"
#include "level/OpenNextPoint.h"
#include "level/RotateBehaviour.h"
#include "level/SizeChanger.h"
#include "state/MyTime.h"

namespace content {

using nlohmann::json;

namespace {

// The kinds of value a field may have. Fraction includes both 0 and 1, PositiveNumber excludes 0,
// Text must not be empty, and Ref may be null to mean no object.
enum class Field { Number, PositiveNumber, Fraction, Bool, Vec2, Vec3, Text, TextList, Ref, RefList };

struct FieldSpec {
  std::string_view name;
  Field kind;
};

// The exact length matters: Vec and the TileOffset reader index the components with at(), which
// throws past the end.
bool IsVector(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const json& e : v)
    if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
  return true;
}

// Checks that only the listed fields occur and that each has its kind.
std::string CheckFields(const json& params, std::initializer_list<FieldSpec> allowed) {
  // Walks the fields that are present, so one that is absent is no fault here; a kind that needs a
  // field tests for it after this call.
  for (auto it = params.begin(); it != params.end(); ++it) {
    const FieldSpec* wanted = nullptr;
    for (const FieldSpec& s : allowed)
      if (s.name == it.key()) wanted = &s;
    if (!wanted) return "unknown field '" + it.key() + "'";
    const json& v = it.value();
    bool ok = true;
    switch (wanted->kind) {
      case Field::Number: ok = v.is_number() && std::isfinite(v.get<double>()); break;
      case Field::PositiveNumber: ok = v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0; break;
      case Field::Bool: ok = v.is_boolean(); break;
      // Needs no separate finiteness test, since NaN and infinity both fail this range.
      case Field::Fraction: ok = v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1; break;
      case Field::Vec2: ok = IsVector(v, 2); break;
      case Field::Vec3: ok = IsVector(v, 3); break;
      case Field::Text: ok = v.is_string() && !v.get<std::string>().empty(); break;
      case Field::TextList:
        ok = v.is_array();
        // The entries may be empty texts and so may the list; the caller sets tighter rules where
        // it needs them.
        for (const json& e : v) ok = ok && e.is_string();
        break;
      case Field::Ref: ok = v.is_string() || v.is_null(); break;
      case Field::RefList: ok = v.is_array(); break;
    }
    if (!ok) return "field '" + it.key() + "' has the wrong kind of value";
  }
  return {};
}

// An absent field gives the fallback, for which callers pass the component's own default.
engine::Vec3 Vec(const json& params, std::string_view field, engine::Vec3 fallback) {
  auto it = params.find(field);
  if (it == params.end()) return fallback;
  return {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>()};
}

// An absent or null field is a deliberate "none" and gives null quietly. A name that resolves to
// nothing also gives null, but leaves a warning in the log.
engine::ObjectHandle Ref(const json& params, std::string_view field, const ReferenceResolver& resolve) {
  auto it = params.find(field);
  if (it == params.end() || !it->is_string()) return nullptr;
  engine::GameObject* o = resolve(it->get<std::string>());
  if (!o) engine::log::Warning("level reference '{}' not found", it->get<std::string>());
  return o;
}

// Names that don't resolve are left out without a warning, so the list can be shorter than the
// data: three names with one unknown give two objects, and later ones move up a place.
std::vector<engine::ObjectHandle> RefList(const json& params, std::string_view field, const ReferenceResolver& resolve) {
  std::vector<engine::ObjectHandle> list;
  auto it = params.find(field);
  if (it == params.end()) return list;
  for (const json& e : *it)
    if (engine::GameObject* o = resolve(e.get<std::string>())) list.push_back(o);
  return list;
}

// The check for components without settings: an empty allowed list makes whatever field is given
// an unknown one.
std::string NoFields(const json& params) { return CheckFields(params, {}); }

std::string CheckChangeEnviroment(const json& p) {
  std::string reason = CheckFields(
      p, {{"BuildingRendrer", Field::Text}, {"BuildingTexrture", Field::TextList}, {"SceneLight", Field::Ref}});
  if (!reason.empty()) return reason;
  // The list is required even though CheckFields lets it be absent; the attach function reads it
  // with at(). With one texture there would be nothing besides the snow look.
  auto textures = p.find("BuildingTexrture");
  if (textures == p.end() || textures->size() < 2)
    return "'BuildingTexrture' needs the snow look and at least one more";
  for (const json& t : *textures)
    if (!IsLevelTextureName(t.get<std::string>())) return "no building texture '" + t.get<std::string>() + "'";
  return {};
}

void AttachChangeEnviroment(engine::GameObject& o, const json& p, const ReferenceResolver& resolve) {
  auto* c = o.AddComponent<ChangeEnviroment>();
  // The textures carry the whole look: the material stays white.
  c->BuildingRendrer = SharedLevelMaterial(p.value("BuildingRendrer", std::string("Buildings")));
  c->BuildingRendrer->color = {1, 1, 1, 1};
  for (const json& t : p.at("BuildingTexrture")) c->BuildingTexrture.push_back(SharedLevelTexture(t.get<std::string>()));
  // Leaving the field out picks the scene's own light, while an explicit null means no light,
  // because Ref returns null for it.
  c->SceneLight = p.contains("SceneLight") ? Ref(p, "SceneLight", resolve) : resolve(std::string("scene:") + kSceneLight);
}

void AttachFlyoverMaterials(engine::GameObject& o, const json& p, const ReferenceResolver&) {
  auto* c = o.AddComponent<FlyoverMaterials>();
  c->TransparentRoad = SharedLevelMaterial(p.value("TransparentRoad", std::string("TransparentRoad")));
  // Set on the material itself, so whatever else draws with it turns see-through too. Only the
  // alpha is replaced below; the colour stays.
  c->TransparentRoad->transparent = true;
  c->TransparentRoad->color.a = p.value("opacity", 0.35f);
}

void AttachArrowMove(engine::GameObject& o, const json& p, const ReferenceResolver&) {
  auto* c = o.AddComponent<ArrowMove>();
  // Relies on the kind's check, which refuses a description without this name.
  c->arrowMat = SharedLevelMaterial(p.at("arrowMat").get<std::string>());
  if (auto it = p.find("TileOffset"); it != p.end()) c->TileOffset = {it->at(0).get<float>(), it->at(1).get<float>()};
  // The component's own default is passed as the fallback, so it is stated in one place only.
  c->scrollSpeed = p.value("scrollSpeed", c->scrollSpeed);
}

// Built on the first call and kept until the program ends, which is why FindLevelComponentKind can
// hand out pointers into it. The array size is written out: a new row needs it raised, and a size
// too large leaves blank rows at the end.
const std::array<LevelComponentKind, 14>& Kinds() {
  static const std::array<LevelComponentKind, 14> kinds{{
      {"ChangeEnviroment", CheckChangeEnviroment, AttachChangeEnviroment, {"SceneLight"}},
      {"FlyoverMaterials",
       [](const json& p) { return CheckFields(p, {{"TransparentRoad", Field::Text}, {"opacity", Field::Fraction}}); },
       AttachFlyoverMaterials, {}},
      {"ArrowMove",
       [](const json& p) {
         std::string reason =
             CheckFields(p, {{"arrowMat", Field::Text}, {"TileOffset", Field::Vec2}, {"scrollSpeed", Field::Number}});
         if (reason.empty() && !p.contains("arrowMat")) reason = "'arrowMat' names the arrows' shared material";
         return reason;
       },
       AttachArrowMove, {}},
      {"MyTime", [](const json& p) { return CheckFields(p, {{"levelTime", Field::PositiveNumber}}); },
       [](engine::GameObject& o, const json& p, const ReferenceResolver&) {
         // A given time must be above 0, so 0 here means that the level data named none.
         o.AddComponent<MyTime>()->levelTime = p.value("levelTime", 0.0f);
       },
       {}},
      {"IcePatch", [](const json& p) { return CheckFields(p, {{"grip", Field::Fraction}}); },
       [](engine::GameObject& o, const json& p, const ReferenceResolver&) { o.AddComponent<IcePatch>()->grip = p.value("grip", 0.5f); },
       {}},
      {"LevelHint",
       [](const json& p) {
         std::string reason = CheckFields(p, {{"text", Field::Text}, {"seconds", Field::PositiveNumber}, {"delay", Field::Number}});
         // The order matters: value() throws on a wrongly typed field, so the text is read only
         // once CheckFields has found no fault.
         if (reason.empty() && p.value("text", std::string()).empty()) reason = "'text' is the hint to show";
         return reason;
       },
       [](engine::GameObject& o, const json& p, const ReferenceResolver&) {
         auto* hint = o.AddComponent<LevelHint>();
         hint->text = p.value("text", std::string());
         hint->seconds = p.value("seconds", hint->seconds);
         // The check accepts a negative delay, which is raised to 0 here: −2 shows the same as 0.
         hint->delay = std::max(0.0f, p.value("delay", 0.0f));
       },
       {}},
      {"NoParking", NoFields, [](engine::GameObject& o, const json&, const ReferenceResolver&) { o.AddComponent<NoParking>(); }, {}},
      {"OpenNextPoint", [](const json& p) { return CheckFields(p, {{"nextthing", Field::Ref}}); },
       [](engine::GameObject& o, const json& p, const ReferenceResolver& r) {
         o.AddComponent<OpenNextPoint>()->nextthing = Ref(p, "nextthing", r);
       },
       {"nextthing"}},
      {"Lifter", NoFields, [](engine::GameObject& o, const json&, const ReferenceResolver&) { o.AddComponent<Lifter>(); }, {}},
      {"RotateBehaviour",
       [](const json& p) { return CheckFields(p, {{"rotationAmount", Field::Vec3}, {"speed", Field::Number}}); },
       [](engine::GameObject& o, const json& p, const ReferenceResolver&) {
         auto* c = o.AddComponent<RotateBehaviour>();
         c->rotationAmount = Vec(p, "rotationAmount", c->rotationAmount);
         c->speed = p.value("speed", c->speed);
       },
       {}},
      {"SizeChanger", [](const json& p) { return CheckFields(p, {{"gesture", Field::Ref}}); },
       [](engine::GameObject& o, const json& p, const ReferenceResolver& r) {
         o.AddComponent<SizeChanger>()->gesture = Ref(p, "gesture", r);
       },
       {"gesture"}},
      {"Destroyer",
       [](const json& p) {
         std::string reason = CheckFields(
             p, {{"isDestructable", Field::Bool}, {"isfalseonly", Field::Bool}, {"DestroyAfter", Field::Number}});
         // 0 is accepted and is also what an absent field counts as.
         if (reason.empty() && p.value("DestroyAfter", 0.0) < 0) reason = "'DestroyAfter' is below 0";
         return reason;
       },
       [](engine::GameObject& o, const json& p, const ReferenceResolver&) {
         auto* c = o.AddComponent<Destroyer>();
         c->isDestructable = p.value("isDestructable", false);
         c->isfalseonly = p.value("isfalseonly", false);
         c->DestroyAfter = p.value("DestroyAfter", 0.0f);
       },
       {}},
      {"DeductionScript", NoFields,
       [](engine::GameObject& o, const json&, const ReferenceResolver&) { o.AddComponent<DeductionScript>(); }, {}},
      {"LevelsObjects",
       [](const json& p) {
         return CheckFields(p, {{"obstacles", Field::RefList},
                                {"doors", Field::RefList},
                                {"lifts", Field::RefList},
                                {"arrows", Field::RefList},
                                {"finishPoint", Field::Ref}});
       },
       [](engine::GameObject& o, const json& p, const ReferenceResolver& r) {
         // The reference fields read here are named again in the row's last entry, so a field
         // added to one belongs in the other and in the check.
         auto* c = o.AddComponent<LevelsObjects>();
         c->obstacles = RefList(p, "obstacles", r);
         c->doors = RefList(p, "doors", r);
         c->lifts = RefList(p, "lifts", r);
         c->arrows = RefList(p, "arrows", r);
         c->finishPoint = Ref(p, "finishPoint", r);
       },
       {"obstacles", "doors", "lifts", "arrows", "finishPoint"}},
  }};
  return kinds;
}

}  // namespace

// The name must match exactly, including case and the odd spellings in the table. Null means there
// is no such kind.
const LevelComponentKind* FindLevelComponentKind(std::string_view type) {
  for (const LevelComponentKind& k : Kinds())
    if (k.type == type) return &k;
  return nullptr;
}

}  // namespace content
