/*
 * Advances the game one frame at a time and owns the objects in play. New objects are adopted into
 * one owned list, then committed: their behaviours join the hook lists and "created" runs, while
 * "started" waits in a queue for the next start pass. Those lists hold plain pointers, so a
 * destroyed behaviour is only unregistered at first and rests in the graveyard until the lists are
 * swept. Destroys and scene loads asked for by hooks are likewise queued and carried out near the
 * end of the frame. Copies of templates marked for keeping go back to a pool instead of being
 * freed, and are laid out again for later requests.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "platform/core/HeapTuning.h"
#include "platform/core/Log.h"
#include "platform/core/Workers.h"
#include "platform/input/Input.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Prototype.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

// Lets a pending load carry the worker's result by shared pointer. The future stays invalid when
// the requested index is out of range, which switchScene checks before it calls get().
struct AsyncParse {
    std::future<ParsedScene> future;
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      input_(std::make_unique<Input>()),
      library_(std::make_unique<SceneLibrary>(*this, config_.assetDir)) {
    prefs_ = std::make_unique<PrefsStore>(config_.dataDir);
}

Engine::~Engine() {
    // Behaviours may be kept by static instance fields; none may outlive the engine.
    ClassRegistry::resetInstances();
    // Destroying a suspended coroutine runs the destructors of its locals, so this happens while
    // the scene's objects still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Collected first because destroyNow reorders and shrinks owned_. Roots are enough, since
    // destroyNow takes each one's children with it.
    std::vector<Object*> all;
    for (auto& o : owned_)
        if (!o->parent()) all.push_back(o.get());
    for (Object* o : all) destroyNow(o);
    buryDestroyed();
    dropKeptCopies(false);   // what their behaviours kept goes while the systems are still here
    systems_.clear();
    // Flushed after the hooks above have run, so that anything they put in the store is included.
    if (prefs_) prefs_->flush();
}

// --- the frame ------------------------------------------------------------------------------

void Engine::runFrame(float unscaledDelta) {
    // Only deltaTime and time follow timeScale: an unscaled 0.02 at scale 0.5 adds 0.01 of game
    // time. At scale 0 no physics time builds up and waits in seconds stand still, but frameCount
    // still rises, so frame hooks and waits counted in frames go on.
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    ++time_.frameCount;

    // Those started last frame in the frame they were created in may now take frame steps.
    for (Behaviour* b : framingNextFrame_) b->framing_ = true;
    framingNextFrame_.clear();

    input_->beginFrame();                                       // 1
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();
    actions_.drain();                                           // 2
    runStarts();                                                // 3
    runPhysicsSteps();
    // A second pass for behaviours created by the physics hooks and events just run, so that they
    // are started before this frame's afterFrame loop reaches them.
    runStarts();                                                // 4

    // The count is fixed and the list walked by index, because a hook may build objects and so
    // grow, and possibly move, the list. Destroying leaves entries in place until buryDestroyed,
    // so positions hold during the loop.
    std::size_t n = framers_.size();                            // 5
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = framers_[i];
        // registered_ must be tested before owner_ is followed: destroyNow clears both, and the
        // entry stays listed until the sweep.
        if (b->registered_ && b->framing_ && b->enabled && b->owner_->shown()) b->frame();
    }
    advanceRoutines();
    advanceDelayedCalls();

    n = afterers_.size();                                       // 6
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = afterers_[i];
        // Asks for started_, not framing_: a behaviour created and started in this frame already
        // gets afterFrame now, though its first frame step comes next frame.
        if (b->registered_ && b->started_ && b->enabled && b->owner_->shown()) b->afterFrame();
    }

    if (!delayedDestroys_.empty()) {                            // 7
        // Entries still waiting move to the front and due ones to the back, both in their old
        // order. A destroy asked for at time 2.0 with a delay of 0.5 goes in the first frame whose
        // time reaches 2.5; the 1e-9 keeps rounding from costing it one more frame.
        auto due = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                         [&](const DelayedDestroy& d) { return d.due > time_.time + 1e-9; });
        std::vector<DelayedDestroy> now(due, delayedDestroys_.end());
        delayedDestroys_.erase(due, delayedDestroys_.end());
        for (auto& d : now) destroy(d.object);
    }
    // Runs before the scene switch, so objects already marked are removed while their own scene is
    // still the current one.
    flushDestroyed();
    switchScene();
    if (heapReturnDue_ && time_.frameCount >= heapReturnDue_) {
        heapReturnDue_ = 0;
        returnFreedHeap();   // a load's trees and the last scene, freed in the middle of the heap
    }
    prefs_->retry();   // a flush the disk refused, again after a pause

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();                     // 8
    library_->frameEnded();
}

void Engine::runStarts() {
    // Each pass takes the whole queue at once and puts back what cannot start yet, so a hidden or
    // disabled behaviour stays queued from pass to pass until it can start or is destroyed.
    if (pendingStart_.empty()) return;
    // Behaviours created during a start wait for the next pass.
    std::vector<Behaviour*>& batch = startBatch_;
    batch.swap(pendingStart_);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Behaviour* b = batch[i];
        if (!b->registered_ || b->started_) continue;
        if (!b->enabled || !b->owner_->shown()) {
            pendingStart_.push_back(b);  // starts when it is shown again
            continue;
        }
        // A behaviour created when a scene switched in at the end of frame 56 starts in frame 57
        // and takes frame steps in 57 too. One created during frame 57 and started there takes its
        // first in 58.
        b->started_ = true;
        // Created during this frame (by a click, a queued action, a contact, a first
        // showing): its first frame step is next frame, for this frame's input happened
        // before it existed.
        if (b->createdInFrame_ == std::uint32_t(time_.frameCount)) framingNextFrame_.push_back(b);
        else b->framing_ = true;
        b->started();
    }
    batch.clear();
}

void Engine::runPhysicsSteps() {
    // Game time is saved up and spent in fixed steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01 for the next frame.
    physicsAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // Systems hear beforePhysicsSteps only in frames that will run a step, but afterPhysicsSteps
    // in every frame.
    if (physicsAccumulator_ >= step - 1e-9)
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforePhysicsSteps();
    while (physicsAccumulator_ >= step - 1e-9 && steps < time_.maxStepsPerFrame) {
        std::size_t n = steppers_.size();
        // Behaviours act first, then the systems step the world, then afterPhysicsStep follows, so
        // what a hook sets is seen by the same step.
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = steppers_[i];
            if (b->registered_ && b->started_ && b->enabled && b->owner_->shown())
                b->physicsStep();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(time_.fixedDeltaTime);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterPhysicsStep();
        physicsAccumulator_ -= step;
        ++steps;
    }
    // A long stall drops the time it cannot catch up on rather than spiralling.
    if (steps == time_.maxStepsPerFrame && physicsAccumulator_ > step) physicsAccumulator_ = 0;
    // The unspent share of a step, from 0 to 1: 0.01 left over from a step of 0.02 gives 0.5. A
    // step of zero gives 0 instead of dividing by it.
    const float alpha = step > 0 ? float(std::clamp(physicsAccumulator_ / step, 0.0, 1.0)) : 0.0f;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterPhysicsSteps(alpha);
}

// --- objects ----------------------------------------------------------------------------------

ObjectRef Engine::createObject(std::string name, ObjectRef parent) {
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* o = owned.get();
    o->scene_ = currentScene_;
    adopt(std::move(owned));
    // Attached before the commit, so that the object already has its place in the tree when
    // commitBuilt asks whether it is shown.
    if (Object* p = parent.get()) o->setParent(p, false);
    Object* const built[] = {o};
    commitBuilt(built);
    return o->ref();
}

void Engine::adopt(std::unique_ptr<Object> object) {
    rootsDirty_ = true;
    // Remembering the position lets destroyNow remove an object by swapping it with the last one.
    // owned_ therefore keeps no lasting order, and callers that need one sort by serial_.
    object->ownedIndex_ = owned_.size();
    owned_.push_back(std::move(object));
}

void Engine::registerBehaviour(Behaviour& b) {
    // Registering twice would list a behaviour twice and run its hooks twice a step or frame, so a
    // repeated call does nothing.
    if (b.registered_) return;
    b.registered_ = true;
    // destroyNow uses this index to blank the slot without a search; compactDispatch must renumber
    // it whenever entries move.
    b.dispatchIndex_ = std::uint32_t(dispatch_.size());
    dispatch_.push_back(&b);
    const ClassInfo& cls = b.classInfo();
    byClass_[&cls].push_back(&b);
    if (cls.hasPhysicsStep) steppers_.push_back(&b);
    if (cls.hasFrame) framers_.push_back(&b);
    if (cls.hasAfterFrame) afterers_.push_back(&b);
}

void Engine::commitBuilt(std::span<Object* const> roots) {
    // The scratch list is borrowed: a "created" step may build more (a nested call makes its own).
    std::vector<Object*> order;
    order.swap(commitOrder_);
    auto collect = [&](auto& self, Object* o) -> void {
        order.push_back(o);
        for (Object* c : o->children_) self(self, c);
    };
    for (Object* r : roots) collect(collect, r);
    // Every behaviour in the built trees is registered before the first "created" runs, so that
    // hook can already find its siblings and children through byClass. Parents come before their
    // children in both passes.
    for (Object* o : order) {
        o->built_ = true;
        for (auto& b : o->behaviours_) registerBehaviour(*b);
    }
    for (Object* o : order)
        if (o->shown()) objectActivated(*o);
    order.clear();
    // The larger of the two buffers is kept: a nested call may have left its own behind, and the
    // next build can then reuse the space.
    if (order.capacity() > commitOrder_.capacity()) commitOrder_.swap(order);
}

void Engine::objectActivated(Object& object) {
    // By index: "created" may add behaviours, and those are created as they are attached.
    const std::size_t n = object.behaviours_.size();
    for (std::size_t i = 0; i < n && i < object.behaviours_.size(); ++i) {
        Behaviour* b = object.behaviours_[i].get();
        // Checked anew for each behaviour, because an earlier "created" may have hidden the
        // object. The ones left out are created when it is next activated.
        if (!b->registered_ || b->created_ || !object.shown()) continue;
        // Set before the hook, so that a hook which hides and shows its own object does not run
        // "created" twice. Queueing for the start also comes first, which keeps a behaviour ahead
        // of those its hook builds.
        b->created_ = true;
        b->createdInFrame_ = std::uint32_t(time_.frameCount);
        pendingStart_.push_back(b);
        b->created();
    }
}

// Marks the object and everything below it as dying at once, but leaves the removal to
// flushDestroyed, so pointers held by running hooks stay good for the rest of the frame's steps.
// With a delay nothing is marked until the time comes. An empty reference or a repeated call is
// ignored.
void Engine::destroy(ObjectRef ref, float delaySeconds) {
    Object* object = ref.get();
    if (!object) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({ref, time_.time + delaySeconds});
        return;
    }
    if (object->dying_) return;
    auto mark = [](auto& self, Object* o) -> void {
        o->dying_ = true;
        for (Object* c : o->children_) self(self, c);
    };
    mark(mark, object);
    // Only the top object is queued; destroyNow works down through its children.
    toDestroy_.push_back(object->ref());
}

void Engine::flushDestroyed() {
    // A "destroyed" hook may queue further objects, so batches are taken until none is left.
    while (!toDestroy_.empty()) {
        std::vector<ObjectRef>& batch = destroyBatch_;
        batch.swap(toDestroy_);
        for (auto& r : batch)
            if (Object* o = r.get()) destroyNow(o);
        batch.clear();
    }
    buryDestroyed();
    // Blank slots are tolerated until they are both more than 64 and over half the list: 65 dead
    // among 129 slots compacts, 65 among 130 does not.
    if (deadInDispatch_ > 64 && deadInDispatch_ * 2 > dispatch_.size()) compactDispatch();
}

// Clearing the graveyard may free behaviours, so every list holding plain pointers to them must
// drop its unregistered entries first.
void Engine::buryDestroyed() {
    if (graveyard_.empty()) return;
    // Called for its side effect: byClass removes the unregistered entries from a list marked
    // dirty.
    for (auto& [cls, dirty] : byClassDirty_)
        if (dirty) byClass(*cls);
    auto gone = [](Behaviour* b) { return !b->registered_; };
    for (auto* list : {&steppers_, &framers_, &afterers_, &pendingStart_, &framingNextFrame_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    graveyard_.clear();
}

void Engine::destroyNow(Object* object) {
    // Children go before their parent. Each one's own setParent call further down takes it out of
    // children_, which is what brings this loop to its end.
    object->dying_ = true;
    while (!object->children_.empty()) destroyNow(object->children_.back());
    KeptCopy* kept = object->keptIn_;
    for (auto& b : object->behaviours_) {
        if (kept) {
            // Its next life must not hear this one's delayed calls.
            if (!delayed_.empty()) cancelInvokes(*b);
            if (b->created_) b->putAway();
        } else if (b->created_) {
            b->destroyed();
        }
        if (b->registered_) {
            byClassDirty_[&b->classInfo()] = true;
            // Holds the behaviour until the next sweep, since the hook lists still point to it
            // after its object is gone.
            graveyard_.push_back(b);
            dispatch_[b->dispatchIndex_] = nullptr;
            ++deadInDispatch_;
            b->registered_ = false;
        }
        b->owner_ = nullptr;
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->objectDestroyed(*object);
    object->setParent(nullptr, false);
    std::size_t i = object->ownedIndex_;
    if (i + 1 != owned_.size()) {
        std::swap(owned_[i], owned_.back());
        owned_[i]->ownedIndex_ = i;
    }
    rootsDirty_ = true;
    if (kept) {
        // The swap above has brought this object to the back. putAway may free it, if that
        // completes a spoilt copy, so it is not touched afterwards; pop_back only drops the
        // emptied pointer.
        putAway(object, std::move(owned_.back()));
        owned_.pop_back();
        return;
    }
    owned_.pop_back();  // frees the object; its behaviours live on only where a static instance holds them
}

// --- kept copies ---------------------------------------------------------------------------------

bool Engine::keepCopies(const TemplateRef& tmpl) {
    if (!tmpl) return false;
    // Compiled when its first copy is made, as any template (not now, in a scene's build).
    if (tmpl.compiled() && !library_->compile(*tmpl.data()).keepable()) return false;
    // The claim holds for the current scene only: buildScene clears every claim, and the new
    // scene's hooks must call this again to save the pool. A template not yet compiled is claimed
    // untested, and keepNewCopy checks it once it is built.
    pools_[tmpl.data()].claimed = true;
    return true;
}

std::size_t Engine::keptCopies(const TemplateRef& tmpl) const {
    auto it = pools_.find(tmpl.data());
    return it == pools_.end() ? 0 : it->second.copies.size();
}

// Must run while `objects` still owns the copy, before the caller moves each object into owned_.
// The list has to be in copy number order, since putAway files objects by copyNumber_ and
// throwAway pairs the two lists by position.
void Engine::keepNewCopy(CopyPool& pool, const Prototype& prototype, const std::vector<std::unique_ptr<Object>>& objects) {
    if (!prototype.keepable()) return;
    auto copy = std::make_unique<KeptCopy>();
    copy->pool = &pool;
    copy->prototype = &prototype;
    copy->objects.reserve(objects.size());
    for (const auto& o : objects) {
        o->keptIn_ = copy.get();
        copy->objects.push_back(o.get());
        for (const auto& b : o->behaviours_) b->willBeKept();
    }
    copy->away.resize(objects.size());
    pool.copies.push_back(std::move(copy));
    // Room for every copy is made now, so that putting one away later does not allocate.
    pool.ready.reserve(pool.copies.size());
}

// Null when no whole copy is waiting, and the caller then builds a new one. Otherwise the objects
// return to owned_, leaving the away slots empty for their next return; the caller still has to
// place and commit them.
Object* Engine::layKeptCopy(CopyPool& pool) {
    if (pool.ready.empty()) return nullptr;
    KeptCopy& copy = *pool.ready.back();
    pool.ready.pop_back();
    copy.prototype->layAgain(copy.objects);
    for (auto& owned : copy.away) {
        owned->scene_ = currentScene_;
        adopt(std::move(owned));
    }
    copy.awayCount = 0;
    return copy.objects.front();
}

void Engine::putAway(Object* object, std::unique_ptr<Object> owned) {
    KeptCopy& copy = *object->keptIn_;
    // A behaviour added at run time would not be laid again: such a copy is not kept.
    if (object->behaviours_.size() != copy.prototype->behaviourCount(object->copyNumber_)) copy.spoilt = true;
    object->releaseSlot();
    copy.away[object->copyNumber_] = std::move(owned);
    // Objects come back one by one, and the copy can be used again only when all are in: a copy of
    // three becomes ready at the third.
    if (++copy.awayCount < copy.objects.size()) return;
    CopyPool& pool = *copy.pool;
    if (!copy.spoilt) {
        pool.ready.push_back(&copy);
        return;
    }
    throwAway(copy);
    // Frees the KeptCopy itself, so `copy` must not be used after this.
    std::erase_if(pool.copies, [&](const std::unique_ptr<KeptCopy>& c) { return c.get() == &copy; });
}

void Engine::throwAway(KeptCopy& copy) {
    for (std::size_t n = 0; n < copy.objects.size(); ++n) {
        // Every behaviour, created in its last life or not: what an earlier life kept goes too.
        for (auto& b : copy.objects[n]->behaviours_) b->thrownAway();
        // A filled slot means the object is put away and can be freed. For one still in play
        // keptIn_ is cleared, because the record it points to is about to go.
        if (copy.away[n]) copy.away[n].reset();
        else copy.objects[n]->keptIn_ = nullptr;   // still in play: it goes on as a plain object
    }
}

void Engine::dropKeptCopies(bool unclaimedOnly) {
    for (auto it = pools_.begin(); it != pools_.end();) {
        if (unclaimedOnly && it->second.claimed) {
            ++it;
            continue;
        }
        for (auto& copy : it->second.copies) throwAway(*copy);
        it = pools_.erase(it);
    }
}

void Engine::compactDispatch() {
    std::size_t w = 0;
    // Order is kept, so findByClass goes on returning the earliest registered match.
    for (Behaviour* b : dispatch_)
        if (b) {
            b->dispatchIndex_ = std::uint32_t(w);
            dispatch_[w++] = b;
        }
    dispatch_.resize(w);
    deadInDispatch_ = 0;
}

ObjectRef Engine::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, ObjectRef parent) {
    return instantiateWith(tmpl, parent.get(), [&](Object& root) {
        root.setPosition(position);
        root.setRotation(rotation);
    });
}

ObjectRef Engine::instantiate(const TemplateRef& tmpl, ObjectRef parent) {
    return instantiateWith(tmpl, parent.get(), [](Object&) {});  // at the template's own place
}

// Takes a waiting copy if there is one and builds otherwise. Either way the parent and the place
// are set before the commit, so "created" sees the object where it will stand. A missing or
// malformed template gives a warning and an empty reference.
ObjectRef Engine::instantiateWith(const TemplateRef& tmpl, Object* parent, const std::function<void(Object&)>& place) {
    if (!tmpl) {
        Log::warning("instantiate: no template given");
        return {};
    }
    Object* root = nullptr;
    auto kept = pools_.find(tmpl.data());
    CopyPool* pool = kept == pools_.end() ? nullptr : &kept->second;
    if (pool) root = layKeptCopy(*pool);
    if (!root) {
        std::vector<std::unique_ptr<Object>> objects;
        try {
            objects = library_->build(*tmpl.data(), root);
        } catch (const LoadError& e) {
            Log::warning(std::string("instantiate: ") + e.what());
            return {};
        }
        if (pool) keepNewCopy(*pool, *objects.front()->madeFrom_, objects);
        for (auto& o : objects) {
            o->scene_ = currentScene_;
            adopt(std::move(o));
        }
    }
    if (parent) root->setParent(parent, false);
    place(*root);
    Object* const built[] = {root};
    commitBuilt(built);
    return root->ref();
}

TemplateRef Engine::loadTemplate(const std::string& name) {
    try {
        return library_->templateRef(name);
    } catch (const LoadError& e) {
        Log::warning(e.what());
        return {};
    }
}

// Fails quietly, with false and no log line, unlike loadTemplate.
bool Engine::compileAhead(const TemplateRef& tmpl) {
    if (!tmpl) return false;
    if (tmpl.compiled()) return true;
    try {
        library_->compile(*tmpl.data());
        return true;
    } catch (const LoadError&) {
        return false;
    }
}

void Engine::keepAcrossLoads(Object* object) {
    if (!object) return;
    // Applied from the root down, because buildScene decides by looking at roots only: an object
    // cannot outlive a load without its whole tree.
    object->root()->setSceneRecursive(-1, true);
}

ObjectRef Engine::findWithTag(std::string_view tag) const {
    // With several matches, the one returned depends on the order of owned_, which removals
    // change; findAllWithTag sorts by serial_ instead.
    for (const auto& o : owned_)
        if (o->tag_ == tag && o->shown()) return o->ref();
    return {};
}

std::vector<ObjectRef> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<const Object*> found;
    for (const auto& o : owned_)
        if (o->tag_ == tag && o->shown()) found.push_back(o.get());
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
    std::vector<ObjectRef> out;
    for (auto* o : found) out.push_back(o->ref());
    return out;
}

const std::vector<Object*>& Engine::roots() const {
    // The list is rebuilt only when marked dirty, so callers should ask again after objects were
    // added or removed rather than hold on to it.
    if (rootsDirty_) {
        roots_.clear();
        for (const auto& o : owned_)
            if (!o->parent_) roots_.push_back(o.get());
        std::sort(roots_.begin(), roots_.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
        rootsDirty_ = false;
    }
    return roots_;
}

const std::vector<Behaviour*>& Engine::byClass(const ClassInfo& cls) const {
    auto& list = byClass_[&cls];
    auto dirty = byClassDirty_.find(&cls);
    // Removal is lazy: destroyNow only marks the class, and the next reader pays for one sweep
    // however many behaviours have gone.
    if (dirty != byClassDirty_.end() && dirty->second) {
        list.erase(std::remove_if(list.begin(), list.end(), [](Behaviour* b) { return !b->registered_; }), list.end());
        dirty->second = false;
    }
    return list;
}

Behaviour* Engine::findByClass(const std::string& className) const {
    for (Behaviour* b : dispatch_)
        if (b && b->alive() && !b->owner_->dying_ && b->classInfo().name == className) return b;
    return nullptr;
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::supersedePendingLoad() {
    // A newer request wins; whoever waits on the older one hears that it will not finish.
    if (pendingLoad_) pendingLoad_->state->failed = true;
}

void Engine::loadScene(int index) {
    supersedePendingLoad();
    auto state = std::make_shared<SceneLoad::State>();
    // Only records the request. The switch comes at the end of this frame, after queued destroys;
    // an async request made in frame 100 switches at the end of frame 101.
    pendingLoad_ = PendingLoad{index, state, false, nullptr, time_.frameCount};
}

SceneLoad Engine::loadSceneAsync(int index) {
    supersedePendingLoad();
    auto state = std::make_shared<SceneLoad::State>();
    auto parse = std::make_shared<AsyncParse>();
    // An index out of range starts no read; it is still queued, and buildScene then reports the
    // failure.
    if (index >= 0 && index < sceneCount()) {
        // The scene and every template file it names are read on the worker; the build
        // compiles only the templates it copies and those its behaviours use.
        auto file = library_->scenePath(index);
        auto templates = config_.assetDir / "templates";
        auto read = [file, templates] { return SceneLibrary::parseWithTemplates(file, templates); };
        // Without worker threads (a page) the files are read when the switch comes.
        parse->future = std::async(workerLaunch(), read);
    }
    pendingLoad_ = PendingLoad{index, state, true, parse, time_.frameCount};
    return SceneLoad(state);
}

bool Engine::loadSceneNow(int index) {
    // The switch happens before this returns, and it sweeps the hook lists, so call it between
    // frames and not from inside a hook.
    pendingLoad_.reset();
    return buildScene(index, nullptr);
}

void Engine::switchScene() {
    if (!pendingLoad_) return;
    PendingLoad& p = *pendingLoad_;
    std::optional<ParsedScene> parsed;
    if (p.async) {
        // The file is read on a worker thread while the requesting frame runs; the switch
        // comes at the end of the next frame, whatever the machine's speed, so that every
        // run of the same input is the same run.
        if (time_.frameCount <= p.requestFrame) return;
        // get() waits if the worker is still reading, which keeps the switch in its appointed
        // frame at the price of a longer one.
        if (p.parse && p.parse->future.valid()) parsed = p.parse->future.get();
    }
    // Moved out and cleared before building, because a "created" hook of the new scene may ask for
    // another load, and that request must survive this one.
    PendingLoad load = std::move(*pendingLoad_);
    pendingLoad_.reset();
    bool ok = buildScene(load.index, parsed ? &*parsed : nullptr);
    load.state->failed = !ok;
    load.state->done = ok;
}

bool Engine::buildScene(int index, ParsedScene* parsed) {
    if (index < 0 || index >= sceneCount()) {
        lastLoadError_ = "scene " + std::to_string(index) + " does not exist (the configuration lists " +
                         std::to_string(sceneCount()) + ")";
        Log::warning("scene load failed: " + lastLoadError_);
        return false;
    }
    ParsedScene local;
    if (!parsed) {
        local = SceneLibrary::parse(library_->scenePath(index));
        parsed = &local;
    }
    // Offered before the build, so that the templates already read are at hand when it needs them.
    library_->offer(std::move(parsed->templates));
    // Build the new scene completely before touching the old one: a malformed file leaves
    // the current scene as it was.
    std::vector<Object*> roots;
    std::vector<std::unique_ptr<Object>> objects;
    try {
        objects = library_->build(*parsed, roots);
    } catch (const LoadError& e) {
        lastLoadError_ = e.what();
        Log::warning(std::string("scene load failed: ") + e.what());
        return false;
    }
    lastLoadError_.clear();

    std::vector<Object*> old;
    for (const auto& o : owned_)
        if (!o->parent_ && !o->survivesLoads_) old.push_back(o.get());
    // Kept as handles and looked up again at each turn, so that a root already gone by then is
    // skipped.
    std::vector<ObjectRef> refs;
    for (Object* o : old) refs.push_back(o->ref());
    for (auto& r : refs)
        if (Object* o = r.get()) destroyNow(o);
    buryDestroyed();
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object; }),
                           delayedDestroys_.end());

    // Set before the commit, so that objects made by the new scene's "created" hooks are counted
    // as part of it.
    currentScene_ = index;
    for (auto& o : objects) {
        o->scene_ = index;
        adopt(std::move(o));
    }
    // Claims are cleared, the commit lets the new scene's hooks claim again through keepCopies,
    // and then the pools left unclaimed are dropped. The three steps must stay in this order.
    for (auto& [tmpl, pool] : pools_) pool.claimed = false;
    commitBuilt(roots);
    dropKeptCopies(true);   // those the new scene does not keep
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneChanged();
    heapReturnDue_ = time_.frameCount + 3;
    return true;
}

// --- routines and delayed calls --------------------------------------------------------------------

void Engine::startRoutine(Behaviour& owner, Routine routine) {
    // From here the engine owns the coroutine and must destroy it on each path that does not store
    // it in routines_.
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.alive() || owner.object()->dying_) {
        h.destroy();
        return;
    }
    h.promise().engine = this;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    // Stored only if it is still waiting after its first run. Routines started by its body during
    // that run are therefore listed ahead of it.
    routines_.push_back({owner.gameObject(), h});
}

void Engine::advanceRoutines() {
    // Routines started during this pass wait for their own first resume point.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, not a reference: resuming may start another routine, which can move the vector's
        // storage. Finished entries are blanked by index and erased after the loop.
        RoutineEntry entry = routines_[i];
        if (!entry.handle) continue;
        Object* owner = entry.owner.get();
        if (!owner || owner->dying_) {
            entry.handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        auto& p = entry.handle.promise();
        bool ready = p.waitingSeconds ? time_.time + 1e-7 >= p.resumeAtTime : time_.frameCount >= p.resumeAtFrame;
        if (!ready) continue;
        entry.handle.resume();
        if (entry.handle.done()) {
            entry.handle.destroy();
            routines_[i].handle = {};
        }
    }
    // Routines of objects destroyed later this frame are dropped next frame.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
}

void Engine::invoke(Behaviour& owner, std::string_view method, float seconds) {
    const MethodInfo* m = owner.classInfo().method(std::string(method));
    if (!m) {
        Log::warning("delayed call: " + owner.classInfo().name + " has no method '" + std::string(method) + "'");
        return;
    }
    // Delayed calls pass no argument, so a method that needs one is refused here, when asked for,
    // rather than silently doing nothing when due.
    if (!m->accepts(MethodArg{})) {
        Log::warning("delayed call: " + owner.classInfo().name + "." + m->name + " needs an argument");
        return;
    }
    // The weak pointer does not keep the behaviour alive; one freed in the meantime is simply
    // skipped.
    delayed_.push_back({owner.weak_from_this(), m, time_.time + seconds});
}

void Engine::cancelInvokes(Behaviour& owner) {
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [&](const DelayedCall& d) {
                                      auto b = d.owner.lock();
                                      return !b || b.get() == &owner;
                                  }),
                   delayed_.end());
}

void Engine::advanceDelayedCalls() {
    if (delayed_.empty()) return;
    std::vector<DelayedCall> due;
    auto keep = std::stable_partition(delayed_.begin(), delayed_.end(),
                                      [&](const DelayedCall& d) { return d.due > time_.time + 1e-7; });
    due.assign(keep, delayed_.end());
    // Due calls leave the list before any runs, so a method may call invoke again. Even with 0
    // seconds the new call waits for the next frame. Calls due in the same frame run in the order
    // they were asked for, not by due time.
    delayed_.erase(keep, delayed_.end());
    for (auto& d : due) {
        auto b = d.owner.lock();
        if (b && b->alive() && !b->object()->dying_) d.method->call(*b, MethodArg{});
    }
}

}  // namespace rollway
