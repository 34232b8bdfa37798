/*
 * Swaps element 0 of the renderer's material list on trigger entry and exit, leaving the other
 * elements as captured.
 */
#include "level/FlyoverMaterials.h"

#include <algorithm>

void FlyoverMaterials::Start() { Capture(); }

bool FlyoverMaterials::Capture() {
  // Captures once only: a later capture could take the see-through road for the default one.
  if (!flyoverMaterials.empty()) return true;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer || renderer->sharedMaterials().empty()) return false;
  flyoverMaterials = renderer->sharedMaterials();
  defaultroad = flyoverMaterials[0];
  return true;
}

void FlyoverMaterials::ShowRoad(const engine::MaterialPtr& road) {
  if (!road || !Capture()) return;
  flyoverMaterials[0] = road;
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterials(flyoverMaterials);
}

void FlyoverMaterials::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  // Colliders that no longer exist are dropped, or the list might never empty and the road would
  // stay see-through.
  std::erase_if(inside_, [](const engine::Handle<engine::Collider>& c) { return !c; });
  engine::Handle<engine::Collider> h(&other);
  if (std::find(inside_.begin(), inside_.end(), h) == inside_.end()) inside_.push_back(h);
  ShowRoad(TransparentRoad);
}

void FlyoverMaterials::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  engine::Handle<engine::Collider> h(&other);
  // The road turns solid only when the last collider is out: with two inside, the first exit
  // changes nothing.
  std::erase_if(inside_, [&](const engine::Handle<engine::Collider>& c) { return !c || c == h; });
  if (inside_.empty()) ShowRoad(defaultroad);
}
