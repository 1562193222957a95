/*
 * Owns the objects, scenes and systems and drives them through the ordered points of a frame. A
 * new object is linked first, then goes live at once or, inside a batch, together with the others
 * when the outermost batch ends; going live runs awake and onEnable, while start waits in a queue
 * for step. Components that want a phase sit in lists sorted by execution order and id, which take
 * in newcomers between runs. Destroy and scene requests are also only recorded: step carries out
 * scene loads near its beginning and destroys at its end.
 */
#include "engine/scene/world.h"

#include "engine/core/trace.h"

#include <algorithm>

#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"

namespace eng {

// ---- LayerNames ----------------------------------------------------------------

LayerNames::LayerNames() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

const std::string& LayerNames::name(int layer) const {
    // Gives an invalid layer something to refer to, since the method returns a reference.
    static const std::string none;
    return valid(layer) ? names_[static_cast<std::size_t>(layer)] : none;
}

int LayerNames::layer(std::string_view name) const {
    // Unnamed slots, such as 3 at construction, are passed over and so are never a match.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (!names_[i].empty() && names_[i] == name) return static_cast<int>(i);
    return -1;
}

void LayerNames::set(int layer, std::string name) {
    if (valid(layer)) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

// ---- PhaseList -------------------------------------------------------------------


void World::PhaseList::merge() {
    if (pending.empty()) return;
    // Order first, id as the tie-break: with (0,7) and (0,9) listed, a newcomer (-5,12) runs
    // before both. Only the newcomers are sorted, so a listed component's order must not change,
    // or the merge would work on unsorted input.
    auto key = [](const Component* c) { return std::pair{c->executionOrder_, c->id_}; };
    std::sort(pending.begin(), pending.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    std::vector<Component*> merged;
    merged.reserve(items.size() + pending.size());
    std::merge(items.begin(), items.end(), pending.begin(), pending.end(), std::back_inserter(merged),
               [&](auto* a, auto* b) { return key(a) < key(b); });
    items.swap(merged);
    pending.clear();
}

// Has to run between setting destroyed_ and freeing the component, because the test reads the
// component itself.
void World::PhaseList::prune() {
    if (!hasDead) return;
    std::erase_if(items, [](const Component* c) { return c->destroyed_; });
    std::erase_if(pending, [](const Component* c) { return c->destroyed_; });
    hasDead = false;
}

// ---- construction ------------------------------------------------------------------

World::World(TypeRegistry& registry, Log& log, WorldConfig config)
    : registry_(registry),
      log_(log),
      services_(config.services),
      random_(config.seed),
      scheduler_(time_, log_),
      active_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // Added before the registry installs its systems, so input_ is already set while they are
    // created.
    input_ = &addSystem<Input>();
    if (config.installSystems) registry_.installSystems(*this);
}

World::~World() {
    // Objects go first, with their hooks, while the systems they unregister
    // from (physics, navigation) still exist.
    std::vector<GameObject*> doomed;
    // Walks a copy of the roots, since hooks run by markForDestroy may change the list.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* r : std::vector<GameObject*>(s->roots())) markForDestroy(*r, doomed);
    // Catches objects that the two root lists did not lead to.
    for (auto& [id, o] : objects_)
        if (!o->destroyed_) markForDestroy(*o, doomed);
    // A later hook may have started something on a component that was already stopped, so all are
    // stopped once more before their memory goes.
    for (GameObject* o : doomed)
        for (auto& c : o->components_) scheduler_.stopAll(*c);
    objects_.clear();
    systemsClosing_ = true;
    systemLookups_.clear();
    systems_.clear();
}

// Negative scales become 0, so scaled time can stand still but not run backwards.
void World::setTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

// ---- objects -------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    const std::uint32_t id = nextId();
    auto owned = std::make_unique<GameObject>(*this, id, std::move(name));
    GameObject& o = *owned;
    objects_.emplace(id, std::move(owned));
    if (parent) {
        // Linked by hand instead of through setParent, so no activation runs on a half-made
        // object. Its transform starts out stale, so no pose change has to be announced.
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
        o.scene_ = parent->scene_;
    } else {
        linkRoot(o, *buildTarget());
    }
    // Inside a batch the object only waits in batch_; endBatch brings it to life after the rest of
    // its group exists.
    if (batchDepth_ > 0)
        batch_.push_back(&o);
    else
        goLive(o);
    return o;
}

void World::goLive(GameObject& o) {
    o.live_ = true;
    const GameObject* p = o.parent();
    const bool parentActive = !p || p->activeInHierarchy_;
    // Cleared so that refreshActive sees a change; it returns at once when the flag already has
    // the wanted value. Under an inactive parent the object stays off until the parent is switched
    // on.
    o.activeInHierarchy_ = false;
    if (parentActive && o.activeSelf_) refreshActive(o, true);
}

void World::componentAttached(Component& c) {
    c.id_ = nextId();
    // Goes to pending, not items, so attaching from within a phase does not disturb the list being
    // walked.
    if (c.phases_ & kPhaseUpdate) updateList_.pending.push_back(&c);
    if (c.phases_ & kPhaseLateUpdate) lateList_.pending.push_back(&c);
    if (c.phases_ & kPhasePhysicsStep) physicsList_.pending.push_back(&c);
    GameObject& o = c.gameObject();
    // On an object that is not live or not active, the component waits: goLive, endBatch or
    // refreshActive enables it later.
    if (o.live_ && o.activeInHierarchy_) enableComponent(c);
}

void World::enableComponent(Component& c) {
    if (c.destroyed_) return;
    // awake runs once per component and does not ask for enabled_; only onEnable does.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Tested again because awake may have destroyed, disabled or deactivated the component, or a
    // nested call may have delivered onEnable already.
    if (c.destroyed_ || !c.enabled_ || !c.object_->activeInHierarchy_ || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    c.onEnable();
    // startQueued_ prevents a second entry when a component is switched off and on again before
    // runStarts gets to it.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
}

void World::disableComponent(Component& c) {
    // Pairs each onDisable with an earlier onEnable. The flag drops before the hook, so a nested
    // call does not run it twice.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void World::refreshActive(GameObject& o, bool parentActive) {
    const bool now = parentActive && o.activeSelf_;
    // No change here means none below, so the walk stops: activating a parent does not enter a
    // child that is switched off itself.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    // Index loops and copies: hooks may add components or reparent children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // A hook switched the object back; the nested call has handled the components, so this
        // pass gives up.
        if (o.activeInHierarchy_ != now) break;
        Component& c = *o.components_[i];
        if (now) {
            enableComponent(c);
        } else {
            disableComponent(c);
            // Deactivating the object stops what the scheduler runs for its components, whereas
            // setComponentEnabled leaves that going.
            scheduler_.stopAll(c);
        }
    }
    const std::vector<Transform*> kids = o.transform_.children_;
    // Skips children that a hook moved elsewhere and those still waiting in a batch, and passes on
    // the current flag, which a hook may have changed.
    for (Transform* k : kids)
        if (k->parent_ == &o.transform_ && k->owner_->live_) refreshActive(*k->owner_, o.activeInHierarchy_);
}

void World::setObjectActive(GameObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    // Before the object is live only the wish is stored; goLive or endBatch reads it.
    if (!o.live_ || o.destroyed_) return;
    const GameObject* p = o.parent();
    refreshActive(o, !p || p->activeInHierarchy_);
}

void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // Under an inactive object the flag is just remembered, and enableComponent reads it when the
    // object comes on.
    if (!c.object_->live_ || !c.object_->activeInHierarchy_) return;
    if (enabled)
        enableComponent(c);
    else
        disableComponent(c);
}

void World::unlinkRoot(GameObject& o) {
    Scene* s = o.scene_;
    if (!s) return;
    // Unloads and discarded batches unlink roots in the order they were
    // linked: the next one is found where the last one was.
    auto& roots = s->roots_;
    const std::size_t n = roots.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Starts at the hint and wraps: with 4 slots and hint 2 the probes are 2, 3, 0, 1.
        // Unlinking in link order thus finds each root at once. An empty list skips the loop, so n
        // is not 0 here.
        const std::size_t i = (s->unlinkHint_ + k) % n;
        if (roots[i] != &o) continue;
        // The slot is blanked and counted as a hole instead of erased, so the rest of a long list
        // need not shift on each unlink.
        roots[i] = nullptr;
        ++s->holes_;
        s->unlinkHint_ = i + 1 < n ? i + 1 : 0;
        return;
    }
}

void World::linkRoot(GameObject& o, Scene& scene) {
    // The whole subtree carries the scene, as unlinkRoot and the scene load read it from the
    // object. The old scene's list is not touched, so a root that changes scene must be unlinked
    // first.
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
        g.scene_ = &scene;
        for (Transform* c : g.transform_.children_) setScene(*c->owner_);
    };
    setScene(o);
    scene.roots_.push_back(&o);
}

void World::objectReparented(GameObject& o) {
    GameObject* p = o.parent();
    if (p) {
        // Only a former root is in the list; an object moving from one parent to another has
        // nothing to unlink.
        if (o.scene_ && std::find(o.scene_->roots().begin(), o.scene_->roots().end(), &o) != o.scene_->roots().end())
            unlinkRoot(o);
        std::function<void(GameObject&)> setScene = [&](GameObject& g) {
            g.scene_ = p->scene_;
            for (Transform* c : g.transform_.children_) setScene(*c->owner_);
        };
        setScene(o);
    } else {
        // A detached object becomes a root of the scene it was in, or of the active scene if it
        // had none.
        Scene* s = o.scene_ ? o.scene_ : active_.get();
        if (std::find(s->roots().begin(), s->roots().end(), &o) == s->roots().end()) linkRoot(o, *s);
    }
    // The new parent may differ in activity: moving an active object under an inactive one runs
    // its onDisable hooks here.
    if (o.live_ && !o.destroyed_) refreshActive(o, !p || p->activeInHierarchy_);
}

void World::dontDestroyOnLoad(GameObject& o) {
    // Works on the root, so asking for a child carries its whole tree over to the persistent
    // scene.
    GameObject& root = o.transform_.root().gameObject();
    if (root.scene_ == persistent_.get()) return;
    unlinkRoot(root);
    linkRoot(root, *persistent_);
}

GameObject* World::instantiate(std::string_view templateName, GameObject* parent) {
    if (!levels_) {
        log_.error("Instantiate: no level library to find template '" + std::string(templateName) + "'");
        return nullptr;
    }
    // Batched so that no awake runs until the whole template is built, and a failed build can be
    // thrown away without any hook.
    beginBatch();
    GameObject* root = levels_->buildTemplate(*this, templateName, parent);
    if (!root) {
        discardBatch();
        return nullptr;
    }
    endBatch();
    return root;
}

GameObject* World::instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    // The shorter overload logs the missing library and returns null.
    if (!levels_) return instantiate(templateName, parent);
    beginBatch();
    GameObject* root = levels_->buildTemplate(*this, templateName, parent);
    if (!root) {
        discardBatch();
        return nullptr;
    }
    // Placed before endBatch, so awake and onEnable already see the final world pose.
    root->transform().setPositionAndRotation(position, rotation);
    endBatch();
    return root;
}

void World::destroy(GameObject& o, float delay) {
    if (o.destroyed_) return;
    if (delay <= 0) {
        // Repeated immediate requests are dropped. A delayed one does not set the flag, so an
        // immediate destroy can still overtake it.
        if (o.destroyQueued_) return;
        o.destroyQueued_ = true;
        markDestroyAsked(o);
    }
    // Due in scaled time: a delay of 2 asked at 10 falls due at 12, and later on the wall clock if
    // time is slowed. Without delay it is due at once, but still waits for reapDestroyed.
    destroyQueue_.push_back({Ref<GameObject>(&o), {}, time_.time + std::max(0.0f, delay)});
}

void World::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyAsked_ = true;
    destroyQueue_.push_back({{}, Ref<Component>(&c), time_.time});
}

GameObject* World::find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // The first part names a root and the rest is walked by Transform::find. A match that is
        // inactive is passed over and the next root of that name is tried.
        std::string_view first = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (const Scene* s : {active_.get(), persistent_.get()})
            for (GameObject* r : s->roots())
                if (r->name() == first) {
                    Transform* t = r->transform().find(rest);
                    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
                }
        return nullptr;
    }
    std::function<GameObject*(GameObject&)> search = [&](GameObject& g) -> GameObject* {
        // An inactive object hides its whole subtree, so nothing below it can be found.
        if (!g.activeInHierarchy_) return nullptr;
        if (g.name() == nameOrPath) return &g;
        for (Transform* c : g.transform_.children_)
            if (GameObject* f = search(*c->owner_)) return f;
        return nullptr;
    };
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* r : s->roots())
            if (GameObject* f = search(*r)) return f;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // Collects parents before children and the active scene before the persistent one, so
    // findWithTag returns the first in that order.
    std::function<void(GameObject&)> search = [&](GameObject& g) {
        if (!g.activeInHierarchy_) return;
        if (g.tag() == tag) out.push_back(&g);
        for (Transform* c : g.transform_.children_) search(*c->owner_);
    };
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* r : s->roots()) search(*r);
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& [id, o] : objects_) out.push_back(o.get());
    return out;
}

// ---- destruction -----------------------------------------------------------------------

void World::markDestroyAsked(GameObject& o) {
    for (auto& c : o.components_) c->destroyAsked_ = true;
    for (Transform* k : o.transform_.children_) markDestroyAsked(*k->owner_);
}

void World::markForDestroy(GameObject& o, std::vector<GameObject*>& out) {
    if (o.destroyed_) return;
    // Hooks first, while everything is still whole.
    for (std::size_t i = 0; i < o.components_.size(); ++i) disableComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        // A component that never ran awake gets no onDestroy either.
        if (c.awoken_) c.onDestroy();
    }
    o.destroyed_ = true;
    o.activeInHierarchy_ = false;
    for (auto& c : o.components_) {
        c->destroyed_ = true;
        scheduler_.stopAll(*c);
        scheduler_.cancel(*c);
        c->releaseHandles();
    }
    o.releaseHandles();
    // Parents enter the list before their children, and nothing is freed here; the caller does
    // that.
    out.push_back(&o);
    const std::vector<Transform*> kids = o.transform_.children_;
    for (Transform* k : kids) markForDestroy(*k->owner_, out);
}

void World::destroyNow(GameObject& o) {
    std::vector<GameObject*> doomed;
    markForDestroy(o, doomed);
    if (doomed.empty()) return;
    // Only the top object is detached. Links inside the doomed subtree go with it.
    if (o.transform_.parent_) {
        std::erase(o.transform_.parent_->children_, &o.transform_);
        o.transform_.parent_ = nullptr;
    } else {
        unlinkRoot(o);
    }
    // The phase lists and the batch hold plain pointers, so they are cleaned before objects_ frees
    // the memory.
    updateList_.hasDead = lateList_.hasDead = physicsList_.hasDead = true;
    updateList_.prune();
    lateList_.prune();
    physicsList_.prune();
    std::erase_if(batch_, [](GameObject* g) { return g->destroyed_; });
    for (GameObject* g : doomed) objects_.erase(g->id_);
}

void World::destroyNow(Component& c) {
    if (c.destroyed_) return;
    // Same order as for a whole object: onDisable, then onDestroy if awake had run, and only then
    // the destroyed mark.
    disableComponent(c);
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    scheduler_.stopAll(c);
    scheduler_.cancel(c);
    c.releaseHandles();
    updateList_.hasDead = lateList_.hasDead = physicsList_.hasDead = true;
    updateList_.prune();
    lateList_.prune();
    physicsList_.prune();
    std::erase_if(c.object_->components_, [&](const auto& p) { return p.get() == &c; });
    c.object_->forgetLookups();
}

void World::reapDestroyed() {
    // Hooks may destroy more; a few rounds settle it, the rest waits a frame.
    for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        // The small tolerance lets an entry whose time falls short only by rounding count as due.
        for (auto& d : destroyQueue_) (d.due <= time_.time + 1e-9 ? due : later).push_back(std::move(d));
        // The queue is replaced before any hook runs, so destroys asked for by hooks land in it
        // and are picked up by the next round.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (auto& d : due) {
            // The reference may have become empty, for instance when the parent was destroyed
            // earlier in this same pass.
            if (GameObject* o = d.object.get()) destroyNow(*o);
            if (Component* c = d.component.get()) destroyNow(*c);
        }
    }
}

// ---- scenes ------------------------------------------------------------------------------

void World::addSceneBuilder(std::string name, std::function<void(World&, Scene&)> builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool World::hasScene(std::string_view name) const {
    if (sceneBuilders_.find(name) != sceneBuilders_.end()) return true;
    return levels_ && levels_->hasScene(name);
}

// Only records the request. One made in beginFrame is served in the same step, one made in update
// in the next.
std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneLoad>();
    op->scene = std::move(name);
    // A later request replaces one not yet started, as the last word wins.
    pendingLoad_ = op;
    return op;
}

int World::onSceneLoaded(std::function<void(const std::string&)> listener) {
    sceneLoadedListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void World::removeSceneLoadedListener(int id) {
    std::erase_if(sceneLoadedListeners_, [&](const auto& p) { return p.first == id; });
}

void World::unloadScene(Scene& scene) {
    // Iterates over a copy, because destroyNow takes each root out of the scene's list.
    for (GameObject* r : std::vector<GameObject*>(scene.roots())) destroyNow(*r);
}

void World::finishSceneLoad() {
    // Taken out first, so a load requested by a hook, builder or listener during this one is kept
    // for the next frame.
    std::shared_ptr<SceneLoad> op = std::move(pendingLoad_);
    pendingLoad_.reset();
    const std::string name = op->scene;
    auto builder = sceneBuilders_.find(name);
    // A registered builder wins over a level of the same name.
    const bool fromLevels = builder == sceneBuilders_.end();
    if (fromLevels && !(levels_ && levels_->hasScene(name))) {
        log_.error("Scene '" + name + "' couldn't be loaded: there is no such scene");
        // A failure also sets isDone, so code that waits for the end does not wait forever; failed
        // tells the two outcomes apart.
        op->isDone = op->failed = true;
        ++failedSceneLoads_;
        return;
    }
    // A broken level file leaves the current scene running.
    if (fromLevels && !levels_->checkScene(name)) {
        log_.error("Scene '" + name + "' was not loaded: its level file has problems");
        op->isDone = op->failed = true;
        ++failedSceneLoads_;
        return;
    }
    // Systems hear of the unload while the old objects still exist. Both checks above come first,
    // so a refused load changes nothing in the running scene.
    for (auto& [type, sys] : systems_) sys->sceneUnloading(*this, *active_);
    unloadScene(*active_);
    // Pending destroys that still lead to an object of the old scene are dropped. This has to
    // happen before active_ is replaced, as the comparison is with the old scene.
    for (auto& d : destroyQueue_)
        if (GameObject* o = d.object.get(); o && o->scene_ == active_.get()) d.object.reset();
    active_ = std::make_unique<Scene>(name, buildCounter_++);
    // Holds back awake until the whole scene is built, so an object's hooks can find those created
    // after it.
    beginBatch();
    buildScene_ = active_.get();
    if (fromLevels)
        levels_->buildScene(*this, *active_);
    else
        builder->second(*this, *active_);
    buildScene_ = nullptr;
    endBatch();
    active_->loaded_ = true;
    time_.timeSinceLevelLoad = 0;
    // At this point awake and onEnable have run but start has not: runStarts comes after the load
    // in step.
    for (auto& [type, sys] : systems_) sys->sceneBuilt(*this, *active_);
    op->isDone = true;
    op->progress = 1;
    trace(services_, "scenes", "loaded " + name);
    // Calls a copy, so a listener may add or remove listeners while the loop runs.
    const auto listeners = sceneLoadedListeners_;
    for (const auto& [id, fn] : listeners) fn(name);
}

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
    if (batchDepth_ == 0) return;
    // Only the outermost end releases the objects; an inner one just lowers the depth.
    if (--batchDepth_ > 0) return;
    // Moved out before any hook runs, so a hook may open a batch of its own without touching this
    // list.
    std::vector<GameObject*> born = std::move(batch_);
    batch_.clear();
    // Parents were created before their children, so they are live first.
    for (GameObject* o : born) o->live_ = true;
    for (GameObject* o : born) o->activeInHierarchy_ = false;
    for (GameObject* o : born) {
        if (o->destroyed_) continue;
        const GameObject* p = o->parent();
        // Activity is settled from the top down: if a child is switched off, its own children see
        // an inactive parent and stay off too.
        if (!p || p->activeInHierarchy_) {
            // refreshActive would recurse into the children; the loop visits
            // them itself, in creation order.
            const bool now = o->activeSelf_;
            if (!now) continue;
            o->activeInHierarchy_ = true;
            // Ends early if a hook deactivates the object, so the remaining components are not
            // enabled on it.
            for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
                enableComponent(*o->components_[i]);
        }
    }
}

void World::discardBatch() {
    if (batchDepth_ == 0) return;
    batchDepth_ = 0;
    std::vector<GameObject*> unborn = std::move(batch_);
    batch_.clear();
    // Never live: no hooks. Free children before parents.
    for (auto it = unborn.rbegin(); it != unborn.rend(); ++it) {
        // The first pass only sets marks and releases handles. The second pass needs all the marks
        // to tell a surviving parent from a discarded one.
        GameObject* o = *it;
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            c->releaseHandles();
        }
        o->releaseHandles();
    }
    // Only the tops of discarded subtrees need unlinking, from a surviving parent or from the
    // scene's roots.
    for (GameObject* o : unborn) {
        if (o->transform_.parent_ && !o->transform_.parent_->owner_->destroyed_)
            std::erase(o->transform_.parent_->children_, &o->transform_);
        else if (!o->transform_.parent_)
            unlinkRoot(*o);
    }
    updateList_.hasDead = lateList_.hasDead = physicsList_.hasDead = true;
    updateList_.prune();
    lateList_.prune();
    physicsList_.prune();
    // Freed last, since the loops above still read parents and their owners.
    for (GameObject* o : unborn) objects_.erase(o->id_);
}

// ---- the frame ------------------------------------------------------------------------------

template <class F>
void World::runPhase(PhaseList& list, F&& call) {
    // Dead entries leave before new ones are merged in, and both happen before the walk, so the
    // indexes below stay steady.
    list.prune();
    list.merge();
    // Components added during the phase wait in `pending`; they have not
    // started yet and would be skipped anyway.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // A component takes part only after start and while it is enabled; one disabled by an
        // earlier component in this phase is skipped at once.
        if (c->destroyed_ || !c->started_ || !c->enabledCalled_) continue;
        call(*c);
    }
}

void World::runStarts() {
    // Loops until the queue is empty, so a component enabled by another's start also starts in
    // this frame.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch = std::move(startQueue_);
        startQueue_.clear();
        // Sorted by id, so the order does not depend on who was enabled first. References that
        // have gone empty count as 0, come first and are skipped.
        std::sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* ca = a.get();
            const Component* cb = b.get();
            return (ca ? ca->id_ : 0) < (cb ? cb->id_ : 0);
        });
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_) continue;  // queued again when next enabled
            // Set before the call, so switching itself off and on inside start does not queue the
            // component again.
            c->started_ = true;
            c->start();
        }
    }
}

void World::runPhysicsSteps() {
    // Capped, so a long stall does not pile up a burst of physics steps. The delta is the scaled
    // one: at time scale 0 nothing is added.
    physicsAccumulator_ += std::min(time_.deltaTime, Time::kMaximumDeltaTime);
    const float fixed = time_.fixedDeltaTime;
    // With a fixed step of 0.02 and 0.05 gathered, two steps run and 0.01 carries over to the next
    // frame. The tolerance keeps rounding from putting off a step that is due. The fixed step must
    // be positive for the loop to end.
    while (physicsAccumulator_ >= fixed - 1e-6) {
        physicsAccumulator_ -= fixed;
        const float savedDelta = time_.deltaTime;
        time_.inFixedStep = true;
        // Code run in the step that reads deltaTime gets the fixed value. The frame's own delta is
        // put back afterwards for the later phases.
        time_.deltaTime = fixed;
        time_.fixedTime += fixed;
        runPhase(physicsList_, [](Component& c) { c.physicsStep(); });
        for (auto& [type, sys] : systems_) sys->fixedStep(*this, fixed);
        time_.deltaTime = savedDelta;
        time_.inFixedStep = false;
    }
}

void World::step(float dt) {
    dt = std::max(0.0f, dt);
    time_.inFrame = true;
    time_.unscaledDeltaTime = dt;
    // With dt 0.016 and scale 0.5 the scaled clock gains 0.008 and the unscaled one 0.016. At
    // scale 0 the phases still run, with a delta of 0.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.timeSinceLevelLoad += time_.deltaTime;

    for (auto& [type, sys] : systems_) sys->beginFrame(*this);                // 1
    // Comes before runStarts, so a scene loaded here has its components started, stepped and
    // updated in this same frame.
    if (pendingLoad_) finishSceneLoad();                                      // 2
    runStarts();                                                              // 3
    runPhysicsSteps();                                                        // 4
    runPhase(updateList_, [](Component& c) { c.update(); });                 // 5
    scheduler_.runDueCalls();                                                 // 6
    scheduler_.runDueSequences();
    for (auto& [type, sys] : systems_) sys->animate(*this, time_.deltaTime);  // 7
    runPhase(lateList_, [](Component& c) { c.lateUpdate(); });               // 8
    for (auto& [type, sys] : systems_) sys->draw(*this);                      // 9
    scheduler_.runEndOfFrame();                                               // 10
    for (auto& [type, sys] : systems_) sys->endFrame(*this);
    // Last of all, so an object destroyed in update still goes through lateUpdate, draw and
    // endFrame before it disappears.
    reapDestroyed();
    ++time_.frameCount;
    time_.inFrame = false;
}

}  // namespace eng
