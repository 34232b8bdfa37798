/*
 * Makes a display car by copying the template's children that have a mesh somewhere below them,
 * stripping the colliders from the copies and handing the root to AddCarProperties.
 */
#include "content/display_car.h"

#include <string>

#include "content/car_visuals.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

engine::GameObject* BuildDisplayCar(const engine::GameObject* source, int car, engine::Transform& parent) {
  engine::GameObject* root = engine::GameObject::Create("Car" + std::to_string(car), &parent);
  // A null source gives the bare root, without parts or CarProperties.
  if (!source) return root;
  for (int i = 0; i < source->transform().childCount(); ++i) {
    engine::GameObject* part = source->transform().GetChild(i)->gameObject();
    if (!part->GetComponentInChildren<engine::MeshRenderer>(true)) continue;
    engine::GameObject* copy = engine::Instantiate(part, &root->transform());
    // Sets the pose again so the copy sits in the same place relative to the new root as the part
    // does in the template.
    copy->transform().SetLocalPosition(part->transform().localPosition());
    copy->transform().SetLocalRotation(part->transform().localRotation());
    for (engine::Collider* collider : copy->GetComponentsInChildren<engine::Collider>(true)) engine::Destroy(collider);
  }
  // Numbered by its place under the parent, as the garage's cars are.
  AddCarProperties(root, car, -1);
  return root;
}

}  // namespace content
