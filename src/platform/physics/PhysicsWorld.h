#pragma once
// The physics world of an engine: rigid bodies and colliders simulated in fixed steps,
// trigger and contact events, ray casts and overlap queries.
//
// Each fixed step (the engine's frame step 3): behaviours' physicsStep, then physicsStep
// here (activation changes and moved objects are taken in, exactly one step of
// time().fixedDeltaTime is simulated, bodies' poses are written back to their objects),
// then afterPhysicsStep here (events). After the frame's steps, bodies that interpolate
// (RigidBody::interpolate) show the blend of their last two step poses by how far the game
// time has run into the next step, so that they move every frame whatever the frame rate;
// before the next step they are put back where the simulation left them. The simulation,
// its events and the queries never see the blend. Events are computed from the contact pairs:
//   triggerBegin / triggerStay (once per later step while overlapping) / triggerEnd,
//   contactBegin / contactEnd.
// They go to every enabled behaviour of both objects involved, and also to the object of
// the body a collider belongs to when that is another object; Collision.other is the
// other collider's own object. A pair that ends because a collider left the world
// (destroyed, deactivated, disabled) ends once and sends nothing after. Events need a
// dynamic body on one side, as does any push. Same scene and same input give the same
// run, step for step.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vec.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Ref.h"

namespace rollway {

class Engine;
class Collider;
class RigidBody;
namespace physics { struct World; }

struct RaycastHit {
    Vec3 point;          // where the ray meets the collider's surface
    Vec3 normal;         // the surface normal there, unit length
    float distance = 0;  // from the ray's origin
    ObjectRef object;    // the hit collider's object
    Ref<Collider> collider;
};

// Told, ray by ray in order, what each ray of a row hit (null: nothing); false stops the row.
class RayRow {
public:
    virtual ~RayRow() = default;
    virtual bool visit(int index, const RaycastHit* hit) = 0;
};

class PhysicsWorld : public EngineSystem {
public:
    // Layer 2 is left out of ray casts by default ("ignore raycast").
    static constexpr int ignoreRaycastLayer = 2;
    static constexpr std::uint32_t allLayers = ~0u;
    static constexpr std::uint32_t defaultRaycastLayers = ~(1u << ignoreRaycastLayer);
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    // The engine's world, installed on first use. Install it at start-up (before the first
    // frame) so that it never joins the engine's system list in the middle of a frame.
    static PhysicsWorld& of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // --- queries (any time on the main thread; they see colliders added since the last step) ---
    // The nearest collider the ray meets within maxDistance. A collider the origin lies
    // inside is not hit. Triggers only when asked; layers by mask.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = infinity,
                                      std::uint32_t layerMask = defaultRaycastLayers, bool includeTriggers = false);
    // Rays of one direction from each of `origins`, each reporting exactly what raycast()
    // from there would, found with one broadphase look-up for the row (the bot's look for
    // holes along a lane).
    void raycastRow(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RayRow& row,
                    std::uint32_t layerMask = defaultRaycastLayers, bool includeTriggers = false);
    // The objects of the colliders touching the sphere, one entry per collider, in the
    // order the colliders were added. Triggers count unless left out.
    std::vector<ObjectRef> overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask = allLayers,
                                         bool includeTriggers = true);
    // The same into a caller's list (cleared first), allocation-free once it has grown.
    void overlapSphere(Vec3 centre, float radius, std::vector<ObjectRef>& out, std::uint32_t layerMask = allLayers,
                       bool includeTriggers = true);

    // --- statistics (tests, benchmarks) ---------------------------------------------------------------
    std::size_t collidersInWorld() const;
    std::size_t bodiesInWorld() const;
    std::size_t touchingPairs() const;
    // Bullet collision objects in the world (a leak shows here).
    int bulletObjects() const;

    // --- the engine's calls ------------------------------------------------------------------------------
    void beforePhysicsSteps() override;   // interpolated bodies back at their last step's pose
    void physicsStep(float dt) override;
    void afterPhysicsStep() override;
    void afterPhysicsSteps(float alpha) override;   // interpolated bodies show their blend

    physics::World& internals() { return *world_; }

private:
    std::unique_ptr<physics::World> world_;
};

}  // namespace rollway
