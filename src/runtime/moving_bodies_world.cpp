/*
 * Keeps a list of the non-static objects beside Bullet's own array and runs the bounding box,
 * kinematic and island passes over that list. Adding and removing objects maintain it, and
 * Movers() sorts it again when first asked after a change. The island manager installed by the
 * constructor reads the same list, so both of its passes see the same order.
 */
#include "runtime/moving_bodies_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

// Bullet's island passes over the movers only. Static objects keep the tags Bullet's own passes give
// them (island -1, no companion), which are also what they are made with.
class MovingIslands final : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : static_cast<MovingBodiesWorld*>(world)->Movers()) {
      // Tags are consecutive numbers that serve as union-find elements. A kinematic mover takes
      // none: dynamic, kinematic, dynamic gives 0, no new tag, 1.
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1.));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld* world) override {
    int index = 0;
    for (btCollisionObject* o : static_cast<MovingBodiesWorld*>(world)->Movers()) {
      if (!o->isStaticOrKinematicObject()) {
        // Counts just as updateActivationState did, so index is again this object's element; the
        // order of the movers must not change between the two passes.
        o->setIslandTag(getUnionFind().find(index));
        // Bullet finds the object again through this field when it builds islands, so it holds the
        // place in the world's array, not in the movers.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }
};

}  // namespace

MovingBodiesWorld::MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
  // The base made its island manager with Bullet's allocator and frees it the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands();
}

MovingBodiesWorld::~MovingBodiesWorld() = default;

void MovingBodiesWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  // The static flag is read once, on joining, so it must be set before the object is added.
  if (!object->isStaticObject()) {
    movers_.push_back(object);
    moversSorted_ = false;
  } else {
    object->setIslandTag(-1);
    object->setCompanionId(-2);
  }
}

// Removing moves the array's last object into the hole: the order is taken anew.
void MovingBodiesWorld::removeCollisionObject(btCollisionObject* object) {
  std::erase(movers_, object);
  moversSorted_ = false;
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void MovingBodiesWorld::removeRigidBody(btRigidBody* body) {
  // Bullet's removeRigidBody bypasses removeCollisionObject, so the list is pruned here as well. A
  // body that comes by way of the other override is already gone, and erasing it again does
  // nothing.
  std::erase(movers_, body);
  moversSorted_ = false;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

const std::vector<btCollisionObject*>& MovingBodiesWorld::Movers() {
  if (!moversSorted_) {
    std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    moversSorted_ = true;
  }
  return movers_;
}

void MovingBodiesWorld::updateAabbs() {
  // Bullet forces all boxes by default, so the shorter walk below needs
  // setForceUpdateAllAabbs(false).
  if (getForceUpdateAllAabbs()) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : Movers())
    if (o->isActive()) updateSingleAabb(o);
}

void MovingBodiesWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : Movers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    // The upcast gives null for movers that are not rigid bodies, such as ghost objects.
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

}  // namespace engine
