// Common part of the destructible props (Enemy, Explosion, PowerPoleEffect): when the
// dinosaur (tag "Player") runs into the prop, it plays a particle effect found by name in the
// scene and removes the prop, adding 100 points to "LevelScore".
#pragma once
#include "engine/core/Component.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ParticleSystem.h"

class PropEffect : public eng::Component {
public:
    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void DestroyMe();

protected:
    struct Kind {
        const char* effectName;
        float removalDelay;
        bool activatesEffect;
    };
    virtual Kind kind() const = 0;

    template <class T>
    static void reflectProp(eng::ClassBuilder<T>& c, const char* effectField) {
        c.field(effectField, &PropEffect::effect_);
        c.method("DestroyMe", &PropEffect::DestroyMe);
    }

    eng::Ref<eng::ParticleSystem> effect_;
};
