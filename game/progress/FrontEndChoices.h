// The two choices the front end hands to the level scenes in memory: the level button that
// was pressed ("level" + number, kept by the level selection) and the dinosaur chosen on the
// carousel ("Croc1".."Croc5"). They live here, below the front end, so the level code can read
// them; the automation names are "LevelSelection.levelname" and "selectionDino.SelectedCroc".
#pragma once
#include <string>

struct FrontEndChoices {
    static inline std::string levelname;
    static inline std::string SelectedCroc;

    // Registers both statics under their owners' names (once).
    static void registerStatics();
};
