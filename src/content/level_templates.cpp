// Level templates from level descriptions: the hierarchy first, then the engine parts and the game
// components of every object, so references may point anywhere in it; activity last.
#include "content/level_templates.h"

#include "content/level_components.h"
#include "content/level_object_parts.h"

namespace content {

namespace {

engine::GameObject* ResolveBelow(engine::GameObject* root, std::string_view path) {
  engine::Transform* t = root->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

engine::GameObject* BuildHierarchy(const ObjectDesc& d, engine::Transform* parent, bool asTemplate,
                                   std::vector<std::pair<const ObjectDesc*, engine::ObjectHandle>>& made) {
  engine::GameObject* o = asTemplate && !parent ? engine::GameObject::CreateTemplate(d.name)
                                                : engine::GameObject::Create(d.name, parent);
  o->SetTag(d.tag);
  o->transform().SetLocalPosition(d.position);
  o->transform().SetLocalRotation(engine::EulerDegrees(d.rotation));
  o->transform().SetLocalScale(d.scale);
  made.push_back({&d, o->handle()});
  for (const ObjectDesc& c : d.children) BuildHierarchy(c, &o->transform(), asTemplate, made);
  return o;
}

}  // namespace

engine::GameObject* BuildObject(const ObjectDesc& desc, engine::Transform* parent, bool asTemplate,
                                const SceneObjects& sceneObjects) {
  std::vector<std::pair<const ObjectDesc*, engine::ObjectHandle>> made;
  engine::GameObject* root = BuildHierarchy(desc, parent, asTemplate, made);
  engine::ObjectHandle rootHandle = root->handle();
  ReferenceResolver resolve = [&](std::string_view ref) -> engine::GameObject* {
    if (ref.starts_with("scene:")) {
      auto it = sceneObjects.find(ref.substr(6));
      return it == sceneObjects.end() ? nullptr : it->second.get();
    }
    engine::GameObject* r = rootHandle.get();
    return r ? ResolveBelow(r, ref) : nullptr;
  };
  // Parts and components after the whole hierarchy exists, so references may point anywhere in it.
  for (auto& [d, h] : made) {
    engine::GameObject* o = h.get();
    if (!o) continue;
    AttachObjectParts(*o, *d);
    for (const ComponentDesc& c : d->components) FindLevelComponentKind(c.type)->attach(*o, c.params, resolve);
  }
  // Activity last: hidden objects still received their components.
  for (auto& [d, h] : made)
    if (engine::GameObject* o = h.get(); o && !d->active) o->SetActive(false);
  return rootHandle.get();
}

std::vector<engine::ObjectHandle> BuildLevelTemplates(const LevelFile& file, const SceneObjects& sceneObjects) {
  std::vector<engine::ObjectHandle> templates;
  templates.reserve(file.levels.size());
  for (const ObjectDesc& level : file.levels) templates.push_back(BuildObject(level, nullptr, true, sceneObjects)->handle());
  return templates;
}

}  // namespace content
