#include "game/level/PropEffect.h"

#include "engine/core/World.h"
#include "game/progress/PrefCounter.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

void PropEffect::Start() {
    // The first object of that name anywhere in the scene, kept inactive or not.
    const char* name = kind().effectName;
    for (GameObject* o : World::current().allObjects()) {
        if (o->name != name) continue;
        if (auto* ps = o->GetComponent<ParticleSystem>()) effect_ = ps;
        break;
    }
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
