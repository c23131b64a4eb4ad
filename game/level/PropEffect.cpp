#include "game/level/PropEffect.h"

#include <string>
#include <unordered_map>

#include "engine/core/World.h"
#include "game/progress/PrefCounter.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

void PropEffect::Start() {
    // The first object of that name anywhere in the scene, kept inactive or not. Every prop
    // of a class starts in the scene's first frame and asks for the same one: it is looked
    // for once until the scene changes.
    struct Found {
        unsigned long at = ~0ul;
        Ref<ParticleSystem> effect;
    };
    static std::unordered_map<std::string, Found> found;
    const World& w = World::current();
    const char* name = kind().effectName;
    Found& f = found[name];
    if (f.at != w.changes()) {
        f = {w.changes(), nullptr};
        for (GameObject* o : w.allObjects()) {
            if (o->name != name) continue;
            f.effect = o->GetComponent<ParticleSystem>();
            break;
        }
    }
    effect_ = f.effect.get();
}

void PropEffect::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag != "Player") return;
    const Kind k = kind();
    Invoke("DestroyMe", k.removalDelay);
    if (ParticleSystem* ps = effect_.get()) {
        ps->Play();
        if (k.activatesEffect) ps->gameObject()->SetActive(true);
    }
}

void PropEffect::DestroyMe() {
    Destroy(gameObject());
    PrefCounter::add(PrefKeys::LevelScore, 100);
}
