/*
 * Owns the scene objects and drives them through each frame. A component carries bit masks of the
 * lists it may join and those it is in; touch brings the two together when its state changes, and
 * the frame walks copies of the hook lists. Hooks may create, disable or destroy objects in
 * mid-walk, so starts and destroys are queued, and destroyed objects keep their memory until
 * eraseDestroyed finds no walk running. runFrame sets the order: starts, fixed steps, Update,
 * delayed calls and routines, LateUpdate, drawing, OnGUI, queued destroys, scene load, freeing.
 */
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/core/Check.h"
#include "engine/core/ClassLookup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// Calls a hook and keeps the frame going when game code throws.
template <class F>
void guarded(Component* c, const char* hook, F&& f) {
    // Catches std::exception and what derives from it; anything else thrown still leaves the
    // frame. Callers set their flags before coming here, so a hook that throws, such as Awake or
    // Start, is not tried again.
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(hook) + " of " + c->className() + " on '" + c->gameObject()->path() +
                   "' failed: " + e.what());
    }
}

// Parent first, then each child's whole subtree, so a parent's Awake and OnEnable come before
// those of its children.
void forSubtree(GameObject* o, const std::function<void(GameObject*)>& fn) {
    fn(o);
    for (GameObject* c : o->children()) forSubtree(c, fn);
}

bool anyComponent(const Component&) { return true; }

// Told before the scene's objects exist (a transform parented before the World first runs).
const bool listening = (Transform::setParentListener(&World::parentListener), true);

}  // namespace

// Copies the list, so hooks may add or remove members while the loop runs. The count it holds in
// walking_ makes eraseDestroyed put off freeing, which keeps the copied pointers valid; a count
// rather than a flag lets walks nest.
class World::Walk {
public:
    Walk(World& w, ComponentList& list) : items(list.items()), world_(w) { ++world_.walking_; }
    ~Walk() { --world_.walking_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    const std::vector<Component*> items;

private:
    World& world_;
};

World& World::current() {
    static World w;
    return w;
}

World::World() {
    (void)listening;
    // lists_ is still empty here, so the hook lists take slots 0 to 3 in the order of the Hook
    // enum.
    for (auto& list : hookLists_) {
        list = std::make_unique<ComponentList>(&anyComponent,
                                               ComponentList::Rules{ComponentList::Order::Creation, false, true});
        addList(list.get());
    }
}

World::~World() = default;

// ---------------------------------------------------------------- lists

void World::addList(ComponentList* list) {
    DS_CHECK(list && list->bit_ < 0, "a list is registered once");
    // Takes the first free slot, so a removed list's bit is used again. The slot is the list's bit
    // in each component's unsigned masks, hence the limit of 32.
    size_t slot = 0;
    while (slot < lists_.size() && lists_[slot]) ++slot;
    DS_CHECK(slot < 32, "at most 32 lists the frame walks");
    if (slot == lists_.size()) lists_.push_back(nullptr);
    lists_[slot] = list;
    list->bit_ = static_cast<int>(slot);
    // The cached masks were worked out without this list; left in place, they would keep classes
    // seen earlier out of it.
    eligibleByClass_.clear();
    const unsigned bit = 1u << slot;
    for (auto& o : objects_)
        for (auto& c : o->components_) {
            c->eligible_ = eligibility(*c);
            if ((c->eligible_ & bit) && list->wants(*c)) list->place(c.get(), true);
        }
}

void World::removeList(ComponentList* list) {
    if (!list || list->bit_ < 0) return;
    // The bit has to leave all three masks of every component, because the next list to take this
    // slot would otherwise find members it never placed.
    const unsigned keep = ~(1u << list->bit_);
    for (auto& o : objects_)
        for (auto& c : o->components_) {
            c->eligible_ &= keep;
            c->listed_ &= keep;
            c->held_ &= keep;
        }
    lists_[static_cast<size_t>(list->bit_)] = nullptr;
    list->bit_ = -1;
    list->items_.clear();
    list->arrivals_.clear();
    list->unsettled_ = false;
    eligibleByClass_.clear();
}

// The mask is worked out once per class and cached, so a list's kind test must depend on the class
// alone and not on the state of the one component passed in.
unsigned World::eligibility(const Component& c) {
    const std::type_index type(typeid(c));
    if (auto it = eligibleByClass_.find(type); it != eligibleByClass_.end()) return it->second;
    unsigned missing = 0;
    if (auto it = missingHooks_.find(type); it != missingHooks_.end()) missing = it->second;
    unsigned mask = 0;
    for (size_t i = 0; i < lists_.size(); ++i) {
        const ComponentList* l = lists_[i];
        if (!l) continue;
        bool of = false;
        // Hook lists share anyComponent as their kind and are told apart by pointer. A hook counts
        // as present until hookMissing reports otherwise: a class known to lack FixedUpdate (hook
        // 1) has missing 0b0010 and gets 0b1101 from slots 0 to 3.
        for (int h = 0; h < kHooks; ++h)
            if (l == hookLists_[h].get()) of = !(missing & (1u << h));
        if (l->kind_ != &anyComponent) of = l->kind_(c);
        if (of) mask |= 1u << i;
    }
    eligibleByClass_.emplace(type, mask);
    return mask;
}

// Hooks are found missing by running them: a class starts in all four hook lists and drops out
// when the empty base hook is reached. Components added later get the smaller mask at once, while
// existing ones of the class each leave when their own call gets here.
void World::hookMissing(Component& c, Hook hook) {
    const int h = static_cast<int>(hook);
    const std::type_index type(typeid(c));
    missingHooks_[type] |= 1u << h;
    ComponentList& list = *hookLists_[h];
    const unsigned bit = 1u << list.bit_;
    if (auto it = eligibleByClass_.find(type); it != eligibleByClass_.end()) it->second &= ~bit;
    c.eligible_ &= ~bit;
    if (c.listed_ & bit) list.place(&c, false);
}

void World::touch(Component* c) {
    // Members too: one may have stopped being of a list's kind (its class found without the hook).
    for (unsigned m = c->eligible_ | c->listed_; m; m &= m - 1) {
        // Takes the lowest set bit, which the loop step then clears: for 0b1010 it visits slot 1,
        // then slot 3.
        const int i = std::countr_zero(m);
        ComponentList* l = lists_[static_cast<size_t>(i)];
        const bool want = ((c->eligible_ >> i) & 1u) && l->wants(*c);
        // place is called only when membership has to change, so repeated touches of an unchanged
        // component leave the lists alone.
        if (want != ((c->listed_ >> i) & 1u)) l->place(c, want);
    }
}

void World::touchSubtree(GameObject* o) {
    for (auto& c : o->components_) touch(c.get());
    for (Transform* t : o->transform().children()) touchSubtree(t->gameObject());
}

void World::refreshActive(GameObject* o) {
    const GameObject* p = o->parent();
    const bool now = o->active_ && (!p || p->activeInHierarchy_);
    // A child's state depends on its own flag and its parent's state, so when this object's state
    // stands, nothing below it needs a visit.
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    // changes() includes this counter, so kept lookup answers such as findObjectOfType's go stale
    // when an object is switched on or off.
    ++GameObject::activationChanges_;
    for (auto& c : o->components_) touch(c.get());
    for (Transform* t : o->transform().children()) refreshActive(t->gameObject());
}

void World::parentListener(Transform& moved, bool done) {
    if (GameObject* o = moved.gameObject()) current().parentChanging(o, done);
}

// Runs twice for each move: before it with done false, to take the subtree out of
// hierarchy-ordered lists, and after it with done true, to refresh the active state and place the
// components again. The active state comes first because touch goes by the component's current
// state.
void World::parentChanging(GameObject* o, bool done) {
    if (done) {
        refreshActive(o);
        touchSubtree(o);
        return;
    }
    // Members in hierarchy order leave while they still stand where they were placed.
    unsigned leaving = 0;
    std::function<void(GameObject*)> leave = [&](GameObject* g) {
        for (auto& c : g->components_)
            for (unsigned m = c->listed_; m; m &= m - 1) {
                ComponentList* l = lists_[static_cast<size_t>(std::countr_zero(m))];
                if (l->order() != ComponentList::Order::Hierarchy) continue;
                l->place(c.get(), false);
                leaving |= 1u << l->bit_;
            }
        for (Transform* t : g->transform().children()) leave(t->gameObject());
    };
    leave(o);
    // Each list that lost members is settled once, after the whole subtree has left and before the
    // transform moves.
    for (unsigned m = leaving; m; m &= m - 1) lists_[static_cast<size_t>(std::countr_zero(m))]->settle();
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(name);
    GameObject* raw = o.get();
    // The world owns the object before it gets its parent, since setParent calls back into the
    // world through the parent listener.
    objects_.push_back(std::move(o));
    ++changes_;
    if (parent) raw->transform().setParent(&parent->transform(), false);
    return raw;
}

void World::componentAdded(Component* c) {
    ++changes_;
    c->eligible_ = eligibility(*c);
    touch(c);
    // While a scene is being built nothing is woken or queued here; awaken later does both for the
    // active objects.
    if (deferAwake_ > 0) return;
    if (c->owner_->activeInHierarchy()) {
        callAwake(c);
        // Awake may have disabled or destroyed the component, so both flags are read again after
        // it.
        if (c->enabled_ && !c->destroyed_) notifyComponentEnable(c, true);
    }
    // Queued even on an inactive object; startPending then drops the entry, and activationChanged
    // queues it again when the object is switched on.
    toStart_.push_back(c);
}

void World::callAwake(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    // Set before the call, so an Awake that switches objects on and comes back here does not run a
    // second time.
    c->awoken_ = true;
    touch(c);
    guarded(c, "Awake", [c] { c->Awake(); });
}

void World::notifyComponentEnable(Component* c, bool on) {
    // Remembers the last call sent, so OnEnable and OnDisable alternate however many paths report
    // the same state.
    if (on == c->enableNotified_) return;
    c->enableNotified_ = on;
    if (on)
        guarded(c, "OnEnable", [c] { c->OnEnable(); });
    else
        guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::awaken(GameObject* root) {
    forSubtree(root, [this](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        // Goes by index and asks for the size each time, because an Awake may add components to
        // this object and make the vector move its storage.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            callAwake(c);
            if (c->enabled_ && !c->destroyed_ && o->activeInHierarchy()) notifyComponentEnable(c, true);
            toStart_.push_back(c);
        }
    });
}

void World::activationChanged(GameObject* o) {
    if (deferAwake_ > 0) return;
    forSubtree(o, [this](GameObject* g) {
        const bool active = g->activeInHierarchy();
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            if (active) {
                callAwake(c);
                if (c->enabled_) notifyComponentEnable(c, true);
                if (!c->started_) toStart_.push_back(c);
            } else {
                notifyComponentEnable(c, false);
            }
        }
    });
}

void World::enabledChanged(Component* c) {
    // Comes before the early return, so list membership follows the flag even while Awake is
    // deferred or the object is inactive.
    touch(c);
    if (deferAwake_ > 0 || c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    if (c->enabled_) {
        callAwake(c);
        notifyComponentEnable(c, true);
        if (!c->started_) toStart_.push_back(c);
    } else {
        notifyComponentEnable(c, false);
    }
}

void World::destroy(GameObject* o, float delay) {
    if (!o || o->destroyed_) return;
    // Due in scaled game time: at time 10 a delay of 2 gives 12, and the object goes at the end of
    // the first frame whose time has reached 12. A delay of 0 is due in the same frame, even while
    // paused.
    destroys_.push_back({o, nullptr, Time::time + delay});
}

void World::destroy(Component* c, float delay) {
    if (!c || c->destroyed_) return;
    destroys_.push_back({nullptr, c, Time::time + delay});
}

void World::destroyImmediate(GameObject* o) { destroyNow(o); }

// Runs the hooks and marks the object at once, but leaves its memory to eraseDestroyed, so raw
// pointers held by a running walk stay valid. Children go first, then the object's own components.
void World::destroyNow(GameObject* o) {
    if (!o || o->destroyed_) return;
    o->destroying_ = true;
    // Children first see OnDisable/OnDestroy before the parent goes, as engines do.
    for (GameObject* c : o->children()) destroyNow(c);
    for (auto& c : o->components_) destroyComponentNow(c.get());
    o->destroyed_ = true;
    ++changes_;
    o->lifetime_.expire();
    eraseDue_ = true;
}

void World::destroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    notifyComponentEnable(c, false);
    // A component that never woke, for example on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->destroyed_ = true;
    ++changes_;
    c->lifetime_.expire();
    touch(c);
    eraseDue_ = true;
    stopRoutines(c);
}

void World::processDestroys(bool) {
    if (destroys_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) (Time::time >= d.due ? due : later).push_back(d);
    // Put back before anything is destroyed, so a destroy requested from OnDisable or OnDestroy
    // joins the queue and waits for the next pass.
    destroys_ = std::move(later);
    for (auto& d : due) {
        // Null when the object was destroyed in the meantime, perhaps along with a parent earlier
        // in this batch.
        if (GameObject* o = d.object.get()) destroyNow(o);
        if (Component* c = d.component.get()) destroyComponentNow(c);
    }
}

void World::eraseDestroyed() {
    auto freeable = [](const std::unique_ptr<Component>& c) {
        if (!c->destroyed_) return false;
        DS_CHECK(!c->held_, "no list holds a component that is freed");
        return true;
    };
    // Lists let go of what left before anything is freed; nothing is freed under a walk.
    for (ComponentList* l : lists_)
        if (l) l->settle();
    // When a walk is running, eraseDue_ stays set and a later call does the freeing.
    if (!eraseDue_ || walking_ > 0) return;
    eraseDue_ = false;
    bool any = false;
    for (auto& o : objects_)
        if (o->destroyed_) any = true;
    if (!any) {
        // Components destroyed on live objects.
        for (auto& o : objects_) {
            auto& cs = o->components_;
            cs.erase(std::remove_if(cs.begin(), cs.end(), freeable), cs.end());
        }
        return;
    }
    // Detach destroyed objects from live parents before freeing them.
    for (auto& o : objects_) {
        if (o->destroyed_) {
            GameObject* p = o->parent();
            if (p && !p->destroyed_) o->transform().setParent(nullptr, false);
        }
    }
    std::vector<std::unique_ptr<GameObject>> keep;
    std::vector<std::unique_ptr<GameObject>> dead;
    keep.reserve(objects_.size());
    // Moves the owning pointers and not the objects, so raw pointers to the survivors still hold;
    // their creation order, which the find functions follow, is kept too.
    for (auto& o : objects_) (o->destroyed_ ? dead : keep).push_back(std::move(o));
    objects_ = std::move(keep);
    // Free children before parents so no transform points at freed memory.
    for (auto it = dead.rbegin(); it != dead.rend(); ++it) {
        (*it)->transform().setParent(nullptr, false);
        for (auto& c : (*it)->components_) DS_CHECK(!c->held_, "no list holds a component that is freed");
    }
    dead.clear();
    for (auto& o : objects_) {
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), freeable), cs.end());
    }
}

// Marks the topmost ancestor, because unloadSceneExcept looks at the flag on roots only; the whole
// tree is therefore kept.
void World::dontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    while (o->parent()) o = o->parent();
    o->dontDestroy_ = true;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // The path is resolved without regard to activity, and the object it leads to is then
        // refused if inactive.
        GameObject* o = findPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == nameOrPath && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Splits off the root's name and leaves the rest to findChild: "/A/B/C" looks for a root "A" and
// then "B/C" below it. Where several roots share the name, each is tried until one has the child.
GameObject* World::findPath(std::string_view path) const {
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->parent() || o->name != root) continue;
        if (slash == std::string_view::npos) return o.get();
        if (GameObject* c = o->findChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

// Live means awake, enabled and on an active object; Start need not have run yet.
std::vector<Component*> World::liveComponents() const {
    std::vector<Component*> out;
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (!c->destroyed_ && c->enabled_ && c->awoken_) out.push_back(c.get());
    }
    return out;
}

// ---------------------------------------------------------------- frame

void World::addSystem(EngineSystem* s) {
    // Adding a system twice has no effect, and systems are called in the order they were added.
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void World::removeSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void World::startPending() {
    // Start may create objects that queue more starts; loop until settled.
    for (int guard = 0; guard < 16 && !toStart_.empty(); ++guard) {
        // Takes the queue over whole, so components queued by a Start go into the next round.
        // After 16 rounds the remainder waits for the next call, which keeps objects that go on
        // creating others from holding up the frame.
        std::vector<Ref<Component>> batch = std::move(toStart_);
        toStart_.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_ || c->destroyed_) continue;
            if (!c->enabled_ || !c->owner_->activeInHierarchy()) continue;  // starts when enabled
            // A component can be queued more than once; this flag, set before the call, lets a
            // single Start through.
            c->started_ = true;
            guarded(c, "Start", [c] { c->Start(); });
        }
    }
}

void World::runFrame(float dt) {
    if (dt < 0) dt = 0;
    // Read once, so a pause set by a hook in mid-frame takes effect from the next frame.
    const bool paused = paused_;
    Time::realDeltaTime = dt;
    Time::unscaledTime += dt;
    Time::unscaledDeltaTime = paused ? 0 : dt;
    // A long frame is cut before scaling: with the default limit and timeScale 1, a dt of 0.5
    // moves game time by a third of a second, while unscaledDeltaTime stays 0.5.
    Time::deltaTime = paused ? 0 : std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
    Time::time += Time::deltaTime;
    ++Time::frameCount;
    // Components that were disabled, deactivated or destroyed earlier in the same walk are passed.
    auto runs = [paused](Component* c) {
        return c->started_ && c->isActiveAndEnabled() && (!paused || c->runsWhilePaused());
    };

    if (onBeginFrame) onBeginFrame();
    startPending();

    // Fixed steps catch up with scaled time.
    const float frameDelta = Time::deltaTime;
    // Steps while a whole one fits: from fixedTime 0 to time 0.05 with steps of 0.02 it runs at
    // 0.02 and 0.04 and leaves 0.01 for later frames. The small tolerance keeps float rounding
    // from putting off a step that falls right on the current time.
    while (!paused && Time::fixedTime + Time::fixedDeltaTime <= Time::time + 1e-5f) {
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedStep = true;
        // Code in FixedUpdate that reads deltaTime gets the step length; the frame's own value is
        // put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        const Walk walk(*this, *hookLists_[static_cast<int>(Hook::FixedUpdate)]);
        for (Component* c : walk.items)
            if (c->started_ && c->isActiveAndEnabled()) guarded(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        // Loops over a copy, as the other system calls in the frame do, so a system may add or
        // remove systems while it is being called.
        for (EngineSystem* s : std::vector(systems_)) s->fixedStep(Time::fixedDeltaTime);
        Time::inFixedStep = false;
    }
    Time::deltaTime = frameDelta;

    // Components created during the fixed steps get their Start before the first Update.
    startPending();
    {
        const Walk walk(*this, *hookLists_[static_cast<int>(Hook::Update)]);
        for (Component* c : walk.items)
            if (runs(c)) guarded(c, "Update", [c] { c->Update(); });
    }

    if (!paused) {
        runDelayed();
        runRoutines();
    }
    for (EngineSystem* s : std::vector(systems_)) s->afterUpdate();

    {
        const Walk walk(*this, *hookLists_[static_cast<int>(Hook::LateUpdate)]);
        for (Component* c : walk.items)
            if (runs(c)) guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
    }

    for (EngineSystem* s : std::vector(systems_)) s->render();
    for (EngineSystem* s : std::vector(systems_)) s->beginGui();
    auto guiPass = [this] {
        // Each pass takes a new copy of the list, so what one pass adds or removes shows in the
        // next. The pause is not tested here, so OnGUI runs while paused too.
        const Walk walk(*this, *hookLists_[static_cast<int>(Hook::OnGUI)]);
        for (Component* c : walk.items)
            if (c->started_ && c->isActiveAndEnabled()) guarded(c, "OnGUI", [c] { c->OnGUI(); });
    };
    if (guiPasses)
        guiPasses(guiPass);
    else
        guiPass();
    for (EngineSystem* s : std::vector(systems_)) s->endGui();

    // The walks above have ended with their blocks, so a scene load or the last step of the frame
    // can free what is destroyed here.
    processDestroys(true);
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        // Emptied before loading, so a load requested by a hook during this one is kept for the
        // end of the next frame.
        pendingLoad_.clear();
        loadSceneNow(name);
    }
    for (EngineSystem* s : std::vector(systems_)) s->endFrame();
    if (onEndOfFrame) onEndOfFrame();
    eraseDestroyed();
}

void World::requestLoad(const std::string& sceneName) { pendingLoad_ = sceneName; }

bool World::loadSceneNow(const std::string& sceneName) {
    lastLoadError_.clear();
    if (!sceneReader_) {
        // Without a reader a load just empties the scene and records the name with index -1.
        Log::info("Loading scene " + sceneName);
        unloadSceneExcept({});
        setCurrentScene(sceneName, -1);
        for (EngineSystem* s : std::vector(systems_)) s->sceneLoaded();
        return true;
    }
    std::string error;
    if (sceneReader_(sceneName, error)) {
        Log::info("Loading scene " + sceneName);
        for (EngineSystem* s : std::vector(systems_)) s->sceneLoaded();
        return true;
    }
    lastLoadError_ = error.empty() ? "scene '" + sceneName + "' could not be loaded" : error;
    Log::error("scene load failed: " + lastLoadError_);
    return false;
}

void World::unloadSceneExcept(const std::vector<GameObject*>& keep) {
    // roots() returns its own vector, so destroying objects inside the loop does not disturb it.
    for (GameObject* r : roots())
        if (!r->dontDestroy_ && std::find(keep.begin(), keep.end(), r) == keep.end()) destroyNow(r);
    eraseDestroyed();
    for (EngineSystem* s : std::vector(systems_)) s->sceneUnloaded();
}

// ---------------------------------------------------------------- delayed calls and routines

void World::delayCall(Component* c, const std::string& method, float delay) {
    if (!c || c->destroyed_) return;
    // A negative delay counts as 0. The running number keeps calls with the same due time in the
    // order they were made.
    delayed_.push_back({c, method, Time::time + std::max(0.0f, delay), delayedOrder_++});
}

void World::cancelDelayed(Component* c, std::string_view method) {
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.target.get() == c && (method.empty() || d.method == method); }),
        delayed_.end());
}

bool World::hasDelayed(const Component* c, std::string_view method) const {
    for (auto& d : delayed_)
        if (d.target.get() == c && (method.empty() || d.method == method)) return true;
    return false;
}

void World::runDelayed() {
    if (delayed_.empty()) return;
    std::vector<Delayed> due;
    std::vector<Delayed> later;
    for (auto& d : delayed_) {
        if (!d.target) continue;  // dropped: its component is gone
        (Time::time >= d.due ? due : later).push_back(std::move(d));
    }
    // Stored before any call runs, so a method that schedules itself again with no delay runs next
    // frame and cannot loop within this one.
    delayed_ = std::move(later);
    // Earliest first, then by order: calls due at 1.0 (order 5), 0.5 (order 7) and 1.0 (order 3)
    // run as 7, 3, 5.
    std::sort(due.begin(), due.end(),
              [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& d : due) {
        Component* c = d.target.get();
        // An earlier call in this batch may have destroyed the target.
        if (!c) continue;
        DS_CHECK(c->gameObject(), "a component in the world always has its object");
        if (!c->gameObject()->activeInHierarchy()) {
            continue;  // engines drop invokes on inactive objects
        }
        bool found = false;
        if (const ClassLookup* classes = ClassLookup::installed())
            guarded(c, "Invoke", [&] { found = classes->callMethod(*c, d.method, nullptr); });
        if (!found)
            Log::warning("Trying to Invoke method: " + c->className() + "." + d.method + " couldn't be called.");
    }
}

RoutineHandle World::startRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    // An empty routine counts as finished, so awaiting its handle goes on without waiting for
    // anything.
    if (!h) return std::make_shared<RoutineState>(RoutineState{true, false});
    RoutineHandle state = h.promise().state;
    // The body has already run up to its first co_await, so it may be over. The final suspend
    // keeps its frame allocated, and the frame must be destroyed here; the shared state outlives
    // it.
    if (h.done()) {
        h.destroy();
        return state;
    }
    routines_.push_back({owner, h, state});
    return state;
}

void World::stopRoutines(Component* owner) {
    for (auto& r : routines_) {
        if (r.handle && r.owner.get() == owner) {
            // Lets routines that await this one go on, since their test accepts cancelled as well
            // as done.
            r.state->cancelled = true;
            r.handle.destroy();
            // The entry stays, with a null handle, so the indexes runRoutines is using do not
            // shift; its final erase removes it.
            r.handle = nullptr;
        }
    }
}

void World::runRoutines() {
    // Index loop: a resumed routine may start others (appended, first checked next frame).
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Running& r = routines_[i];
        if (!r.handle) continue;
        if (!r.owner) {
            r.state->cancelled = true;
            r.handle.destroy();
            r.handle = nullptr;
            continue;
        }
        auto& promise = r.handle.promise();
        // A routine waiting on another goes on in the same frame if the other stands earlier in
        // the list and finishes in this pass, otherwise in the next.
        if (promise.ready && !promise.ready()) continue;
        // Cleared before resuming, so the old condition does not carry over; the next co_await
        // stores its own.
        promise.ready = nullptr;
        // Copied because the resumed body may start a routine, and the growing vector would leave
        // r dangling.
        Routine::Handle h = r.handle;
        h.resume();
        // routines_ may have grown; re-find by handle.
        Running& again = routines_[i];
        if (again.handle && again.handle.done()) {
            again.handle.destroy();
            again.handle = nullptr;
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.handle; }),
                    routines_.end());
}

// ---------------------------------------------------------------- application

void World::sendApplicationPause(bool paused) {
    for (Component* c : liveComponents())
        guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void World::sendApplicationQuit() {
    for (Component* c : liveComponents()) guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

// Objects go first, while their hooks can still use the world; whatever those hooks queue is then
// dropped with the rest. Registered systems and lists stay.
void World::clear() {
    for (GameObject* r : roots()) destroyNow(r);
    eraseDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    destroys_.clear();
    toStart_.clear();
    pendingLoad_.clear();
    sceneName_.clear();
    sceneIndex_ = -1;
}

}  // namespace eng
