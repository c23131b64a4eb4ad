// Common part of the triggered walkers (charmoving, charmoving1, charmoving2): once the
// controller flag of their trigger is set, they switch their state machine to walking, play
// a child model's animation and head straight for one destination.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/reflect/Registry.h"

namespace eng {
class Animation;
}

class TriggeredWalker : public eng::Component {
public:
    eng::Ref<eng::GameObject> dest;
    eng::Ref<eng::GameObject> Child1;
    float speed = 0;
    eng::Ref<eng::Animator> MyAnim;

    void Start() override;

protected:
    void setWalk();
    bool walking() const;
    // Plays the default clip of `who`'s animation, set to loop.
    static void playLooping(eng::GameObject* who);
    static void loopOwnAnimation(eng::GameObject* who);
    void moveTowardsDest(eng::GameObject* mover);

    template <class T>
    static void reflectWalker(eng::ClassBuilder<T>& c) {
        c.field("dest", &TriggeredWalker::dest);
        c.field("Child1", &TriggeredWalker::Child1);
        c.field("speed", &TriggeredWalker::speed);
        c.field("MyAnim", &TriggeredWalker::MyAnim);
    }

private:
    bool walkSet_ = false;  // stands in for "Walk" when the object has no state machine
};
