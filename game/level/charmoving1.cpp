/*
 * Starts the child's clip without changing its wrap mode; looping and movement apply to this
 * component's own object.
 */
#include "game/level/charmoving1.h"

#include "engine/anim/Animation.h"
#include "game/level/Controller.h"

void charmoving1::Update() {
    if (!Controller::charmove1) return;
    setWalk();
    if (Child1)
        if (eng::Animation* a = Child1->GetComponent<eng::Animation>())
            if (!a->IsPlaying()) a->Play();
    loopOwnAnimation(gameObject());
    moveTowardsDest(gameObject());
}
