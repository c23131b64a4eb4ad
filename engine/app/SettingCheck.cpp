/*
 * Validates settings in two passes: the registry first, then the scenes and prefabs on disk,
 * searched until every setting has matched. One flag per setting in `found` is shared by all the
 * walks, so different settings may be satisfied by different files. The first setting, in the
 * order given, that fails a pass supplies the message.
 */
#include "engine/app/SettingCheck.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/reflect/Registry.h"

namespace eng {

namespace {

std::string describe(const FieldOverride& s) { return s.object + ":" + s.component + "." + s.field; }

// As GetComponent finds it: the class itself or one derived from it.
bool carries(const ComponentDesc& c, const std::string& component) {
    const ClassInfo* info = Registry::instance().find(c.type);
    // The plain name comparison comes first, so an exact match counts even when the registry does
    // not know the type.
    return c.type == component || (info && info->isA(component));
}

// Marks every setting whose object (by path or by name) carries its component.
void walk(const std::vector<ObjectDesc>& objects, const std::string& parentPath,
          const std::vector<FieldOverride>& settings, std::vector<bool>& found) {
    for (const ObjectDesc& o : objects) {
        const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        for (size_t i = 0; i < settings.size(); ++i) {
            // With "Play" under "Menu", both "Menu/Play" and "Play" select the child. A setting
            // already found is skipped, so a later object of the same name cannot clear its flag.
            if (found[i] || (settings[i].object != path && settings[i].object != o.name)) continue;
            // May store false again; the search then goes on, as another object of that name can
            // still carry the component.
            found[i] = std::any_of(o.components.begin(), o.components.end(),
                                   [&](const ComponentDesc& c) { return carries(c, settings[i].component); });
        }
        walk(o.children, path, settings, found);
    }
}

bool allFound(const std::vector<bool>& found) {
    return std::all_of(found.begin(), found.end(), [](bool f) { return f; });
}

}  // namespace

bool SettingCheck::check(const std::vector<FieldOverride>& settings, const std::string& alsoScene, std::string& error) {
    for (const FieldOverride& s : settings) {
        const ClassInfo* info = Registry::instance().find(s.component);
        if (!info) {
            error = describe(s) + ": there is no component class '" + s.component + "'";
            return false;
        }
        if (!info->field(s.field)) {
            error = describe(s) + ": " + s.component + " has no field '" + s.field + "'";
            return false;
        }
    }
    std::vector<bool> found(settings.size(), false);
    std::vector<std::string> scenes = SceneLoader::buildOrder();
    if (!alsoScene.empty() && std::find(scenes.begin(), scenes.end(), alsoScene) == scenes.end())
        scenes.push_back(alsoScene);
    // Most settings name objects of the first scene, so the search usually stops there.
    for (const std::string& name : scenes) {
        // Tested before each read, so with no settings at all (all_of on an empty list is true) no
        // scene is opened.
        if (allFound(found)) return true;
        try {
            walk(SceneLoader::readScene(name).objects, "", settings, found);
        } catch (const SceneError&) {
            // A scene that cannot be read fails on its own when it is loaded.
        }
    }
    std::error_code ec;
    // With the error_code overload, a missing prefabs folder gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(Assets::path("prefabs"), ec)) {
        if (allFound(found)) return true;
        if (entry.path().extension() != ".json") continue;
        try {
            // A prefab is a single root object, wrapped in a list so that paths begin at its own
            // name.
            walk({SceneLoader::readPrefab(entry.path().stem().string())}, "", settings, found);
        } catch (const SceneError&) {
        }
    }
    // Needed even after a full match: the last file read may have completed the set after the
    // loop's own test.
    for (size_t i = 0; i < settings.size(); ++i) {
        if (found[i]) continue;
        error = describe(settings[i]) + ": no scene or prefab has an object '" + settings[i].object +
                "' with a component " + settings[i].component;
        return false;
    }
    return true;
}

}  // namespace eng
