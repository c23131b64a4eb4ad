// The running game: every scene object, the frame loop in its fixed order, delayed calls,
// timed routines and scene changes at the end of a frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"

namespace eng {

class World {
public:
    static World& current();
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Destroys at the end of the frame (after `delay` seconds of game time when given).
    void destroy(GameObject* o, float delay = 0);
    void destroy(Component* c, float delay = 0);
    void destroyImmediate(GameObject* o);
    void dontDestroyOnLoad(GameObject* o);
    // Awake/OnEnable for objects built while `deferAwake` held (scene loading builds first).
    void awaken(GameObject* root);

    // Active objects only, as a game expects: a name, or a path "A/B/C" from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    // Any object, active or not, by its full path.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    std::vector<GameObject*> roots() const;
    std::vector<GameObject*> allObjects() const;
    // The first component of the class (or a subclass) on an active object, in creation
    // order. The answer is kept until the scene changes (see changes()).
    template <class T>
    T* findObjectOfType() const {
        Lookup& l = typeLookups_[std::type_index(typeid(T))];
        if (l.at != changes()) {
            l.found = nullptr;
            for (auto& o : objects_)
                if (!o->destroyed_ && o->activeInHierarchy())
                    if (T* t = o->GetComponent<T>()) {
                        l.found = t;
                        break;
                    }
            l.at = changes();
        }
        return static_cast<T*>(l.found);
    }
    // Rises with every change that can alter what a lookup over the scene finds: an object
    // created or destroyed, a component added or destroyed, an object switched on or off.
    // A lookup may keep its answer for as long as this stands still.
    unsigned long changes() const { return changes_ + GameObject::activationChanges(); }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed_ && o->activeInHierarchy())
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // --- frame
    // One whole frame of `dt` seconds of real time (see DESIGN.md for the order).
    void runFrame(float dt);
    void addSystem(EngineSystem* s);
    void removeSystem(EngineSystem* s);
    template <class T>
    T* system() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // Called after every frame's end (prefs flush, automation screenshots, ...).
    std::function<void()> onEndOfFrame;
    // Hooks the frame calls before the fixed steps (input) and for OnGUI passes.
    std::function<void()> onBeginFrame;
    // Runs the frame's immediate-mode passes (one per input event, then layout and repaint),
    // calling `onePass` for each; without it OnGUI runs once per frame.
    std::function<void(const std::function<void()>& onePass)> guiPasses;

    // --- scenes
    void requestLoad(const std::string& sceneName);
    bool loadPending() const { return !pendingLoad_.empty(); }
    const std::string& pendingLoad() const { return pendingLoad_; }
    // Replaces the scene now: used at start-up and by the end-of-frame step. False (logged,
    // the reason in lastLoadError) when the scene was refused; the current scene then stays
    // with all its objects.
    bool loadSceneNow(const std::string& sceneName);
    const std::string& lastLoadError() const { return lastLoadError_; }
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    // Reads and builds a scene whole, replacing the current one through unloadSceneExcept
    // only once the new objects stand; false with the reason, nothing changed, otherwise.
    using SceneReader = std::function<bool(const std::string& name, std::string& error)>;
    void setSceneReader(SceneReader r) { sceneReader_ = std::move(r); }
    // Destroys every root but those kept across loads and `keep` (the new scene's roots),
    // and tells the systems the old scene is gone.
    void unloadSceneExcept(const std::vector<GameObject*>& keep);
    void setCurrentScene(const std::string& name, int index) {
        sceneName_ = name;
        sceneIndex_ = index;
    }

    // --- delayed calls and routines
    void delayCall(Component* c, const std::string& method, float delay);
    void cancelDelayed(Component* c, std::string_view method);  // empty method = all
    bool hasDelayed(const Component* c, std::string_view method) const;
    RoutineHandle startRoutine(Component* owner, Routine r);
    void stopRoutines(Component* owner);

    // --- application
    // While paused (set by eng::Application) a frame keeps input, systems, drawing and OnGUI,
    // but game time, fixed steps, delayed calls and routines stand still, and only components
    // that run while paused get Update and LateUpdate.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void sendApplicationPause(bool paused);
    void sendApplicationQuit();
    // Every live component, for hooks sent to all (pause, quit).
    std::vector<Component*> liveComponents() const;

    // --- lists the frame walks
    // Registers a list (filled at once from the scene) until removeList; not owned.
    void addList(ComponentList* list);
    void removeList(ComponentList* list);
    // The hooks each frame walks a list for.
    enum class Hook { Update, FixedUpdate, LateUpdate, OnGUI };
    static constexpr int kHooks = 4;
    // Members of the list for `hook`, in the order the hook runs (tests, benchmarks).
    const std::vector<Component*>& componentsWith(Hook hook) { return hookLists_[static_cast<int>(hook)]->items(); }
    // Called by Component's own (empty) hooks: `c`'s class does not have the hook, so its
    // components leave that list.
    void hookMissing(Component& c, Hook hook);

    // Tears down everything (tests and shutdown).
    void clear();

    // Internal: component lifecycle helpers used by GameObject.
    void componentAdded(Component* c);
    // After `o`'s own active flag or its parent changed: the cached state of its subtree.
    void refreshActive(GameObject* o);
    static void parentListener(Transform& moved, bool done);
    void activationChanged(GameObject* o);
    void enabledChanged(Component* c);
    bool running() const { return running_; }
    void setRunning(bool r) { running_ = r; }

private:
    struct Delayed {
        Ref<Component> target;
        std::string method;
        float due;
        long order;
    };
    struct Running {
        Ref<Component> owner;
        Routine::Handle handle;
        RoutineHandle state;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        float due;
    };

    void startPending();
    void runDelayed();
    void runRoutines();
    void processDestroys(bool endOfFrame);
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void callAwake(Component* c);
    void notifyEnable(GameObject* o, bool on);
    void notifyComponentEnable(Component* c, bool on);
    void eraseDestroyed();
    void touch(Component* c);
    void touchSubtree(GameObject* o);
    unsigned eligibility(const Component& c);
    void parentChanging(GameObject* o, bool done);
    // Walks a list as it stood when the walk began; nothing is freed while one runs.
    class Walk;

    struct Lookup {
        unsigned long at = ~0ul;
        Component* found = nullptr;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    unsigned long changes_ = 0;
    mutable std::unordered_map<std::type_index, Lookup> typeLookups_;
    std::vector<ComponentList*> lists_;  // index = the list's bit
    std::unique_ptr<ComponentList> hookLists_[kHooks];
    std::unordered_map<std::type_index, unsigned> eligibleByClass_;
    std::unordered_map<std::type_index, unsigned> missingHooks_;
    int walking_ = 0;
    bool eraseDue_ = false;
    std::vector<EngineSystem*> systems_;
    std::vector<Delayed> delayed_;
    std::vector<Running> routines_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Ref<Component>> toStart_;
    long delayedOrder_ = 0;
    std::string pendingLoad_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    SceneReader sceneReader_;
    std::string lastLoadError_;
    bool running_ = true;
    bool paused_ = false;
    int deferAwake_ = 0;
    friend class SceneLoader;
    friend class DeferAwake;
};

// While alive, objects created get no Awake/OnEnable until World::awaken (scene building).
class DeferAwake {
public:
    DeferAwake() { ++World::current().deferAwake_; }
    ~DeferAwake() { --World::current().deferAwake_; }
};

// Free helpers in the style game code expects.
inline GameObject* Find(std::string_view nameOrPath) { return World::current().find(nameOrPath); }
inline void Destroy(GameObject* o, float delay = 0) { World::current().destroy(o, delay); }
inline void Destroy(Component* c, float delay = 0) { World::current().destroy(c, delay); }

}  // namespace eng
