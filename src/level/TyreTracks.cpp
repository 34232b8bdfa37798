/*
 * Turns the motion of the player's rear wheels into flat quads in one preallocated mesh. Awake
 * builds the full vertex and index buffers; from then on LateUpdate follows the wheels' contact
 * points and calls Lay, which only overwrites vertices. Each wheel has its own slice of the buffer
 * and its own ring position in it.
 */
#include "level/TyreTracks.h"

#include <glm/geometric.hpp>

#include "level/GameManager.h"
#include "platform/vehicle.h"

namespace {
constexpr int kWheels = 2;  // the rear pair
constexpr int kVertsPerPiece = 4;
}  // namespace

void TyreTracks::Awake() {
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->name = "TyreTracks";
  size_t verts = size_t(kWheels * kPiecesPerWheel * kVertsPerPiece);
  mesh_->positions.assign(verts, engine::Vec3(0, -100, 0));  // out of sight until laid
  mesh_->normals.assign(verts, engine::Vec3(0, 1, 0));
  mesh_->colors.assign(verts, engine::Color{0.42f, 0.45f, 0.52f, 0.55f});
  mesh_->submeshes.resize(1);
  for (uint32_t p = 0; p < uint32_t(kWheels * kPiecesPerWheel); ++p) {
    uint32_t b = p * kVertsPerPiece;
    // Matches the corner order Lay writes: b and b + 1 are the piece's start edge, b + 2 and b + 3
    // its end edge.
    mesh_->submeshes[0].insert(mesh_->submeshes[0].end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  auto look = engine::MakeMaterial("TyreTracks", {1, 1, 1, 1}, engine::Shading::Unlit);
  look->transparent = true;
  look->doubleSided = true;
  gameObject()->AddComponent<engine::MeshRenderer>(mesh_, std::vector<engine::MaterialPtr>{look})->castShadows = false;
  wheels_.resize(kWheels);
}

void TyreTracks::Lay(Wheel& w, int wheelIndex, engine::Vec3 from, engine::Vec3 to) {
  engine::Vec3 along = to - from;
  along.y = 0;
  // A purely vertical move has no direction on the ground, and normalizing a zero vector would put
  // NaN into the mesh.
  if (glm::length(along) < 1e-4f) return;
  engine::Vec3 side = glm::normalize(glm::cross(engine::Vec3(0, 1, 0), along)) * (width * 0.5f);
  // Wheel 1 with next at 5 writes from vertex (240 + 5) * 4 = 980. After piece 239 next wraps to
  // 0.
  size_t b = size_t((wheelIndex * kPiecesPerWheel + w.next) * kVertsPerPiece);
  mesh_->positions[b] = from - side;
  mesh_->positions[b + 1] = from + side;
  mesh_->positions[b + 2] = to - side;
  mesh_->positions[b + 3] = to + side;
  w.next = (w.next + 1) % kPiecesPerWheel;
  ++laid_;
  mesh_->MarkChanged();
}

void TyreTracks::LateUpdate() {
  GameManager* level = GameManager::gm.get();
  engine::GameObject* car = level ? level->Player.get() : nullptr;
  auto* controller = car ? car->GetComponent<CarController>() : nullptr;
  if (!controller || !car->activeInHierarchy()) return;
  if (car_.get() != car) {  // a new car (a restart): its tracks start where it stands
    car_ = car;
    for (Wheel& w : wheels_) w.started = false;
  }
  int rear = 0;
  for (const CarWheel& cw : controller->wheels) {
    if (cw.restPosition.z >= 0 || rear >= kWheels) continue;
    engine::Transform* t = cw.object.get();
    if (!t) continue;
    Wheel& w = wheels_[size_t(rear)];
    engine::Vec3 at = t->position() - engine::Vec3(0, cw.radius - 0.02f, 0);
    bool grounded = controller->grounded();
    // In the air last merely follows the wheel, so a landing starts a fresh track instead of one
    // piece bridging the jump.
    if (!w.started || !grounded) {
      w.last = at, w.started = grounded;
    } else if (glm::length(at - w.last) >= kPieceLength) {
      Lay(w, rear, w.last, at);
      w.last = at;
    }
    ++rear;
  }
}
