// The look of the level scenes: renderers with procedural meshes and materials for the visual
// descriptions of level objects (a mesh kind, a colour, maybe a shared material's name), sized
// from the object's collider or scale; the surroundings of a level; the scene's sky and light.
//
// Level objects get their renderers as they are built from the level file, templates included,
// so every copy of a template is dressed the moment it is made. Only renderers are added, on the
// objects themselves: no child objects, so the child indices the level rules address stay as the
// level file wrote them. Without drawing (engine::Drawing) the same renderers are made, without
// their painted pictures.
#pragma once

#include <string>
#include <string_view>

#include "content/level_file.h"
#include "platform/render.h"

namespace content {

// Gives a level object the renderer its visual description asks for.
void DressLevelObject(engine::GameObject& object, const VisualDesc& visual);

// The mesh name of the road pieces: the surroundings are laid round the ground-level ones, those
// whose top is below kGroundRoadTop.
inline constexpr const char* kRoadMesh = "road";
inline constexpr float kGroundRoadTop = 0.5f;
// The surroundings of a level whose ground roads span lo..hi, as scene objects under "Scenery";
// `buildingLook` (a level's ChangeEnviroment material), when given, dresses every building.
void BuildLevelScenery(engine::Vec3 lo, engine::Vec3 hi, const engine::MaterialPtr& buildingLook);

// The sky and light of a level scene for the stored mode, once the scene's light exists; with
// drawing on, also paints the textures level data names.
void SetLevelSceneLook();

// The shared material of that name (made on first use), for hints that name one.
engine::MaterialPtr SharedLevelMaterial(const std::string& name);

// Textures level data names (the building looks of ChangeEnviroment): "facade_snow",
// "facade_office", "facade_brick", "facade_concrete", "facade_shopfront", each also with "_night"
// (lights off, dusk). The texture is made at once and its picture painted with the level scene's
// look when drawing is on, so headless runs never pay for the pictures.
bool IsLevelTextureName(std::string_view name);
engine::TexturePtr SharedLevelTexture(const std::string& name);

}  // namespace content
