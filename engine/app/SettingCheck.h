// Checks the command line's --set settings before the game starts: each must name an object
// that some scene of the build (or a prefab) holds, with that component, and a field the
// component registers. A setting that can never apply is a mistake in the command, not
// something to ignore.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"

namespace eng {

class SettingCheck {
public:
    // Looks through the scenes of the build order, `alsoScene` (the start scene when it is
    // not in the build) and the prefabs; false with a message naming the first bad setting.
    static bool check(const std::vector<FieldOverride>& settings, const std::string& alsoScene, std::string& error);
};

}  // namespace eng
