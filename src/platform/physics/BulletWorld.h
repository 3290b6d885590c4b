#pragma once
// Platform-private: the Bullet side of the physics world. Only .cpp files under
// src/platform/physics/ include this header; nothing public does.
//
// Ownership: World owns one ColliderSlot per registered collider and one BodySlot per
// registered rigid body; a slot owns its Bullet shape and collision object. A Bullet
// object's user pointer is the ObjectTag inside its slot. Slots are made when the
// behaviour is created and freed when it is destroyed.
//
// Activation without a scan: a static collider or trigger stays in the Bullet world for
// its whole life. While it is hidden (disabled, its object inactive or dying) the pair
// filter refuses its broadphase pairs (Bullet asks again whenever a moving body's bounds
// reach it), the step drops the pairs it already had, and the queries pass over it; once
// shown again, one that a body's bounds reached meanwhile has its pairs offered anew. So
// per step only the current pairs, those few hidden colliders and the bodies' own
// colliders are looked at, never all of the track.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ObjectRef.h"

namespace rollway {
class Engine;
class Object;
}

namespace rollway::physics {

struct BodySlot;
struct ColliderSlot;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a Bullet collision object's user pointer names.
struct World;

struct ObjectTag {
    ColliderSlot* collider = nullptr;   // its own collider (static, trigger); null for a rigid body
    BodySlot* body = nullptr;           // the rigid body it is, or the body an attached trigger follows
    World* world = nullptr;
};

// A face's plane in a collider's own frame: outward, unit length; inside where dot(n, p) <= d.
struct Plane {
    Vec3 n;
    float d;
};

// A collider's exact shape for the queries: centred at the origin of its own frame, scaled.
struct Geometry {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 half;                // box, wedge: half extents
    float radius = 0;         // sphere, cylinder
    float halfHeight = 0;     // cylinder
    int axis = 1;             // cylinder
};

struct ColliderSlot {
    Collider* owner = nullptr;
    Object* object = nullptr;      // valid while the slot exists (freed before its object)
    ObjectRef ref;
    std::uint64_t serial = 0;      // identity in contact pairs; never reused
    std::size_t index = 0;         // in World::colliders

    bool inWorld = false;          // in the Bullet world (or part of its body's shape)
    bool active = false;           // body members: shown when the body's shape was last built
    bool trigger = false;
    bool moving = false;           // a static collider seen moving: checked every step
    bool watched = false;          // hidden where a body's bounds reached it: in World::hiddenNearBodies
    bool checkShape = false;       // kept from an earlier copy: the shape is reused if it still fits
    int group = 0, mask = 0;       // its own object's broadphase filter
    std::uint32_t layerBit = 1;
    float friction = 0.6f;
    float restitution = 0;

    Geometry geometry;
    ColliderShape builtShape;      // what the shape was built from: the collider's and the object's scale
    Vec3 builtScale;
    Plane planes[6];               // box, wedge: its faces' planes, made with its shape (ray casts)
    int planeCount = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;   // static colliders and all triggers
    ObjectTag tag;

    BodySlot* body = nullptr;      // the body it belongs to while in the world
    btTransform local;             // its frame in the body's frame (body colliders)
    Vec3 placedPosition;           // static: its object's pose when placed
    Quat placedRotation;
};

struct BodySlot {
    RigidBody* owner = nullptr;
    Object* object = nullptr;
    ObjectRef ref;
    std::size_t index = 0;         // in World::bodies

    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> solids;     // solid members (by serial)
    std::vector<ColliderSlot*> parts;      // the shown ones: compound children in this order
    std::vector<ColliderSlot*> triggers;   // attached triggers (by serial)
    btVector3 unitInertia{1, 1, 1};        // local inertia for a mass of 1
    ObjectTag tag;

    bool inWorld = false;
    bool rebuild = true;           // shape, kind or collider set changed
    bool kinematic = false;        // as built
    float dampingStep = -1;        // the step length the damping was converted for
    Vec3 lastPosition;             // the object's pose as last written or taken in
    Quat lastRotation;

    // Interpolation: the object's local pose after the last step and the one before, and
    // the blend it was last shown at.
    struct Pose {
        Vec3 position;
        Quat rotation;
        bool operator==(const Pose&) const = default;
    };
    Pose stepPose, previousPose, shownPose;
    bool stepped = false;          // stepPose is set
    bool showing = false;          // the object holds shownPose
    bool blendFromSet = false;     // previousPose was set at a teleport: keep it at the next step
    bool renew = false;            // kept from an earlier copy: the Bullet body is made afresh in place
};

// A pair of colliders touching after a step; a < b by serial.
struct Pair {
    std::uint64_t a = 0, b = 0;
    bool trigger = false;
    ObjectRef objectA, bodyA, objectB, bodyB;   // bodyX: the body's object when not objectX
    Vec3 point, normal;                         // contacts: deepest point, normal toward A
    float depth = 0;
};

enum class EventKind { TriggerBegin, TriggerStay, TriggerEnd, ContactBegin, ContactEnd };

struct Event {
    EventKind kind;
    Pair pair;
};

// Pairs of one body (its attached triggers and itself) never touch each other, and a hidden
// collider touches nothing.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct World {
    explicit World(Engine& engine);
    ~World();

    // --- registration (behaviours' created / destroyed and setters) -------------------------------
    void add(Collider& c);
    void remove(Collider& c);
    void shapeChanged(Collider& c);      // size, centre, trigger flag: rebuilt at the next flush
    void materialChanged(Collider& c);   // friction, bounciness, layer: at once
    void add(RigidBody& r);
    void remove(RigidBody& r);
    // A kept copy's collider or body leaves as by remove(); its slot (shape, Bullet object)
    // waits for the behaviour's next add(), which then sets it up as a new one.
    void putAway(Collider& c);
    void putAway(RigidBody& r);
    void throwAway(Collider& c);   // frees what putAway() kept
    void reserve(Collider& c);     // a kept copy's collider: its slot made now, for when it is first shown
    void throwAway(RigidBody& r);
    std::unique_ptr<ColliderSlot> detach(Collider& c);
    std::unique_ptr<BodySlot> detach(RigidBody& r);

    // --- the step ----------------------------------------------------------------------------------
    void step(float dt);
    void collectEvents();
    void deliverEvents();

    // --- keeping Bullet in line with the scene ---------------------------------------------------
    void dropHiddenPairs();      // pairs of colliders hidden since the last step
    void flush();                // new, changed and re-homed colliders; bodies shown or hidden, rebuilt
    void audit();                // moved static colliders: those near bodies, and a few others per step
    void followIfMoved(ColliderSlot& s);   // a static collider moved: re-placed from now on, with those below it
    void syncIn(float dt);       // bodies: settings, teleports, kinematic moves, forces
    void writeBack();            // bodies: poses and velocities back to the scene
    void backToStepPoses();      // interpolated bodies: blends undone before a frame's steps
    void showBlends(float alpha);   // interpolated bodies: the blend of their last two step poses

    bool wanted(const ColliderSlot& s) const;   // shown: enabled, object active and not dying
    bool wanted(const BodySlot& b) const;
    void enter(ColliderSlot& s);
    void leave(ColliderSlot& s);
    void buildShape(ColliderSlot& s);
    BodySlot* bodyFor(const ColliderSlot& s) const;
    void markRebuild(BodySlot& b);
    void takeOut(BodySlot& b);
    void rebuildBody(BodySlot& b);
    void applySettings(BodySlot& b, float dt, std::uint32_t what);
    void placeStatic(ColliderSlot& s);
    void placeAttached(BodySlot& b, bool updateAabbs);
    void addOwn(ColliderSlot& s, int group, int mask);
    void removeOwn(ColliderSlot& s);
    void wakeTouching(const btCollisionObject* object);
    void wakeNear(const btCollisionObject& object);
    void rehomeSubtree(Object& root);
    ColliderSlot* colliderOf(const btCollisionObject* object, int childIndex) const;

    // --- queries ---------------------------------------------------------------------------------------
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                      bool triggers);
    void overlapSphere(Vec3 centre, float radius, std::vector<ObjectRef>& out, std::uint32_t mask, bool triggers);
    void raycastRow(std::span<const Vec3> origins, Vec3 direction, float maxDistance, std::uint32_t mask, bool triggers,
                    RayRow& row);
    bool queryable(const ColliderSlot& s, std::uint32_t mask, bool triggers) const;
    btTransform worldTransform(const ColliderSlot& s) const;

    Engine& engine;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter filter;
    btEmptyShape emptyShape;

    // Dense lists; a slot knows its index.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    // Slots of colliders and bodies put away (index: their place here).
    std::vector<std::unique_ptr<ColliderSlot>> storedColliders;
    std::vector<std::unique_ptr<BodySlot>> storedBodies;
    std::vector<ColliderSlot*> fresh;      // registered since the last flush
    std::vector<ColliderSlot*> dirty;      // to rebuild at the next flush
    std::vector<ColliderSlot*> moving;     // static colliders that moved once
    std::vector<ColliderSlot*> nearBodies; // static colliders in a broadphase pair this step
    std::vector<ColliderSlot*> scratch;
    // A row of rays' colliders: each with its place and its broadphase entry's box.
    struct RowCandidate {
        const ColliderSlot* slot;
        btTransform xf;
        btVector3 low, high;
    };
    std::vector<RowCandidate> rowScratch;
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> hiddenPairs;
    // Hidden colliders a body's bounds reached: when shown again, their pairs are offered
    // anew, so that a body at rest next to one notices it.
    std::vector<ColliderSlot*> hiddenNearBodies;
    void noteHidden(ColliderSlot& s);
    std::size_t auditCursor = 0;
    std::uint64_t nextSerial = 1;
    bool movedWarningGiven = false;

    std::vector<Pair> previous, current;   // touching pairs after the last and this step
    std::vector<Event> events;
};

// A new contact between a round collider (sphere, cylinder) on a dynamic body and a static
// box or wedge: rebuilt from the true shapes, seams' edges dropped (TrackSeams.cpp).
void smoothRoundContact(const World& world, btManifoldPoint& cp, const ColliderSlot& round,
                        const btCollisionObjectWrapper* roundWrap, const ColliderSlot& flat,
                        const btCollisionObjectWrapper* flatWrap, bool flatIsBody1);

}  // namespace rollway::physics
