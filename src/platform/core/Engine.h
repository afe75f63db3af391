#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/Layers.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoadQueue.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/SharedValues.h"
#include "platform/core/TimeState.h"

namespace tv {

class ObjectTemplate;
class PreferenceStore;

struct EngineConfig {
    /// Seed of the simulation random stream (the effects stream is derived from it).
    std::uint64_t seed = 1;
    /// Initial physics step length, seconds (> 0).
    double fixedDeltaTime = 0.02;
};

/// Owns every object of the running game and runs the frame loop:
/// input, fixed steps (FixedUpdate, physics, callbacks, physics-step sequences), Update,
/// frame and timed sequences, delayed calls, LateUpdate, camera notifications and
/// rendering, deferred destroys, scene loads. Single-threaded.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- objects ----
    /// Creates an active object at the origin (under `parent` if given).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Destroys at the end of this frame (or after `delaySeconds` of scaled time), with
    /// all its children.
    void Destroy(GameObject& object, double delaySeconds = 0.0);
    void Destroy(Component& component);
    /// Destroys now, outside the frame loop (tools and tests; not from inside callbacks).
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    /// Copies a template into the scene at the given pose; references inside the template
    /// point into the copy, references outside it are kept.
    GameObject& Instantiate(const ObjectTemplate& source, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    /// Copies a live object tree (a template made from it on the spot).
    GameObject& Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // ---- lookups (active objects only unless stated) ----
    /// By name, or by a "/" path whose first element is a root object's name.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> Ref<T> FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (auto r = go->GetComponent<T>()) return r;
        }
        return nullptr;
    }
    template <class T> std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (const auto& go : objects_) {
            if (go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto& r : go->GetComponents<T>()) out.push_back(r);
        }
        return out;
    }
    std::vector<GameObject*> rootObjects() const;
    /// Every live object in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // ---- frame loop ----
    /// Runs one frame of `realDeltaTime` seconds (capped at 0.1).
    void RunFrame(double realDeltaTime);
    /// Runs frames of `frameTime` until `seconds` of real time have passed.
    void RunFor(double seconds, double frameTime = 1.0 / 60.0);

    /// Asks the application to end after the current frame (a finished headless run, a
    /// quit control). The engine itself keeps running frames if asked to. A non-zero
    /// `exitCode` marks the run as failed (an output that could not be written, a scene that
    /// could not be built); the highest code asked for is the program's exit code.
    void RequestQuit(int exitCode = 0) {
        quitRequested_ = true;
        if (exitCode > exitCode_) exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    /// Destroys every object now, survivors of scene loads too, as the end of a run: what
    /// their OnDestroy writes (results, the end of the telemetry) is done, and its failures
    /// counted in exitCode(), before the program returns it.
    void EndRun();

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetTimeScale(double scale);
    void SetFixedDeltaTime(double stepLength);

    // ---- randomness: one stream for the simulation, one for looks and sounds ----
    Random& random() { return random_; }
    Random& effectsRandom() { return effectsRandom_; }

    // ---- scenes ----
    SceneRegistry& sceneRegistry() { return sceneRegistry_; }
    const ActiveScene& activeScene() const { return activeScene_; }
    /// Requests a single-mode load; it happens at the end of the current frame (or at once
    /// when called outside a frame). Returns false (and logs) for an unknown scene.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view nameOrPath);
    /// Loads over the next frames with progress; null (and a log line) for an unknown scene.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view nameOrPath);
    /// The background load in progress, if any (null once it has switched scenes).
    const AsyncLoad* backgroundLoad() const { return loads_.background(); }
    /// Called before every scene load, after the old objects are gone and the class-wide
    /// values (shared()) are back to their defaults.
    void AddSceneLoadReset(std::function<void()> reset);
    /// Called after a scene is built.
    void AddSceneLoadedListener(std::function<void(const ActiveScene&)> listener);
    /// Content a scene builder could not load (a car template, the map): the scene is not
    /// playable. Called while a scene is being built; the first message is kept.
    void ReportContentFailure(std::string_view message);
    /// Called at the end of a load whose build reported a failure or threw, with the scene's
    /// name, the message and the build index of the scene before it (-1 for none). Without
    /// a handler the run ends with exit code 2.
    using SceneFailureHandler = std::function<void(const std::string& scene, const std::string& message,
                                                   int previousBuildIndex)>;
    void SetSceneFailureHandler(SceneFailureHandler handler) { sceneFailureHandler_ = std::move(handler); }

    // ---- modules, types, settings ----
    void AddModule(std::unique_ptr<EngineModule> module);
    template <class T> T* GetModule() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    /// The engine's module of type T, made from `args` on first use.
    template <class T, class... Args> T& ModuleOrAdd(Args&&... args) {
        if (T* existing = GetModule<T>()) return *existing;
        auto module = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *module;
        AddModule(std::move(module));
        return ref;
    }
    TypeRegistry& types() { return types_; }
    /// The class-wide values of this engine's classes (reset when a scene loads).
    SharedValues& shared() { return shared_; }
    Layers& layers() { return layers_; }
    /// The preference store, handed to the engine by whoever builds it (the app opens the
    /// player's file); until then an empty one in memory, made on first use. A template only
    /// so that this layer needs no definition of the store: its callers include it.
    template <class Store = PreferenceStore> Store& prefs() {
        static_assert(std::is_same_v<Store, PreferenceStore>);
        if (!prefs_) {
            auto store = std::make_shared<Store>();
            store->OpenInMemory();
            prefs_ = std::move(store);
        }
        return *prefs_;
    }
    void SetPreferences(std::shared_ptr<PreferenceStore> store) { prefs_ = std::move(store); }

    // ---- cameras ----
    void RegisterCamera(Component& camera);
    void UnregisterCamera(Component& camera);
    const std::vector<Component*>& cameras() const { return cameras_; }
    /// Subscribers run before each camera renders (also headless, where nothing is drawn).
    /// Returns a handle for RemoveBeforeCameraRender.
    int AddBeforeCameraRender(std::function<void(Component& camera)> callback);
    /// Stops the callback of `handle`; unknown handles are ignored.
    void RemoveBeforeCameraRender(int handle);

    /// Runs `fn`, catching a missing reference or other error, logging it once per place.
    /// Returns false if it failed.
    template <class F> bool Guard(std::string_view place, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportError(place, e);
        }
        return false;
    }
    void ReportError(std::string_view place, const std::exception& e);

    /// Counts transform writes, so the physics world knows when poses need pushing; returns
    /// the new count, which also stamps the written tree's root (GameObject::transformStamp).
    std::uint64_t NoteTransformWrite() { return ++transformWrites_; }
    std::uint64_t transformWrites() const { return transformWrites_; }
    /// Roots of the trees written since the last ForgetWrittenRoots, each listed once, so the
    /// physics world visits only the trees that moved. Destroyed objects are dropped.
    const std::vector<GameObject*>& writtenRoots() const { return writtenRoots_; }
    void ForgetWrittenRoots() {
        writtenRoots_.clear();
        rootsListedAfter_ = transformWrites_;
    }
    /// Called by a write to a tree whose root carried `previousStamp` until now.
    void NoteRootWritten(GameObject& root, std::uint64_t previousStamp) {
        if (previousStamp <= rootsListedAfter_) writtenRoots_.push_back(&root);
    }
    /// Counts reparentings, so whoever groups objects by their root can tell.
    void NoteHierarchyChange() { ++hierarchyChanges_; }
    std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }
    /// Counts layer changes of objects, so whoever keeps objects by layer can tell.
    void NoteLayerChange() { ++layerChanges_; }
    std::uint64_t layerChanges() const { return layerChanges_; }
    /// Counts changes of a component's enabled flag or an object's active state, so the
    /// components waiting for their Start are only looked at again when one may be ready.
    void NoteActivityChange() { ++activityChanges_; }
    bool inFrame() const { return inFrame_; }

    // ---- used by Component and GameObject ----
    void RegisterComponent(Component& c);
    void StartSequence(Component& owner, Sequence sequence, std::string_view name);
    void StopSequences(Component& owner, std::string_view name, bool all);
    int CountSequences(const Component& owner, std::string_view name) const;
    void ScheduleInvoke(Component& owner, std::string_view method, double delay, double repeat);
    void CancelInvokes(Component& owner, std::string_view method);
    bool HasInvoke(const Component& owner, std::string_view method) const;

private:
    friend class GameObject;
    friend class ObjectTemplate;
    friend struct TreeBuilder;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due = 0.0;
    };

    GameObject& NewObject(std::string name, Transform* parent);
    void RunStarts();
    void CallPhase(std::vector<Component*>& list, void (Component::*fn)(), const char* phase);
    void ProcessDestroys();
    void DestroyNow(std::vector<GameObject*> roots);
    /// Ends a component's sequences and delayed calls and delivers OnDisable.
    void RetireComponent(Component& c);
    /// Marks it destroyed and delivers OnDestroy (only after its Awake ran).
    void DestroyComponent(Component& c);
    /// Drops destroyed components from the call lists.
    void UnhookDestroyed();
    void ProcessSceneLoad();
    void DoLoad(const SceneEntry& entry);
    void CollectTree(GameObject& go, std::vector<GameObject*>& out);
    void FixedStep(double stepLength);
    bool RequestLoad(const SceneEntry* entry, std::string_view what, std::shared_ptr<AsyncLoad> async);

    ObjectRegistry registry_;
    // Before the objects, so it outlives them: their teardown may still read it.
    SharedValues shared_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_, pendingStart_;
    SequenceScheduler sequences_{*this};
    InvokeScheduler invokes_{*this};
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<Component*> cameras_;
    struct CameraRenderHook {
        int handle = 0;
        std::function<void(Component&)> callback;  // empty once removed
    };
    std::vector<CameraRenderHook> beforeCameraRender_;
    int nextCameraRenderHook_ = 1;
    std::vector<std::function<void()>> sceneLoadResets_;
    std::vector<std::function<void(const ActiveScene&)>> sceneLoadedListeners_;
    SceneFailureHandler sceneFailureHandler_;
    std::string buildFailure_;
    bool building_ = false;
    std::unordered_set<std::string> reportedErrors_;
    std::shared_ptr<PreferenceStore> prefs_;
    SceneRegistry sceneRegistry_;
    ActiveScene activeScene_;
    SceneLoadQueue loads_;
    TypeRegistry types_;
    Layers layers_;
    TimeState time_;
    Random random_;
    Random effectsRandom_;
    double frameClock_ = 0.0;
    double accumulator_ = 0.0;
    std::uint64_t transformWrites_ = 0;
    std::uint64_t layerChanges_ = 0;
    std::uint64_t hierarchyChanges_ = 0;
    std::uint64_t activityChanges_ = 0;
    // Components registered so far, and both counts as the last pass for Starts left them.
    std::uint64_t registrations_ = 0;
    std::uint64_t startsCheckedRegistrations_ = ~std::uint64_t{0};
    std::uint64_t startsCheckedActivity_ = ~std::uint64_t{0};
    std::uint64_t rootsListedAfter_ = 0;
    std::vector<GameObject*> writtenRoots_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool listsDirty_ = false;
};

} // namespace tv
