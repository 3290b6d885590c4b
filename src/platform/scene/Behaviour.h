#pragma once
// A behaviour: game logic attached to a scene object. The engine calls its hooks in frame
// order (see Engine.h); every hook is optional. Hooks of behaviours on inactive or dying
// objects are not called. All hooks run on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Collision.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"

namespace rollway {

class Engine;
class Object;
struct ClassInfo;

class Behaviour : public std::enable_shared_from_this<Behaviour> {
public:
    Behaviour() = default;
    // A copy is a new behaviour of no object, with the same settings.
    Behaviour(const Behaviour& other) : std::enable_shared_from_this<Behaviour>(), enabled(other.enabled) {}
    // Assigning one behaviour from another (a kept copy laid again from its template's
    // record) takes the settings only: what ties this one to its object and to the engine stays.
    Behaviour& operator=(const Behaviour& other) {
        enabled = other.enabled;
        return *this;
    }
    virtual ~Behaviour() = default;

    // --- lifecycle, in frame order -------------------------------------------------------
    virtual void created() {}          // once, when the object is first active after building
    virtual void started() {}          // once, before its first physics step or frame
    virtual void physicsStep() {}      // every fixed physics step, before the world steps
    virtual void frame() {}            // every frame, from the one after the frame it was created in
    virtual void afterFrame() {}       // every frame, after all frame steps and routines
    virtual void destroyed() {}        // the object is being removed (release platform resources)
    // A kept template copy (Engine::keepCopies) leaves play instead: its objects and
    // behaviours stay for the next copy, which runs "created" again. What a fresh copy would
    // make again is given back here; memory worth keeping may stay. By default as destroyed().
    virtual void putAway() { destroyed(); }
    // Its copy is kept (called once, as the copy is made, before "created"): what a later
    // life will make may be made now, while making the copy allocates anyway.
    virtual void willBeKept() {}
    // A copy put away is freed for good (its scene goes): what putAway() kept, in this life
    // or an earlier one, goes now. Called on every behaviour of the copy, created or not.
    virtual void thrownAway() {}

    // --- physics events, after each physics step -----------------------------------------
    virtual void triggerBegin(const Collision&) {}
    virtual void triggerStay(const Collision&) {}
    virtual void triggerEnd(const Collision&) {}
    virtual void contactBegin(const Collision&) {}
    virtual void contactEnd(const Collision&) {}

    // --- identity -------------------------------------------------------------------------
    virtual const ClassInfo& classInfo() const = 0;
    // How a reference to this behaviour prints in the inspector (its object's name).
    virtual std::string inspect() const;

    ObjectRef gameObject() const { return self_; }
    Object* object() const { return self_.get(); }
    bool alive() const { return self_.get() != nullptr; }
    // The engine that built this behaviour. Valid for as long as that engine runs.
    Engine& engine() const { return *engine_; }

    // --- timed routines and delayed calls ----------------------------------------------------
    // Runs `routine` now up to its first wait; it ends with this object. Ignored once dead.
    void startRoutine(Routine routine);
    // Calls the named method of this class's table after `seconds` of game time.
    void invoke(std::string_view method, float seconds);
    void cancelInvokes();

    // Behaviours whose hooks the engine skips while disabled.
    bool enabled = true;

private:
    friend class Engine;
    friend class Object;
    friend class Prototype;
    // What the engine reads for every hook it calls comes first, beside `enabled`.
    bool created_ = false;
    bool started_ = false;
    bool framing_ = false;      // started, and not created in the frame now running
    bool registered_ = false;   // in the engine's dispatch list
    std::uint32_t createdInFrame_ = 0;   // the frame count (its low bits) when "created" ran
    std::uint32_t dispatchIndex_ = 0;
    Object* owner_ = nullptr;       // valid while registered in the engine's dispatch list
    ObjectRef self_;
    Engine* engine_ = nullptr;
};

}  // namespace rollway
