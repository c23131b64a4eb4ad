/*
 * Later updates return early for as long as walking() stays true after setWalk().
 */
#include "game/level/charmoving.h"

#include "game/level/Controller.h"

void charmoving::Update() {
    if (!Controller::charmove || walking()) return;
    setWalk();
    playLooping(Child1.get());
    moveTowardsDest(Child1.get());
}
