#pragma once
// World: owns the scenes, their objects, time, the random generator, the
// scheduler and the engine systems, and runs the frame (see step()).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/system.h"

namespace eng {

class TypeRegistry;
class AssetStore;
class LevelLibrary;
class Input;

// Names of the 32 physics layers; a level may name more.
class LayerNames {
public:
    LayerNames();
    const std::string& name(int layer) const;
    int layer(std::string_view name) const;  // -1 when unknown
    void set(int layer, std::string name);
    static bool valid(int layer) { return layer >= 0 && layer < 32; }

private:
    std::array<std::string, 32> names_;
};

// The progress of an asynchronous scene load.
struct SceneLoad {
    std::string scene;
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

// Platform switches game code sets and the window front end honours
// (headless runs keep them for the tests to read).
struct AppSettings {
    int targetFrameRate = -1;  // frames per second; -1 is the platform's default
    bool screenNeverSleeps = false;
    // The picture as the player's settings ask for it; the window applies
    // a change in the next frame.
    int qualityLevel = 1;   // 0 low, 1 middle, 2 high
    int antiAliasing = 0;   // multisamples per pixel; 0 none
    int vSyncCount = 1;     // display refreshes per frame; 0 none
    int shadowQuality = 2;  // 0 none, 1 hard, 2 soft
    bool fullScreen = false;
    // The game asked the program to end: the front end stops after this frame.
    bool quitRequested = false;
};

struct WorldConfig {
    std::uint64_t seed = 1;
    Services services;
    // Off for the validator's scratch worlds, which never run a frame.
    bool installSystems = true;
};

class World {
public:
    World(TypeRegistry& registry, Log& log, WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- frame ----
    // One frame of `dt` real seconds:
    //  1 systems begin the frame (input stamping)
    //  2 a finished scene load: old scene destroyed, new objects created
    //    (awake, onEnable), systems see the scene, then the loaded notification
    //  3 start hooks of components enabled since the last frame, in creation order
    //  4 0..n physics steps of 0.02 s scaled time: components' physicsStep,
    //    then systems' fixedStep (the physics world and its events)
    //  5 update
    //  6 repeating and delayed calls that are due, then timed sequences
    //  7 systems animate (navigation agents, animators)
    //  8 lateUpdate
    //  9 systems draw
    // 10 end-of-frame waits, systems end the frame, deferred destroys, frame count + 1
    // Within a phase: by execution order, then creation order.
    void step(float dt);
    const Time& time() const { return time_; }
    void setTimeScale(float scale);

    // ---- services ----
    Log& log() const { return log_; }
    Random& random() { return random_; }
    TypeRegistry& registry() const { return registry_; }
    const Services& services() const { return services_; }
    Services& services() { return services_; }
    Scheduler& scheduler() { return scheduler_; }
    LayerNames& layers() { return layers_; }
    AppSettings& app() { return app_; }
    const AppSettings& app() const { return app_; }
    Input& input() const { return *input_; }
    void setAssets(AssetStore* assets) { assets_ = assets; }
    AssetStore* assets() const { return assets_; }
    void setLevels(LevelLibrary* levels) { levels_ = levels; }
    LevelLibrary* levels() const { return levels_; }

    // ---- systems ----
    template <class S, class... Args>
    S& addSystem(Args&&... args);
    template <class S>
    S* system() const;

    // ---- objects ----
    // A new empty object, live at once, in the active scene or under `parent`.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A live copy of a template (levels/templates/NAME.json); its awake and
    // onEnable hooks have run when this returns. Null, with an error line,
    // when the template is unknown or broken.
    GameObject* instantiate(std::string_view templateName, GameObject* parent = nullptr);
    GameObject* instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Deferred to the end of the frame (or `delay` scaled seconds later).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);

    // An active object by name, or by path from a root ("Player/Eyes").
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    std::size_t objectCount() const { return objects_.size(); }
    // Every object, in creation order (tools and tests).
    std::vector<GameObject*> allObjects() const;

    // ---- scenes ----
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene at the start of the next frame.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string name);
    bool isLoading() const { return pendingLoad_ != nullptr; }
    // Scene changes that failed (no such scene, a broken level file) so far;
    // the headless runner fails its run on any.
    int failedSceneLoads() const { return failedSceneLoads_; }
    // Scenes built in code (tests and tools); checked before level files.
    void addSceneBuilder(std::string name, std::function<void(World&, Scene&)> builder);
    bool hasScene(std::string_view name) const;
    // Called after a scene's objects are created and enabled, before any of
    // their start hooks.
    int onSceneLoaded(std::function<void(const std::string&)> listener);
    void removeSceneLoadedListener(int id);

    // ---- construction batches (used by the level loader) ----
    // Objects created inside a batch stay unborn (no hooks) until the batch
    // ends; then they go live in creation order. A discarded batch is
    // destroyed without any hook: the validator builds levels this way.
    void beginBatch();
    void endBatch();
    void discardBatch();
    Scene* buildTarget() const { return buildScene_ ? buildScene_ : active_.get(); }

    // ---- internals used by GameObject and Component ----
    void componentAttached(Component& c);
    void setObjectActive(GameObject& object, bool active);
    void setComponentEnabled(Component& c, bool enabled);
    void objectReparented(GameObject& object);
    std::uint32_t nextId() { return nextId_++; }
    // Grows whenever a component joins or leaves an object or an object
    // changes parent: caches of what lies above an object check it.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() { ++structureVersion_; }
    // Objects whose watched transforms changed since the last take (see
    // Transform::watchPose), each listed once per watch.
    void poseWoken(GameObject& object) { poseWoken_.emplace_back(&object); }
    std::vector<Ref<GameObject>> takePoseWoken() { return std::exchange(poseWoken_, {}); }

private:
    struct PhaseList {
        std::vector<Component*> items;  // sorted by (order, id)
        std::vector<Component*> pending;
        bool hasDead = false;
        void merge();
        void prune();
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    template <class F>
    void runPhase(PhaseList& list, F&& call);
    void runStarts();
    void runPhysicsSteps();
    void finishSceneLoad();
    void goLive(GameObject& object);
    void refreshActive(GameObject& object, bool parentActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void reapDestroyed();
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void markForDestroy(GameObject& object, std::vector<GameObject*>& out);
    void markDestroyAsked(GameObject& object);
    void unlinkRoot(GameObject& object);
    void linkRoot(GameObject& object, Scene& scene);
    void unloadScene(Scene& scene);
    template <class T>
    void collect(const GameObject& o, bool includeInactive, std::vector<T*>& out) const;

    TypeRegistry& registry_;
    Log& log_;
    Services services_;
    Random random_;
    Time time_;
    Scheduler scheduler_;
    LayerNames layers_;
    AppSettings app_;
    AssetStore* assets_ = nullptr;
    LevelLibrary* levels_ = nullptr;
    Input* input_ = nullptr;

    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    // Past system<S>() answers: the type asked for and the system as that type.
    struct SystemLookup {
        const void* type;
        void* found;
    };
    template <class S>
    static const void* systemKey() {
        static const char key = 0;
        return &key;
    }
    mutable std::vector<SystemLookup> systemLookups_;
    bool systemsClosing_ = false;  // the World's end: no answer is kept
    std::map<std::uint32_t, std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> retiredScene_;
    std::map<std::string, std::function<void(World&, Scene&)>, std::less<>> sceneBuilders_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneLoadedListeners_;
    int nextListenerId_ = 1;
    std::shared_ptr<SceneLoad> pendingLoad_;
    int failedSceneLoads_ = 0;

    PhaseList updateList_;
    PhaseList lateList_;
    PhaseList physicsList_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<GameObject*> batch_;
    int batchDepth_ = 0;
    Scene* buildScene_ = nullptr;
    double physicsAccumulator_ = 0;
    std::uint32_t nextId_ = 1;
    std::uint64_t structureVersion_ = 0;
    std::vector<Ref<GameObject>> poseWoken_;
    int buildCounter_ = 0;
};

template <class S, class... Args>
S& World::addSystem(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *owned;
    auto pos = systems_.begin();
    while (pos != systems_.end() && pos->second->order() <= ref.order()) ++pos;
    systems_.insert(pos, {std::type_index(typeid(S)), std::move(owned)});
    systemLookups_.clear();
    return ref;
}

template <class S>
S* World::system() const {
    // Game code asks every frame: the answer per type, misses included, is
    // remembered until a system joins (comparing type names costs a
    // strcmp per system asked past).
    const void* key = systemKey<S>();
    if (!systemsClosing_)
        for (const SystemLookup& l : systemLookups_)
            if (l.type == key) return static_cast<S*>(l.found);
    S* found = nullptr;
    for (const auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(S))) {
            found = static_cast<S*>(sys.get());
            break;
        }
    if (!found)
        for (const auto& [type, sys] : systems_)
            if (auto* s = dynamic_cast<S*>(sys.get())) {
                found = s;
                break;
            }
    if (!systemsClosing_) systemLookups_.push_back({key, found});
    return found;
}

template <class T>
void World::collect(const GameObject& o, bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (T* t : o.getComponents<T>()) out.push_back(t);
    for (const Transform* c : o.transform().children()) collect<T>(c->gameObject(), includeInactive, out);
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const GameObject* r : s->roots()) collect<T>(*r, includeInactive, out);
    return out;
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace eng
