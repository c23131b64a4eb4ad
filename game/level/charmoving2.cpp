/*
 * Repeats its steps each frame; playLooping() does not restart a running clip.
 */
#include "game/level/charmoving2.h"

#include "game/level/Controller.h"

void charmoving2::Update() {
    if (!Controller::charmove2) return;
    setWalk();
    playLooping(Child1.get());
    moveTowardsDest(Child1.get());
}
