/*
 * Advances a game frame by frame and carries its objects from creation to freeing. RunFrame adds
 * scaled time to an accumulator, spends it in whole FixedStep calls, then runs the per-frame
 * phases over the call lists that RegisterComponent filled. Callbacks may ask for destroys and
 * scene loads at any point, so while inFrame_ is set these are queued and carried out at the end
 * of the frame, after the list walks; outside a frame they run at once. objects_ owns the objects,
 * while the call lists and queues hold raw pointers, so teardown runs callbacks first, then
 * unhooks those pointers, then frees.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"

namespace tv {

namespace {
// Bounds the catch-up work after a stall: at time scale 1 and a step of 0.02, one frame adds at
// most 0.1 to the accumulator, about five fixed steps.
constexpr double kMaxFrameDelta = 0.1;
// Keeps the step loop in RunFrame finite, since a step of zero would never use up the accumulator.
constexpr double kMinStepLength = 0.0001;

// NaN and infinity give 0.02, while zero, negative and tiny values give 0.0001.
double ClampStep(double s) { return std::isfinite(s) ? std::max(s, kMinStepLength) : 0.02; }

// Lists that are walked by index get their entries nulled in place first and are closed up here
// afterwards; the order of the rest is kept.
template <class T> void EraseNulls(std::vector<T*>& v) {
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}
} // namespace

// Both streams follow from the one seed, so a run can be repeated, and draws for effects do not
// shift the simulation's sequence.
Engine::Engine(EngineConfig config)
    : random_(config.seed), effectsRandom_(config.seed ^ 0x9E3779B97F4A7C15ull) {
    time_.fixedDeltaTime = ClampStep(config.fixedDeltaTime);
}

Engine::~Engine() {
    // Objects go first, while sequences and modules still exist for their OnDisable and OnDestroy
    // to use.
    EndRun();
    sequences_.Clear();
    // Modules go before the engine's own services (the preferences): a module may unhook
    // itself from them as it goes, last added first.
    while (!modules_.empty()) modules_.pop_back();
}

void Engine::EndRun() {
    // Components may look at each other while being torn down; destroy them all first
    // (OnDisable, OnDestroy) and only then free the memory.
    std::vector<GameObject*> roots = rootObjects();
    for (const auto& go : objects_) go->persistent_ = false;
    DestroyNow(roots);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::NewObject(std::string name, Transform* parent) {
    // Held by unique_ptr so that an object's address stays the same when the vector grows; the raw
    // pointers and references handed out depend on that.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *objects_.back();
    go.RegisterIn(registry_);
    if (parent) {
        // The link is written directly, without Changed(), which CreateGameObject calls itself
        // afterwards. Copying the parent's state makes a child created under an inactive parent
        // start inactive.
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return go;
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject& go = NewObject(std::move(name), parent);
    go.transform().Changed();
    return go;
}

void Engine::Destroy(GameObject& object, double delaySeconds) {
    if (object.destroyRequested_) return;
    // A timed destroy does not set destroyRequested_, so the object can still be found, and
    // destroyed sooner, in the meantime. With time at 3.0 and a delay of 0.5 it is due at 3.5 and
    // goes in the first ProcessDestroys at or after that time.
    if (delaySeconds > 0.0) {
        delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time + delaySeconds});
        return;
    }
    // The flag keeps the object from being queued twice and hides it from the Find methods from
    // now on, although it lives until the queue is processed.
    object.destroyRequested_ = true;
    destroyQueue_.push_back(&object);
    // Outside a frame the object is already freed when this returns, so the caller must not use
    // its reference again.
    if (!inFrame_) ProcessDestroys();
}

void Engine::Destroy(Component& component) {
    if (component.destroyed_) return;
    componentDestroyQueue_.push_back(&component);
    if (!inFrame_) ProcessDestroys();
}

void Engine::DestroyImmediate(GameObject& object) {
    // Flagged but not queued means a batch is already tearing the object down, so there is nothing
    // to add. Flagged and still queued goes ahead: DestroyNow takes it and removes it from the
    // queue.
    if (object.destroyRequested_ && std::find(destroyQueue_.begin(), destroyQueue_.end(), &object) == destroyQueue_.end())
        return;
    object.destroyRequested_ = true;
    DestroyNow({&object});
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // DoLoad tests persistent_ on root objects only, so marking a child would not keep it; the
    // whole tree survives through its root.
    Transform& root = object.transform().root();
    root.gameObject().persistent_ = true;
}

// Depth first, parent before children, which is also the order in which DestroyNow delivers the
// callbacks.
void Engine::CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTree(c->gameObject(), out);
}

void Engine::RetireComponent(Component& c) {
    StopSequences(c, {}, true);
    CancelInvokes(c, {});
    // Cleared before the call so that OnDisable is delivered once. Guard logs an exception thrown
    // by it, and the teardown goes on.
    if (c.enabledState_) {
        c.enabledState_ = false;
        Guard(c.GetType().name() + ".OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::DestroyComponent(Component& c) {
    // Set before OnDestroy, so a Destroy of this same component from inside its own callback
    // returns at once.
    c.destroyed_ = true;
    if (c.awoken_) Guard(c.GetType().name() + ".OnDestroy", [&] { c.OnDestroy(); });
    UnregisterCamera(c);
}

void Engine::UnhookDestroyed() {
    // pendingStart_ may hold nulls left by a running RunStarts, hence the null test. Closing up
    // the lists moves their entries, so this must not run while RunStarts or CallPhase is walking
    // them.
    auto dead = [](Component* c) { return c && c->destroyed_; };
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_, &pendingStart_}) {
        std::replace_if(list->begin(), list->end(), dead, nullptr);
        EraseNulls(*list);
    }
}

void Engine::DestroyNow(std::vector<GameObject*> roots) {
    std::vector<GameObject*> all;
    std::unordered_set<GameObject*> seen;
    std::vector<GameObject*> tree;
    const auto collect = [&](const std::vector<GameObject*>& from) {
        // The destroy queue is passed in again on each round below, so roots already collected are
        // skipped here.
        for (GameObject* r : from) {
            if (seen.count(r)) continue;
            tree.clear();
            CollectTree(*r, tree);
            // A root above one collected before brings that subtree again: kept once.
            for (GameObject* go : tree)
                if (seen.insert(go).second) all.push_back(go);
        }
    };
    collect(roots);
    if (all.empty()) return;
    // Callbacks first, while every object is still reachable. A callback may destroy more
    // objects (a car its helpers): they join this batch, callbacks included, since every
    // object marked for destruction is freed below.
    std::size_t retired = 0;
    // Two cursors into a list that can grow, so each object is retired once and finished once.
    // Inside a frame, with 3 objects and an OnDisable that queues a fourth, round one takes both
    // cursors to 3, collect grows the list to 4, round two handles only index 3, and the loop ends
    // because nothing was added.
    std::size_t finished = 0;
    while (true) {
        for (; retired < all.size(); ++retired) {
            GameObject* go = all[retired];
            go->destroyRequested_ = true;
            for (auto& c : go->components_)
                if (!c->destroyed_) RetireComponent(*c);
        }
        // Starts only after the loop above is through, so all OnDisable calls of a round come
        // before its first OnDestroy.
        for (; finished < all.size(); ++finished)
            for (auto& c : all[finished]->components_)
                if (!c->destroyed_) DestroyComponent(*c);
        const std::size_t before = all.size();
        collect(destroyQueue_);
        if (all.size() == before) break;
    }
    // Unhook from lists, then free.
    UnhookDestroyed();
    // These are raw pointers that the physics world will read later, so the batch has to leave the
    // list before it is freed.
    writtenRoots_.erase(std::remove_if(writtenRoots_.begin(), writtenRoots_.end(),
                                       [&](GameObject* g) { return seen.count(g) > 0; }),
                        writtenRoots_.end());
    // Only a child whose parent is not flagged is detached, so that a surviving parent does not
    // keep a pointer to it. Links between two flagged objects are left alone.
    for (GameObject* go : all) {
        Transform& t = go->transform_;
        if (t.parent_ && !t.parent_->gameObject().destroyRequested_) t.DetachFromParent();
    }
    // Only this batch is freed: an object an OnDestroy above asked to destroy (a car's
    // sparks, its loose wheels) is flagged too, but stays queued for the next batch, which
    // runs its own callbacks; freeing it here would leave the queue pointing at it.
    std::sort(all.begin(), all.end());
    // Ownership moves here first, so objects_ and the queues are already in order when the
    // destructors run at the end.
    std::vector<std::unique_ptr<GameObject>> doomed;
    // The partition is stable because objects_ must stay in creation order: lookups return the
    // oldest match. The binary search relies on the sort just above.
    auto keep = std::stable_partition(objects_.begin(), objects_.end(), [&](const auto& go) {
        return !go->destroyRequested_ || !std::binary_search(all.begin(), all.end(), go.get());
    });
    for (auto it = keep; it != objects_.end(); ++it) doomed.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    // Objects queued for destruction but not part of this batch stay queued.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* g) {
                                           return seen.count(g) > 0;
                                       }),
                        destroyQueue_.end());
    // Has to come before doomed.clear(), since the test reads destroyed_ from components that the
    // doomed objects still own.
    componentDestroyQueue_.erase(
        std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                       [](Component* c) { return c->destroyed_; }),
        componentDestroyQueue_.end());
    sequences_.Compact();
    // Removing objects changes the set of poses too, so the counter moves and whoever compares it
    // notices.
    NoteTransformWrite();
    doomed.clear();
}

void Engine::ProcessDestroys() {
    // Timed destroys that are due join this frame's batch.
    for (auto& d : delayedDestroys_) {
        // The tolerance catches a due time that the summed frame times miss by a rounding error.
        // An entry whose object is already gone yields null and is dropped by the erase below.
        if (GameObject* go = d.object.get(); go && d.due <= time_.time + kClockEpsilon) {
            if (!go->destroyRequested_) {
                go->destroyRequested_ = true;
                destroyQueue_.push_back(go);
            }
            // Emptying the reference marks the entry as handled, also when the object had been
            // queued by another call.
            d.object.reset();
        }
    }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object; }),
                           delayedDestroys_.end());

    // Callbacks may queue further components, so the queue is swapped out before each pass and the
    // loop repeats until it stays empty.
    while (!componentDestroyQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(componentDestroyQueue_);
        for (Component* c : batch) {
            if (c->destroyed_) continue;
            RetireComponent(*c);
            DestroyComponent(*c);
        }
        // Must precede the removal from components_ below, because it reads destroyed_ through the
        // pointers in the call lists.
        UnhookDestroyed();
        for (Component* c : batch) {
            auto& comps = c->gameObject_->components_;
            comps.erase(std::remove_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; }),
                        comps.end());
        }
        sequences_.Compact();
    }
    // Looked at after the components, so objects that their callbacks asked to destroy inside a
    // frame go in this same pass.
    if (!destroyQueue_.empty()) {
        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        DestroyNow(roots);
    }
}

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->transform_.parent_) out.push_back(go.get());
    return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    // Only the first slash splits: "A/B/C" looks for a root named "A" and passes "B/C" to its
    // transform. When several roots share the name, one that lacks the path or has it inactive
    // does not end the search.
    std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (const auto& go : objects_) {
            if (go->transform_.parent_ || go->name != rootName || go->destroyRequested_) continue;
            if (Transform* t = go->transform_.Find(rest); t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
        }
        return nullptr;
    }
    // Without a slash the name matches at any depth, and the object created first wins.
    for (const auto& go : objects_)
        if (go->name == nameOrPath && go->activeInHierarchy() && !go->destroyRequested_) return go.get();
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (go->tag_ == tag && go->activeInHierarchy() && !go->destroyRequested_) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->tag_ == tag && go->activeInHierarchy() && !go->destroyRequested_) out.push_back(go.get());
    return out;
}

GameObject& Engine::Instantiate(const ObjectTemplate& source, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    return source.Build(*this, position, rotation, parent);
}

GameObject& Engine::Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    ObjectTemplate t = ObjectTemplate::Capture(original);
    return t.Build(*this, position, rotation, parent);
}

// ---------------------------------------------------------------- components

void Engine::RegisterComponent(Component& c) {
    // The type tells which phases it takes part in, so CallPhase visits only components with
    // something to run there.
    unsigned points = c.GetType().callPoints();
    c.callPoints_ = points;
    if (points & kCallFixedUpdate) fixedUpdates_.push_back(&c);
    if (points & kCallUpdate) updates_.push_back(&c);
    if (points & kCallLateUpdate) lateUpdates_.push_back(&c);
    // Goes on this list whatever its call points are, because CallPhase skips a component until
    // RunStarts has set started_.
    pendingStart_.push_back(&c);
    ++registrations_;
}

void Engine::ReportError(std::string_view place, const std::exception& e) {
    // The key joins place and message, so an Update that fails the same way every frame logs once,
    // while the same message from another place is logged again.
    std::string key = std::string(place) + "|" + e.what();
    if (!reportedErrors_.insert(key).second) return;
    if (dynamic_cast<const MissingReference*>(&e)) {
        Log::error("MissingReference in " + std::string(place) + ": " + e.what());
    } else {
        Log::error("error in " + std::string(place) + ": " + e.what());
    }
}

void Engine::RunStarts() {
    // What is left waiting is inactive or disabled; until one of those changes or a new
    // component joins, another pass would find nothing to start.
    if (registrations_ == startsCheckedRegistrations_ && activityChanges_ == startsCheckedActivity_) return;
    // Counted before the pass: a Start that enables a component passed over earlier in this
    // pass leaves the counts moved, and the next pass picks it up.
    startsCheckedRegistrations_ = registrations_;
    startsCheckedActivity_ = activityChanges_;
    // A Start may create components; they join the list and start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // Read by index, with the size checked anew on each turn, because a Start that adds
        // components may make the vector reallocate.
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not tried again and the component still
        // receives its updates.
        c->started_ = true;
        pendingStart_[i] = nullptr;
        Guard(c->GetType().name() + ".Start", [&] { c->Start(); });
    }
    EraseNulls(pendingStart_);
}

void Engine::CallPhase(std::vector<Component*>& list, void (Component::*fn)(), const char* phase) {
    // Components created during the phase are not called until their Start has run.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // The delivered enable state is enabled-and-active-in-hierarchy kept on the component,
        // so the loop does not visit every component's object.
        if (!c->started_ || !c->enabledState_ || c->destroyed_) continue;
        // Caught here instead of through Guard, so the place name is put together only when a call
        // fails.
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            ReportError(c->GetType().name() + "." + phase, e);
        }
    }
}

// ---------------------------------------------------------------- frame loop

void Engine::SetTimeScale(double scale) {
    // Zero is allowed: the accumulator gains nothing and deltaTime is 0, but Update and LateUpdate
    // still run.
    if (!std::isfinite(scale) || scale < 0.0) {
        Log::error("Time.timeScale: " + std::to_string(scale) + " is not a time scale >= 0; kept " +
                   std::to_string(time_.timeScale));
        return;
    }
    time_.timeScale = scale;
}

void Engine::SetFixedDeltaTime(double stepLength) {
    if (!std::isfinite(stepLength) || stepLength <= 0.0) {
        Log::error("Time.fixedDeltaTime: " + std::to_string(stepLength) + " is not a step length > 0; kept " +
                   std::to_string(time_.fixedDeltaTime));
        return;
    }
    // Stored as given, while RunFrame raises very small values: 0.00001 is kept here but stepped
    // as 0.0001. A change made during a fixed step counts from the next step on.
    time_.fixedDeltaTime = stepLength;
}

void Engine::FixedStep(double stepLength) {
    time_.inFixedStep = true;
    // During a step, time shows the physics clock; RunFrame puts the frame clock back after the
    // last step.
    time_.time = time_.fixedTime;
    time_.timeSinceLevelLoad = time_.fixedTime;
    time_.deltaTime = stepLength;
    RunStarts();
    for (auto& m : modules_) m->BeginFixedStep(*this);
    // Runs before the simulation, so what FixedUpdate sets is seen by the same step. Each stage
    // finishes for all modules before the next begins.
    CallPhase(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
    for (auto& m : modules_) m->SimulatePhysics(*this, stepLength);
    for (auto& m : modules_) m->DispatchPhysicsEvents(*this);
    sequences_.ResumeWaiting(SequenceWait::PhysicsStep);
    // Advanced at the end, so the first step after a scene load sees time 0.
    time_.fixedTime += stepLength;
    ++time_.fixedStepCount;
    time_.inFixedStep = false;
}

void Engine::RunFrame(double realDeltaTime) {
    // A frame of 0.25 s counts as 0.1, and a negative or non-finite one as 0. The unscaled clocks
    // use the cut value too, so they fall behind real time after a stall.
    double dt = std::isfinite(realDeltaTime) ? std::clamp(realDeltaTime, 0.0, kMaxFrameDelta) : 0.0;
    inFrame_ = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;
    const double scaled = dt * time_.timeScale;
    // Kept apart from time_.time, which FixedStep overwrites.
    frameClock_ += scaled;

    // 1. input
    for (auto& m : modules_) m->ReadInput(*this);

    // 2. fixed steps; the step length is latched per step and re-read after it
    accumulator_ += scaled;
    // With 0.015 left over and a scaled frame of 0.03, the accumulator holds 0.045: two steps of
    // 0.02 run, 0.005 remains, and fixedInterpolation becomes 0.25.
    double step = ClampStep(time_.fixedDeltaTime);
    while (accumulator_ + kClockEpsilon >= step) {
        // FixedUpdate may change the step length, so what is subtracted must be the length that
        // was actually simulated.
        const double latched = step;
        FixedStep(latched);
        accumulator_ -= latched;
        step = ClampStep(time_.fixedDeltaTime);
    }
    // The tolerance in the loop can let a step run a hair early and leave a tiny negative rest.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    time_.time = frameClock_;
    time_.timeSinceLevelLoad = frameClock_;
    time_.deltaTime = scaled;
    time_.fixedInterpolation = std::clamp(accumulator_ / step, 0.0, 1.0);

    // 3. Update, then frame and timed sequences, then delayed calls
    for (auto& m : modules_) m->BeginFrameUpdate(*this);
    // Needed again for components created during the fixed steps, and for frames that had none.
    // There is no further pass before LateUpdate, so a component created in Update gets neither
    // call until the next frame.
    RunStarts();
    CallPhase(updates_, &Component::Update, "Update");
    sequences_.ResumeWaiting(SequenceWait::Frame);
    invokes_.RunDue();

    // 4. LateUpdate
    CallPhase(lateUpdates_, &Component::LateUpdate, "LateUpdate");

    // 5. cameras
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        // An entry is null when its camera was unregistered during this loop; the list is closed
        // up only afterwards.
        Component* cam = cameras_[i];
        if (!cam || !cam->isActiveAndEnabled()) continue;
        // Removed hooks stay as empty entries until the next one is added.
        for (std::size_t h = 0; h < beforeCameraRender_.size(); ++h)
            if (beforeCameraRender_[h].callback)
                Guard("before camera render", [&] { beforeCameraRender_[h].callback(*cam); });
        for (auto& m : modules_) m->RenderCamera(*this, *cam);
    }
    EraseNulls(cameras_);
    for (auto& m : modules_) m->EndRender(*this);

    // 6. deferred destroys, then a requested scene load
    ProcessDestroys();
    // Cleared before the load, so DoLoad itself processes the destroys that were requested while
    // the scene was being built.
    inFrame_ = false;
    ProcessSceneLoad();
}

void Engine::RunFor(double seconds, double frameTime) {
    // Written as a negation so that NaN is refused as well.
    if (!(frameTime > 0.0)) return;
    // The count is rounded once up front, so 1 s at 1/60 gives exactly 60 frames. RunFrame's cap
    // still applies: 1 s at 0.5 gives two frames of 0.1.
    const auto frames = static_cast<std::int64_t>(std::llround(seconds / frameTime));
    for (std::int64_t i = 0; i < frames; ++i) RunFrame(frameTime);
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Component& owner, Sequence sequence, std::string_view name) {
    sequences_.Start(owner, std::move(sequence), name);
}
void Engine::StopSequences(Component& owner, std::string_view name, bool all) { sequences_.Stop(owner, name, all); }
int Engine::CountSequences(const Component& owner, std::string_view name) const {
    return sequences_.Count(owner, name);
}

// ---------------------------------------------------------------- delayed calls

void Engine::ScheduleInvoke(Component& owner, std::string_view method, double delay, double repeat) {
    invokes_.Schedule(owner, method, delay, repeat);
}
void Engine::CancelInvokes(Component& owner, std::string_view method) { invokes_.Cancel(owner, method); }
bool Engine::HasInvoke(const Component& owner, std::string_view method) const { return invokes_.Has(owner, method); }

// ---------------------------------------------------------------- scenes

bool Engine::RequestLoad(const SceneEntry* entry, std::string_view what, std::shared_ptr<AsyncLoad> async) {
    if (!loads_.Request(entry, what, std::move(async))) return false;
    // DoLoad keeps inFrame_ set while a builder runs, so a load requested by the builder is queued
    // and does not nest.
    if (!inFrame_ && loads_.synchronousPending()) ProcessSceneLoad();
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    return RequestLoad(sceneRegistry_.Find(buildIndex), "with build index " + std::to_string(buildIndex), nullptr);
}
bool Engine::LoadScene(std::string_view nameOrPath) {
    return RequestLoad(sceneRegistry_.Find(nameOrPath), "named '" + std::string(nameOrPath) + "'", nullptr);
}
std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
    // Shared between the caller and the load queue; ProcessSceneLoad marks it done, which the
    // caller can poll.
    auto op = std::make_shared<AsyncLoad>();
    if (!RequestLoad(sceneRegistry_.Find(buildIndex), "with build index " + std::to_string(buildIndex), op))
        return nullptr;
    return op;
}
std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(std::string_view nameOrPath) {
    auto op = std::make_shared<AsyncLoad>();
    if (!RequestLoad(sceneRegistry_.Find(nameOrPath), "named '" + std::string(nameOrPath) + "'", op)) return nullptr;
    return op;
}

void Engine::AddSceneLoadReset(std::function<void()> reset) { sceneLoadResets_.push_back(std::move(reset)); }
void Engine::AddSceneLoadedListener(std::function<void(const ActiveScene&)> l) {
    sceneLoadedListeners_.push_back(std::move(l));
}

void Engine::ProcessSceneLoad() {
    std::unique_ptr<SceneLoadQueue::Load> load = loads_.TakeReady();
    if (!load) return;
    DoLoad(*load->entry);
    if (load->async) {
        load->async->progress = 1.f;
        // Means the load is over, not that it succeeded: DoLoad reports a failed build by itself.
        load->async->isDone = true;
    }
}

void Engine::ReportContentFailure(std::string_view message) {
    // Outside a build the message is dropped.
    if (building_ && buildFailure_.empty()) buildFailure_ = std::string(message);
}

void Engine::DoLoad(const SceneEntry& entry) {
    // Read before activeScene_ is overwritten below, so a failure handler can tell where the run
    // came from.
    const int previousBuildIndex = activeScene_.isLoaded ? activeScene_.buildIndex : -1;
    for (auto& m : modules_) m->SceneUnloading(*this);
    std::vector<GameObject*> doomed;
    for (GameObject* r : rootObjects())
        if (!r->persistent_) doomed.push_back(r);
    DestroyNow(doomed);
    // Due times belong to the clock that restarts below: one due at 100 would otherwise wait for
    // the new scene to reach 100. Pending timed destroys of surviving objects are dropped as well.
    delayedDestroys_.clear();
    time_.time = time_.timeSinceLevelLoad = time_.fixedTime = 0.0;
    // Must restart together with time_, or the next frame would copy the old clock back into it.
    // The frame count and the unscaled clocks run on.
    frameClock_ = 0.0;
    accumulator_ = 0.0;
    shared_.ResetForSceneLoad();
    for (auto& reset : sceneLoadResets_) reset();
    activeScene_.buildIndex = entry.buildIndex;
    activeScene_.name = entry.name;
    activeScene_.path = entry.paths.empty() ? entry.name : entry.paths.front();
    activeScene_.isLoaded = true;
    Log::debug("scene loaded: " + entry.name + " (build index " + std::to_string(entry.buildIndex) + ")");
    bool wasInFrame = inFrame_;
    inFrame_ = true;  // destroys requested while building wait for the end of the build
    buildFailure_.clear();
    building_ = true;
    if (entry.build) {
        try {
            entry.build(*this);
        } catch (const std::exception& e) {
            Log::error("building scene " + entry.name + " failed: " + e.what());
            // A reason reported before the exception is kept.
            if (buildFailure_.empty()) buildFailure_ = e.what();
        }
    }
    building_ = false;
    inFrame_ = wasInFrame;
    // Modules and then listeners are told even when the build failed; the failure is dealt with
    // last.
    for (auto& m : modules_) m->SceneLoaded(*this);
    for (auto& l : sceneLoadedListeners_) l(activeScene_);
    if (!inFrame_) ProcessDestroys();
    if (!buildFailure_.empty()) {
        // Half a scene is no scene: the run does not go on as if it had loaded.
        const std::string message = std::move(buildFailure_);
        // Moved to a local and emptied first because the handler may load another scene, which
        // outside a frame runs DoLoad again at once and reuses this member.
        buildFailure_.clear();
        Log::error("scene " + entry.name + " could not be built: " + message);
        if (sceneFailureHandler_) sceneFailureHandler_(entry.name, message, previousBuildIndex);
        else RequestQuit(2);
    }
}

// ---------------------------------------------------------------- modules and settings

void Engine::AddModule(std::unique_ptr<EngineModule> module) {
    TV_ASSERT(module, "a module to add");
    // The order of adding is the order in which modules are called at each stage, and the reverse
    // of the order in which they are destroyed.
    modules_.push_back(std::move(module));
}

void Engine::RegisterCamera(Component& camera) {
    // A camera listed twice would be rendered twice a frame.
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}
void Engine::UnregisterCamera(Component& camera) {
    // Nulled, not erased, because RunFrame may be walking the list by index; readers of cameras()
    // have to expect nulls until the end of the next render.
    std::replace(cameras_.begin(), cameras_.end(), &camera, static_cast<Component*>(nullptr));
}
int Engine::AddBeforeCameraRender(std::function<void(Component&)> cb) {
    // Removed hooks are only emptied (a hook may go while the hooks run); drop them here.
    std::erase_if(beforeCameraRender_, [](const CameraRenderHook& h) { return !h.callback; });
    // Handles only count up, so an old handle cannot remove a hook added later.
    const int handle = nextCameraRenderHook_++;
    beforeCameraRender_.push_back({handle, std::move(cb)});
    return handle;
}

void Engine::RemoveBeforeCameraRender(int handle) {
    for (CameraRenderHook& h : beforeCameraRender_)
        if (h.handle == handle) h.callback = nullptr;
}

} // namespace tv
