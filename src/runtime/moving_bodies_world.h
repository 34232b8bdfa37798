// A Bullet dynamics world whose per-step passes visit only the objects that can move (bodies and
// the triggers riding on them), not every static prop of a level. Bullet's own passes walk the
// whole object array each step (bounding boxes, kinematic state, island tags); here static objects
// sleep from the moment they join, so they never need those passes, and a lot of 2,000 props steps
// as fast as one of 65. Everything is visited in the world's array order, as Bullet's passes do, so
// a step gives the same result to the last bit.
//
// Static objects must join asleep (ISLAND_SLEEPING) and never be activated; a static that moves has
// its bounding box updated by whoever moved it (updateSingleAabb).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class MovingBodiesWorld : public btDiscreteDynamicsWorld {
 public:
  MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                    btCollisionConfiguration* configuration);
  ~MovingBodiesWorld() override;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;

  // The objects that are not static, in the world's array order.
  const std::vector<btCollisionObject*>& Movers();

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  std::vector<btCollisionObject*> movers_;
  bool moversSorted_ = true;
};

}  // namespace engine
