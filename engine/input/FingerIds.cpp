/*
 * Keeps a linear list pairing each finger that is down with its number; lifting removes the pair,
 * which is what frees the number.
 */
#include "engine/input/FingerIds.h"

#include <algorithm>

namespace eng {

int FingerIds::find(int64_t finger) const {
    for (const Entry& e : down_)
        if (e.finger == finger) return e.id;
    return 0;
}

int FingerIds::down(int64_t finger) {
    if (int id = find(finger)) return id;
    // With 1 and 3 taken, the search stops at 2.
    int id = 1;
    while (std::any_of(down_.begin(), down_.end(), [&](const Entry& e) { return e.id == id; })) ++id;
    down_.push_back({finger, id});
    return id;
}

int FingerIds::up(int64_t finger) {
    const int id = find(finger);
    std::erase_if(down_, [&](const Entry& e) { return e.finger == finger; });
    return id;
}

}  // namespace eng
