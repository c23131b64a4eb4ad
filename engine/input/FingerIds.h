// Gives the fingers of a touch screen the small touch numbers the game sees: the smallest
// free number from 1 up while a finger is down (0 is the mouse), freed when it lifts.
#pragma once
#include <cstdint>
#include <vector>

namespace eng {

class FingerIds {
public:
    // The number of a finger that went down (the one it has when it is already down).
    int down(int64_t finger);
    // The number of a finger that is down; 0 for one that is not.
    int find(int64_t finger) const;
    // Frees and returns the number of a finger that went up; 0 for one that was not down.
    int up(int64_t finger);

private:
    struct Entry {
        int64_t finger;
        int id;
    };
    std::vector<Entry> down_;
};

}  // namespace eng
