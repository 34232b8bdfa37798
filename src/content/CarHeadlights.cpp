/*
 * Build makes two child meshes laid out in the car's own frame, and LateUpdate then copies the
 * car's pose onto this object, so the mesh coordinates act as offsets from the car's origin. Build
 * has to be called once by whoever creates the component.
 */
#include "content/CarHeadlights.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/level_backdrops.h"
#include "content/mesh_kit.h"
#include "level/GameManager.h"
#include "platform/render.h"

void CarHeadlights::Build() {
  content::MeshKit beams, pool;
  // Frustums from the lamps forward and down to the road, faint and warm.
  for (float x : {-0.6f, 0.6f}) {
    engine::Mat4 t = glm::translate(engine::Mat4(1.0f), {x, 0.7f, 2.1f});
    t = glm::rotate(t, glm::radians(84.0f), engine::Vec3(1, 0, 0));
    beams.Add(*engine::meshes::Cone(0.12f, 1.6f, 9.0f, 14), t, {1.0f, 0.95f, 0.80f, 0.16f});
  }
  static const engine::MeshPtr disc = engine::meshes::Plane(1, 1);
  // The scale applies before the translation, so the pool's centre stays 8 units ahead however
  // large it is made. The 0.04 lift keeps it off the plane of the car's origin.
  pool.Add(*disc, glm::scale(glm::translate(engine::Mat4(1.0f), {0, 0.04f, 8.0f}), {7.5f, 1, 11.0f}), {1.0f, 0.93f, 0.75f, 0.75f});
  auto beamLook = engine::MakeMaterial("HeadlightBeam", {1, 1, 1, 1}, engine::Shading::Unlit);
  beamLook->transparent = true;
  beamLook->doubleSided = true;
  auto poolLook = engine::MakeMaterial("HeadlightPool", {1, 1, 1, 1}, engine::Shading::Unlit);
  poolLook->transparent = true;
  poolLook->mainTexture = content::LightPoolArt();
  auto add = [&](const char* name, engine::MeshPtr mesh, engine::MaterialPtr m) {
    auto* o = engine::GameObject::Create(name, &transform());
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::vector<engine::MaterialPtr>{std::move(m)})->castShadows = false;
  };
  add("Beams", beams.Take(), beamLook);
  add("Pool", pool.Take(), poolLook);
}

void CarHeadlights::LateUpdate() {
  GameManager* level = GameManager::gm.get();
  engine::GameObject* car = level ? level->Player.get() : nullptr;
  bool shown = car && car->activeInHierarchy();
  // Switches the children rather than this object, which would get no further LateUpdate once
  // inactive and could not show the lights again.
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject()->SetActive(shown);
  if (shown) transform().SetPositionAndRotation(car->transform().position(), car->transform().rotation());
}
