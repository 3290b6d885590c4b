#pragma once
// The engine: owns the scene objects, runs the frame loop, loads scenes and templates, and
// holds the services game code reaches the machine through.
//
// One frame (runFrame):
//   1. input snapshot; UI pointer handling          5. frame step; then routines and delayed calls
//   2. main-thread action queue                      6. after-frame step (cameras, probe carrier)
//   3. fixed physics steps: behaviours, world,       7. deferred destruction; scene switch
//      trigger/contact events; then interpolated     8. systems' endFrame (draw; skipped headless)
//      bodies show the blend of their last two poses
//   4. "started" for behaviours not yet started;
//      one created during this frame has its first frame step next frame

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ActionQueue.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Slots.h"
#include "platform/scene/Template.h"

namespace rollway {

class PrefsStore;
class Prototype;
class Input;
class SceneLibrary;
struct ParsedScene;
struct AsyncParse;

// A copy of a kept template (Engine::keepCopies): its objects stay allocated when they
// leave play, to be laid again as the template's next copy.
struct KeptCopy {
    struct CopyPool* pool = nullptr;              // its template's
    const Prototype* prototype = nullptr;
    std::vector<Object*> objects;                 // by copy number
    std::vector<std::unique_ptr<Object>> away;    // those out of play, by copy number
    std::size_t awayCount = 0;
    bool spoilt = false;                          // grew past what laying again restores: freed when away
};

// A kept template's copies.
struct CopyPool {
    std::vector<std::unique_ptr<KeptCopy>> copies;
    std::vector<KeptCopy*> ready;   // wholly away: to be laid again
    bool claimed = true;            // kept again by the scene being built
};

// The completion flag of an asynchronous scene load.
class SceneLoad {
public:
    bool isDone() const { return state_ && state_->done; }
    bool failed() const { return state_ && state_->failed; }
    struct State { bool done = false; bool failed = false; };
    explicit SceneLoad(std::shared_ptr<State> s = nullptr) : state_(std::move(s)) {}

private:
    std::shared_ptr<State> state_;
};

struct EngineConfig {
    std::filesystem::path assetDir;          // holds scenes/ and templates/
    std::filesystem::path dataDir;           // the player's data folder
    std::optional<std::uint32_t> seed;
    bool headless = true;
    // The scenes by index: files in assetDir/scenes, as the app names them.
    std::vector<std::string> scenes = {};   // "= {}": a config listed without it stays warning-free
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the frame --------------------------------------------------------------------------
    // Runs one frame that covers `unscaledDelta` seconds of real time.
    void runFrame(float unscaledDelta);
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }

    // --- objects ------------------------------------------------------------------------------
    // A new, empty, active object in the current scene (or under `parent`).
    ObjectRef createObject(std::string name, ObjectRef parent = {});
    // Deferred: the object and its subtree stop receiving hooks now and go at the end of the frame.
    void destroy(ObjectRef object, float delaySeconds = 0);
    // A fresh copy of a template, created and in the scene at once; a dead handle, with the
    // reason logged, if it cannot be built.
    ObjectRef instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, ObjectRef parent = {});
    ObjectRef instantiate(const TemplateRef& tmpl, ObjectRef parent = {});
    // Loads (and caches) a template by name; an empty ref, with the reason logged, if it cannot.
    TemplateRef loadTemplate(const std::string& name);
    // Compiles a template now, ahead of its first copy or read (in frames with time to
    // spare); false, with nothing logged, when it cannot be: the copy or the read that needs
    // it then reports why, with the file and the place.
    bool compileAhead(const TemplateRef& tmpl);
    // From now on, copies of `tmpl` are kept when destroyed, whole or
    // in parts, and laid again by instantiate(): the same objects and behaviours, back to
    // what a fresh copy holds, in the same order, with fresh handles (those to the old copy
    // test dead) and their "created" and "started" steps again, allocating nothing once
    // as many copies as are in play at once have been made. A scene load keeps those of the
    // templates its scene keeps again as it is built (a retry); the others go. False,
    // nothing kept, for no
    // template or one that holds a class that cannot be laid again (known once compiled;
    // one found so when its first copy is made is not kept either).
    bool keepCopies(const TemplateRef& tmpl);
    // Copies kept for `tmpl`, in play or away (tests, benchmarks).
    std::size_t keptCopies(const TemplateRef& tmpl) const;
    // The object survives scene loads (with its subtree). Roots only; a child's root is marked.
    void keepAcrossLoads(Object* object);

    ObjectRef findWithTag(std::string_view tag) const;
    std::vector<ObjectRef> findAllWithTag(std::string_view tag) const;
    // Root objects in creation order. The list is kept between calls and rebuilt only when
    // objects come, go or change parent; valid until the next such change.
    const std::vector<Object*>& roots() const;
    void hierarchyChanged() { rootsDirty_ = true; }
    std::size_t objectCount() const { return owned_.size(); }
    // Every live behaviour of class T, in creation order.
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (Behaviour* b : dispatch_)
            if (b && b->alive())
                if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
        return out;
    }
    // Every live behaviour of exactly class T (not its subclasses), in creation order:
    // a lookup, not a search. Valid until the next object is created or destroyed.
    template <class T>
    class ClassView {
    public:
        struct iterator {
            std::vector<Behaviour*>::const_iterator at;
            T* operator*() const { return static_cast<T*>(*at); }
            iterator& operator++() { ++at; return *this; }
            bool operator!=(const iterator& o) const { return at != o.at; }
        };
        explicit ClassView(const std::vector<Behaviour*>& list) : list_(list) {}
        iterator begin() const { return {list_.begin()}; }
        iterator end() const { return {list_.end()}; }
        std::size_t size() const { return list_.size(); }
        bool empty() const { return list_.empty(); }
    private:
        const std::vector<Behaviour*>& list_;
    };
    template <class T>
    ClassView<T> each() const {
        return ClassView<T>(byClass(T::classTable()));
    }
    const std::vector<Behaviour*>& byClass(const ClassInfo& cls) const;
    // The first live behaviour of the named class, else null.
    Behaviour* findByClass(const std::string& className) const;

    // --- scenes -----------------------------------------------------------------------------------
    // The scene switches at the end of this frame.
    void loadScene(int index);
    SceneLoad loadSceneAsync(int index);
    // Builds a scene at once, outside the frame loop (start-up, tests). False if it is malformed.
    bool loadSceneNow(int index);
    int currentScene() const { return currentScene_; }
    int sceneCount() const { return int(config_.scenes.size()); }
    // The error of the last scene load that failed, or empty.
    const std::string& lastLoadError() const { return lastLoadError_; }

    // --- routines and delayed calls -------------------------------------------------------------------
    void startRoutine(Behaviour& owner, Routine routine);
    void invoke(Behaviour& owner, std::string_view method, float seconds);
    void cancelInvokes(Behaviour& owner);
    std::size_t routineCount() const { return routines_.size(); }

    // --- services --------------------------------------------------------------------------------------------
    ActionQueue& actions() { return actions_; }
    Random& random() { return random_; }
    Input& input() { return *input_; }
    PrefsStore& prefs() { return *prefs_; }
    const EngineConfig& config() const { return config_; }

    // Platform subsystems (physics, UI, drawing, audio), called in the order added.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systemsByType_[std::type_index(typeid(T))] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- for Object and the loader ------------------------------------------------------------------
    void objectActivated(Object& object);   // runs "created" for behaviours not yet created
    void registerBehaviour(Behaviour& b);
    void commitBuilt(std::span<Object* const> roots);
    void adopt(std::unique_ptr<Object> object);
    std::uint64_t nextSerial() { return ++serial_; }
    Slots& slots() { return slots_; }
    const Slots& slots() const { return slots_; }

private:
    struct RoutineEntry { ObjectRef owner; Routine::Handle handle; };
    struct DelayedCall { std::weak_ptr<Behaviour> owner; const MethodInfo* method; double due; };
    struct DelayedDestroy { ObjectRef object; double due; };
    struct PendingLoad {
        int index;
        std::shared_ptr<SceneLoad::State> state;
        bool async;
        std::shared_ptr<AsyncParse> parse;  // the file being read on a worker thread
        std::int64_t requestFrame;
    };

    void runStarts();
    void runPhysicsSteps();
    void advanceRoutines();
    void advanceDelayedCalls();
    void flushDestroyed();
    void destroyNow(Object* object);
    void switchScene();
    void supersedePendingLoad();
    bool buildScene(int index, ParsedScene* parsed);
    void compactDispatch();
    Object* layKeptCopy(CopyPool& pool);   // null when none is ready
    void keepNewCopy(CopyPool& pool, const Prototype& prototype, const std::vector<std::unique_ptr<Object>>& objects);
    void putAway(Object* object, std::unique_ptr<Object> owned);
    void throwAway(KeptCopy& copy);   // frees its objects that are away; those in play go on as plain ones
    void dropKeptCopies(bool unclaimedOnly);
    ObjectRef instantiateWith(const TemplateRef& tmpl, Object* parent, const std::function<void(Object&)>& place);

    EngineConfig config_;
    Slots slots_;   // before the objects, which give their slots back as they go
    GameTime time_;
    double physicsAccumulator_ = 0;
    ActionQueue actions_;
    Random random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<SceneLibrary> library_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Behaviour*> dispatch_;          // creation order; null where destroyed
    // The behaviours each per-frame phase calls, in creation order, and those waiting for
    // "started". Destroyed ones leave when the dead are buried.
    std::vector<Behaviour*> steppers_, framers_, afterers_, pendingStart_;
    std::vector<Behaviour*> framingNextFrame_;   // started in the frame they were created in
    mutable std::unordered_map<const ClassInfo*, std::vector<Behaviour*>> byClass_;
    mutable std::unordered_map<const ClassInfo*, bool> byClassDirty_;   // holds destroyed entries
    // Destroyed behaviours stay allocated until the class lists have dropped them.
    std::vector<std::shared_ptr<Behaviour>> graveyard_;
    void buryDestroyed();
    std::size_t deadInDispatch_ = 0;
    std::vector<ObjectRef> toDestroy_;   // handles: a scene load may free them first
    std::unordered_map<const TemplateData*, CopyPool> pools_;   // by template
    std::vector<Object*> commitOrder_;   // commitBuilt's scratch
    // The lists a pass works through while its own list fills for the next (kept for their room).
    std::vector<Behaviour*> startBatch_;
    std::vector<ObjectRef> destroyBatch_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedCall> delayed_;
    std::optional<PendingLoad> pendingLoad_;
    // The frame whose end gives a load's freed heap back (returnFreedHeap): a few frames
    // after the load, once the last scene's pictures have gone too, and not in the frame of
    // the switch, which a heap of many freed pages would slow by milliseconds. 0: none due.
    std::int64_t heapReturnDue_ = 0;
    int currentScene_ = -1;
    std::string lastLoadError_;
    std::uint64_t serial_ = 0;
    bool quitRequested_ = false;
    mutable std::vector<Object*> roots_;
    mutable bool rootsDirty_ = true;
};

}  // namespace rollway
