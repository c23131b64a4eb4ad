// Base of every behaviour attached to a scene object. Override only the hooks you need;
// the frame loop calls them in the order given in DESIGN.md.
#pragma once
#include <string>

#include "engine/core/Collision.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
struct ClassInfo;

class Component {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame walks only the components whose class has these hooks: a class that has not
    // leaves the frame's list the first time one of these is called, so an override never
    // calls them (Component::Update() is not a no-op).
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnGUI();
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // True for the overlays that hold the game (a full-screen advert, the native dialogs):
    // while the application is paused they alone keep Update and LateUpdate, counting
    // Time::realDeltaTime.
    virtual bool runsWhilePaused() const { return false; }

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    const ClassInfo* classInfo() const { return info_; }
    const std::string& className() const;

    template <class T>
    T* GetComponent() const;

    // Delayed call of one of this component's registered methods, in scaled game time.
    void Invoke(const std::string& method, float delaySeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopAllCoroutines();

    Lifetime& lifetime() { return lifetime_; }

private:
    friend class GameObject;
    friend class World;
    friend class ComponentList;
    GameObject* owner_ = nullptr;
    unsigned long serial_ = 0;  // rises with each component added anywhere
    // Bit i for the World's list i: of its kind, a member now, held in its storage.
    unsigned eligible_ = 0;
    unsigned listed_ = 0;
    unsigned held_ = 0;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    bool destroyed_ = false;
    Lifetime lifetime_;
};

}  // namespace eng
