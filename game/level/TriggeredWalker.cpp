/*
 * Shared steps for the triggered walkers, called from their own Update(): switch the state machine
 * to walking, keep a clip looping and move an object one frame's step towards dest.
 */
#include "game/level/TriggeredWalker.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/level/MoveTowards.h"

using namespace eng;

void TriggeredWalker::Start() { MyAnim = GetComponent<Animator>(); }

void TriggeredWalker::setWalk() {
    // Remembered as well, so that walking() can still answer true on an object without an
    // Animator.
    walkSet_ = true;
    if (MyAnim) MyAnim->SetBool("Walk", true);
}

bool TriggeredWalker::walking() const { return MyAnim ? MyAnim->GetBool("Walk") : walkSet_; }

void TriggeredWalker::loopOwnAnimation(GameObject* who) {
    Animation* a = who ? who->GetComponent<Animation>() : nullptr;
    if (!a) return;
    a->wrapMode = WrapMode::Loop;
    // With no current clip the component's default clip is the one set to loop, so this works
    // before anything has played.
    if (AnimationState* s = a->state(a->current().empty() ? a->clip : a->current())) s->wrapMode = WrapMode::Loop;
}

void TriggeredWalker::playLooping(GameObject* who) {
    Animation* a = who ? who->GetComponent<Animation>() : nullptr;
    if (!a) return;
    // Like the engines our scenes come from, playing the clip that already plays goes on with it.
    if (!a->IsPlaying()) a->Play();
    loopOwnAnimation(who);
}

void TriggeredWalker::moveTowardsDest(GameObject* mover) {
    if (!mover || !dest) return;
    Transform& t = mover->transform();
    t.setPosition(MoveTowards::step(t.position(), dest->transform().position(), speed * Time::deltaTime));
}
