#pragma once
// A platform subsystem driven by the engine's frame loop (physics world, renderer, audio,
// UI). Systems are called in the order they were added.

namespace rollway {

class Object;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}               // step 1, after input is read
    virtual void beforePhysicsSteps() {}       // step 3, once, before a frame's first physics step
    virtual void physicsStep(float /*dt*/) {}  // step 3, after the behaviours' physics step
    virtual void afterPhysicsStep() {}         // step 3, trigger and contact events
    // Step 3, once, after the frame's physics steps (if any): `alpha` is the share of a step
    // that the game time has run past the last one, 0 to 1.
    virtual void afterPhysicsSteps(float /*alpha*/) {}
    virtual void endFrame() {}                 // step 8, drawing and presenting
    virtual void objectDestroyed(Object&) {}   // an object is about to be freed
    virtual void sceneChanged() {}             // a scene load has replaced the scene
};

}  // namespace rollway
