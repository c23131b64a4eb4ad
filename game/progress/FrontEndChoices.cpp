/*
 * Registers the two shared strings, each behind its own lookup, so a repeated call or a name that
 * is already registered adds no second entry.
 */
#include "game/progress/FrontEndChoices.h"

#include "engine/reflect/Registry.h"

void FrontEndChoices::registerStatics() {
    eng::Registry& r = eng::Registry::instance();
    if (!r.findStatic("LevelSelection.levelname"))
        eng::StaticsBuilder("LevelSelection").staticField("levelname", &levelname, std::string());
    if (!r.findStatic("selectionDino.SelectedCroc"))
        eng::StaticsBuilder("selectionDino").staticField("SelectedCroc", &SelectedCroc, std::string());
}
