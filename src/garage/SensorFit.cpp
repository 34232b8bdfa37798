/*
 * On enable, takes the first active child of CarsParent, reads the mesh bounds of its "Body" and
 * moves the model's four parts to the edges of that box. If the car, body or mesh is absent, the
 * parts stay where they were.
 */
#include "garage/SensorFit.h"

#include "platform/render.h"
#include "platform/wiring.h"

void SensorFit::OnEnable() {
  engine::Transform* cars = CarsParent.get();
  if (!cars) return;
  engine::GameObject* shown = nullptr;
  for (int i = 0; i < cars->childCount() && !shown; ++i)
    if (cars->GetChild(i)->gameObject()->activeSelf()) shown = cars->GetChild(i)->gameObject();
  engine::Transform* bodyPart = shown ? shown->transform().Find("Body") : nullptr;
  auto* body = bodyPart ? bodyPart->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!body || !body->mesh) return;
  engine::Bounds b = body->mesh->bounds();
  // Mesh bounds are relative to Body, so its offset is added: max.z 2.0 with Body at z 0.1 puts
  // "Front" at 2.1.
  engine::Vec3 c = b.center() + bodyPart->localPosition();
  engine::Transform& self = transform();
  auto place = [&](const char* part, engine::Vec3 at) {
    if (engine::Transform* t = self.Find(part)) t->SetLocalPosition(at);
  };
  place("Front", {c.x, 0, b.max.z + bodyPart->localPosition().z});
  place("Rear", {c.x, 0, b.min.z + bodyPart->localPosition().z});
  place("Left", {b.min.x + bodyPart->localPosition().x, 0, c.z});
  place("Right", {b.max.x + bodyPart->localPosition().x, 0, c.z});
}

void SensorFit::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(CarsParent, "CarsParent");
}
