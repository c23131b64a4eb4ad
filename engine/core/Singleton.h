// A component of which one instance serves the whole game: `T::Instance` points at the
// instance that woke last and reads null again once that one is destroyed. `Base` is the
// component class T would otherwise derive from. A class that needs more in Awake or OnDestroy
// overrides them and calls these first.
#pragma once
#include "engine/core/Component.h"

namespace eng {

template <class T, class Base = Component>
class Singleton : public Base {
public:
    using Base::Base;
    static inline T* Instance = nullptr;

    void Awake() override {
        Base::Awake();
        Instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
        Base::OnDestroy();
    }
};

}  // namespace eng
