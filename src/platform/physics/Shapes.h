#pragma once
// Platform-private: Bullet shapes and inertia from our collider descriptions.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/BulletWorld.h"

namespace rollway::physics {

// The Bullet shape for a collider at the given object scale, and its exact geometry for
// the queries. Dimensions that are not positive are reported (naming the object) and
// replaced by a small positive size.
std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, Vec3 scale, Geometry& geometry);

// The local inertia of a body of mass 1 made of these colliders (mass spread by volume,
// each placed by its frame in the body), about the body's origin.
btVector3 unitInertia(const std::vector<ColliderSlot*>& solids);

// The volume of a collider's geometry.
float volume(const Geometry& g);

}  // namespace rollway::physics
