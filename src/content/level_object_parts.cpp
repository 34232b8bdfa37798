/*
 * Builds the engine side of one level object from its description. AttachObjectParts is the way
 * in: it adds the colliders, then the rigid body, the visual, the sound and the animation,
 * skipping whatever the description leaves out. The helpers above it translate shape and detection
 * names into engine types, and a name they do not know falls back to a default rather than
 * failing.
 */
#include "content/level_object_parts.h"

#include <cmath>
#include <memory>
#include <set>

#include "content/level_animation.h"
#include "content/level_look.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace content {

namespace {

// Matching is exact and case-sensitive, so an empty or misspelt name gives Discrete.
engine::CollisionDetectionMode DetectionMode(const std::string& name) {
  if (name == "continuous") return engine::CollisionDetectionMode::Continuous;
  if (name == "continuousDynamic") return engine::CollisionDetectionMode::ContinuousDynamic;
  if (name == "continuousSpeculative") return engine::CollisionDetectionMode::ContinuousSpeculative;
  return engine::CollisionDetectionMode::Discrete;
}

// The ground pieces' mesh: the triangles of a box of that size around `center`, shared by every
// collider of the same extent.
std::shared_ptr<const engine::TriangleMesh> BoxMesh(engine::Vec3 center, engine::Vec3 size) {
  // The bits of i choose the corner: bit 0 the x side, bit 1 y, bit 2 z. Corner 5 (binary 101) is
  // thus +x, -y, +z. The index list below depends on this numbering.
  auto mesh = std::make_shared<engine::TriangleMesh>();
  engine::Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back(center + engine::Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Two triangles per face, wound outwards.
  mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return mesh;
}

void AddCollider(engine::GameObject& o, const ColliderDesc& d) {
  engine::Collider* c = nullptr;
  if (d.shape == "sphere") {
    auto* s = o.AddComponent<engine::SphereCollider>();
    s->SetCenter(d.center);
    s->SetRadius(d.radius);
    c = s;
  } else if (d.shape == "capsule" || d.shape == "cylinder") {
    bool capsule = d.shape == "capsule";
    engine::AxialCollider* s = capsule ? static_cast<engine::AxialCollider*>(o.AddComponent<engine::CapsuleCollider>())
                                       : o.AddComponent<engine::CylinderCollider>();
    s->SetCenter(d.center);
    s->SetRadius(d.radius);
    // For example, radius 0.5 with height 0.6 gives a capsule 1.0 high, while a cylinder keeps
    // 0.6.
    s->SetHeight(capsule ? std::max(d.height, 2 * d.radius) : d.height);  // a capsule holds its caps
    c = s;
  } else if (d.shape == "mesh") {
    auto* s = o.AddComponent<engine::MeshCollider>();
    s->SetMesh(BoxMesh(d.center, d.size));
    c = s;
  } else {
    // Any other shape name, including an empty one, ends up here as a box.
    auto* s = o.AddComponent<engine::BoxCollider>();
    s->SetCenter(d.center);
    s->SetSize(d.size);
    c = s;
  }
  c->SetIsTrigger(d.trigger);
}

}  // namespace

// Meant to run once per object: each call adds a fresh set of parts and does not look for existing
// ones.
void AttachObjectParts(engine::GameObject& object, const ObjectDesc& desc) {
  for (const ColliderDesc& c : desc.colliders) AddCollider(object, c);
  if (desc.rigidbody) {
    auto* body = object.AddComponent<engine::Rigidbody>();
    body->SetMass(desc.rigidbody->mass);
    body->SetIsKinematic(desc.rigidbody->kinematic);
    body->SetUseGravity(desc.rigidbody->useGravity);
    body->SetCollisionDetectionMode(DetectionMode(desc.rigidbody->collisionDetection));
    if (desc.rigidbody->freezeRotation) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  }
  // After the colliders: the renderer takes its size from them.
  if (desc.visual) DressLevelObject(object, *desc.visual);
  if (desc.audio) {
    auto* source = object.AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(desc.audio->clip);
    source->volume = desc.audio->volume;
    source->loop = desc.audio->loop;
    source->SetEnabled(desc.audio->enabled);
  }
  if (!desc.animation.is_null()) {
    std::string error;
    auto* player = object.AddComponent<engine::Animation>();
    // Every clip that was built goes onto the one player, which takes them over by move.
    for (auto& clip : BuildLevelAnimationClips(desc.animation, &error)) player->AddClip(std::move(clip));
    player->playAutomatically = desc.animation.value("playAutomatically", true);
    // The update mode is touched only for "physics"; otherwise the player keeps its default clock.
    if (desc.animation.value("physics", false)) player->updateMode = engine::AnimationUpdateMode::AnimatePhysics;
    player->SetEnabled(desc.animation.value("enabled", true));
  }
}

}  // namespace content
