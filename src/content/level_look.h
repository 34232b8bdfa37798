// The look of the level scenes: turns the visual hints of level objects (LevelVisual: a mesh kind,
// a colour, maybe a shared material's name) into renderers with procedural meshes and materials,
// sized from the object's collider or scale, and sets the scene's sky and light.
//
// Only renderers are added, on the objects themselves: no child objects, so the child indices the
// level rules address stay as the level file wrote them. Windowed runs call this whenever objects
// appear (the level is copied from its template a frame after the scene loads); headless runs never
// need it.
#pragma once

#include <string>
#include <string_view>

#include "platform/render.h"

namespace content {

// Dresses every loaded object with a visual hint and no renderer yet; returns how many.
int DressLevelVisuals();

// The shared material of that name (made on first use), for hints that name one.
engine::MaterialPtr SharedLevelMaterial(const std::string& name);

// Textures level data names (the building looks of ChangeEnviroment): "facade_snow",
// "facade_office", "facade_brick", "facade_concrete", "facade_shopfront", each also with "_night"
// (lights off, dusk). The texture is made at once and its picture painted when levels are dressed,
// so headless runs never pay for the pictures.
bool IsLevelTextureName(std::string_view name);
engine::TexturePtr SharedLevelTexture(const std::string& name);

}  // namespace content
