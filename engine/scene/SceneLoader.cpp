// Scene and prefab files. Sections:
//   reading    JSON into checked descriptions: objects, components, prefab merging
//   building   descriptions into objects: fields, references, overrides, waking
//   scenes     build order, reading scenes and prefabs, replacing the scene, instantiating
//   overrides  the command line's --set values

#include "engine/scene/SceneLoader.h"

#include <functional>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

namespace eng {

using Json = nlohmann::json;

namespace {

// The build order, its loaded flag and the override list live in function statics: each is built
// on first use and then lasts for the whole process, across scene changes.
std::vector<std::string>& order() {
    static std::vector<std::string> o;
    return o;
}
bool& orderLoaded() {
    static bool b = false;
    return b;
}
std::vector<FieldOverride>& overrideList() {
    static std::vector<FieldOverride> v;
    return v;
}

// Every reading error ends here as a SceneError that names the file, then the object when its path
// is known, as in "room.json: object 'Hall/Door': unknown key 'colour'". Since it never returns,
// callers can use a value straight after their check.
[[noreturn]] void fail(const std::string& file, const std::string& objectPath, const std::string& what) {
    std::string msg = file;
    if (!objectPath.empty()) msg += ": object '" + objectPath + "'";
    msg += ": " + what;
    throw SceneError(msg);
}

// ---- reading ---------------------------------------------------------------------------

glm::vec3 readVec3(const Json& j, const std::string& file, const std::string& path, const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        fail(file, path, std::string("field '") + key + "': expected an array of 3 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Merges a prefab instance's own settings over the prefab's description.
Json mergeInstance(const Json& prefab, const Json& inst) {
    // Starting from a copy keeps everything the instance does not mention. That includes a
    // "prefab" key on a child that is itself an instance: it stays in place, and parseObject
    // expands it when it reaches that child.
    Json out = prefab;
    for (auto& [k, v] : inst.items()) {
        if (k == "prefab") continue;
        if (k == "components") {
            Json& comps = out["components"];
            if (!comps.is_array()) comps = Json::array();
            for (const Json& c : v) {
                bool merged = false;
                for (Json& pc : comps) {
                    // Components pair up by type and merge key by key: a prefab's {range 10,
                    // intensity 1} under an instance's {range 5} gives {range 5, intensity 1}. The
                    // first match takes it, so an instance listing one type twice sets the same
                    // component twice, the later value winning. The two different defaults keep
                    // components without a type from matching each other.
                    if (pc.value("type", "") == c.value("type", "?")) {
                        for (auto& [fk, fv] : c.items()) pc[fk] = fv;
                        merged = true;
                        break;
                    }
                }
                if (!merged) comps.push_back(c);
            }
        } else if (k == "children") {
            // A child with a prefab child's name is merged into it (so an instance can add a
            // component to a part of the prefab); other children are appended.
            Json& ch = out["children"];
            if (!ch.is_array()) ch = Json::array();
            for (const Json& c : v) {
                bool merged = false;
                // A child that names a prefab of its own is appended even when its name matches,
                // as it stands for a new object and not for changes to an existing part.
                if (c.is_object() && c.contains("name") && !c.contains("prefab"))
                    for (Json& pc : ch)
                        if (pc.is_object() && pc.value("name", "") == c["name"]) {
                            pc = mergeInstance(pc, c);
                            merged = true;
                            break;
                        }
                if (!merged) ch.push_back(c);
            }
        } else {
            // Other keys are replaced whole: an instance's "position" takes over all three
            // numbers, not single axes.
            out[k] = v;
        }
    }
    return out;
}

Json loadPrefabJson(const std::string& name, const std::string& file, const std::string& path, int depth);

// Turns one JSON object and its children into a checked description without creating anything.
// Messages about the prefab or the name carry the parent's path, because the object's own path is
// not known until its name has passed.
ObjectDesc parseObject(const Json& jIn, const std::string& file, const std::string& parentPath, int depth) {
    if (!jIn.is_object()) fail(file, parentPath, "an object description must be a JSON object");
    Json j = jIn;
    // Prefab settings are merged in before anything is checked, so the rules below apply to the
    // result: an instance may leave out its name, for example, and take the prefab's.
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) fail(file, parentPath, "field 'prefab': expected a prefab name");
        j = mergeInstance(loadPrefabJson(j["prefab"].get<std::string>(), file, parentPath, depth), j);
    }
    ObjectDesc d;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        fail(file, parentPath, "an object needs a non-empty 'name'");
    d.name = j["name"].get<std::string>();
    // Paths join names with '/', so a slash inside a name would make "A/B" mean either one object
    // or a child B of A.
    if (d.name.find('/') != std::string::npos) fail(file, parentPath, "object name '" + d.name + "' contains '/'");
    const std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    static const std::map<std::string, int> known = {{"name", 0},     {"tag", 0},    {"layer", 0},  {"active", 0},
                                                     {"position", 0}, {"euler", 0},  {"scale", 0},  {"components", 0},
                                                     {"children", 0}, {"prefab", 0}, {"comment", 0}};
    // Unknown keys are errors, so a misspelt "postion" is reported instead of leaving the object
    // at its default place. "comment" is accepted and then ignored.
    for (auto& [k, v] : j.items())
        if (!known.count(k)) fail(file, path, "unknown key '" + k + "'");
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(file, path, "field 'tag': expected a string");
        d.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_number_integer()) fail(file, path, "field 'layer': expected an integer");
        d.layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(file, path, "field 'active': expected true or false");
        d.active = j["active"].get<bool>();
    }
    if (j.contains("position")) d.position = readVec3(j["position"], file, path, "position");
    if (j.contains("euler")) d.euler = readVec3(j["euler"], file, path, "euler");
    if (j.contains("scale")) d.scale = readVec3(j["scale"], file, path, "scale");
    if (j.contains("components")) {
        if (!j["components"].is_array()) fail(file, path, "field 'components': expected an array");
        for (const Json& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(file, path, "a component needs a 'type'");
            ComponentDesc cd;
            cd.type = c["type"].get<std::string>();
            // The class must be registered and have a create function; createTree relies on this
            // check and only asserts it again.
            const ClassInfo* info = Registry::instance().find(cd.type);
            if (!info || !info->create) fail(file, path, "unknown component '" + cd.type + "'");
            for (auto& [k, v] : c.items()) {
                if (k == "type") continue;
                // "enabled" is the component's own switch and is handled before the class's fields
                // are looked up, so it never reaches the field list.
                if (k == "enabled") {
                    if (!v.is_boolean()) fail(file, path, "field '" + cd.type + ".enabled': expected true or false");
                    cd.enabled = v.get<bool>();
                    continue;
                }
                // Only the field's name is checked here. Its value is kept as JSON and converted
                // in buildObjects, once the objects that a reference may point to exist.
                if (!info->field(k)) fail(file, path, "field '" + cd.type + "." + k + "': no such field");
                cd.fields[k] = v;
            }
            d.components.push_back(std::move(cd));
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(file, path, "field 'children': expected an array");
        for (const Json& c : j["children"]) d.children.push_back(parseObject(c, file, path, depth));
    }
    return d;
}

// Returns the prefab's JSON with its own chain of base prefabs already merged in, the nearer file
// winning over its base. The named prefab is depth 0 and its base depth 1, so a chain may hold
// nine files and the tenth fails; this also ends a prefab that is based on itself.
Json loadPrefabJson(const std::string& name, const std::string& file, const std::string& path, int depth) {
    if (depth > 8) fail(file, path, "prefab '" + name + "' nests too deeply");
    const std::string pfile = Assets::path("prefabs/" + name + ".json");
    std::string text;
    if (!Assets::readText(pfile, text)) fail(file, path, "prefab '" + name + "' not found (" + pfile + ")");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        // From here on errors name the prefab's file rather than the file that asked for it, since
        // that is where the mistake is.
        fail(pfile, "", std::string("syntax error: ") + e.what());
    }
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) fail(pfile, "", "field 'prefab': expected a prefab name");
        j = mergeInstance(loadPrefabJson(j["prefab"].get<std::string>(), pfile, "", depth + 1), j);
    }
    return j;
}

// ---- building --------------------------------------------------------------------------

// Resolves paths among the objects being built first, then among live ones: for a scene only
// those kept across loads, since the rest go when the new scene stands.
class BuildResolver : public RefResolver {
public:
    explicit BuildResolver(bool replacesScene) : replacesScene_(replacesScene) {}
    std::map<std::string, GameObject*> built;
    GameObject* resolve(const std::string& path) const override {
        std::string p = path;
        // A leading slash is optional: "/Hall/Door" and "Hall/Door" find the same object, as the
        // keys in built have none.
        if (!p.empty() && p[0] == '/') p.erase(0, 1);
        auto it = built.find(p);
        if (it != built.end()) return it->second;
        GameObject* live = World::current().findPath(p);
        // A live object that is about to be unloaded counts as not found, so the new scene does
        // not end up holding a reference to something destroyed moments later.
        if (live && replacesScene_ && !live->keptAcrossLoads()) return nullptr;
        return live;
    }

private:
    bool replacesScene_;
};

// A component whose fields are still to be set. desc points into the ObjectDesc being built, so
// the descriptions must outlive the pending list.
struct Pending {
    Component* component;
    const ComponentDesc* desc;
    std::string path;
};

// Creates the object, its components and then its children, parents first, and records each under
// its full path. Fields are not set here but queued in pending, because a reference may name an
// object further down the file.
GameObject* createTree(const ObjectDesc& d, GameObject* parent, const std::string& parentPath, BuildResolver& res,
                       std::vector<Pending>& pending, std::vector<GameObject*>& created) {
    World& w = World::current();
    GameObject* o = w.createObject(d.name, parent);
    created.push_back(o);
    const std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    // emplace keeps the first entry, so when siblings share a name, references to that path
    // resolve to the one listed first.
    res.built.emplace(path, o);
    o->tag = d.tag;
    o->layer = d.layer;
    o->SetActive(d.active);
    o->transform().setLocalPosition(d.position);
    o->transform().setLocalEulerAngles(d.euler);
    o->transform().setLocalScale(d.scale);
    for (const ComponentDesc& cd : d.components) {
        const ClassInfo* info = Registry::instance().find(cd.type);
        DS_CHECK(info && info->create, "component classes are checked when the file is read");
        Component* c = o->AddComponent(info->create(), info);
        c->setEnabled(cd.enabled);
        pending.push_back({c, &cd, path});
    }
    for (const ObjectDesc& cdesc : d.children) createTree(cdesc, o, path, res, pending, created);
    return o;
}

// An override matches by full path or by bare name, so "Door" reaches every object called Door
// while "Hall/Door" reaches that path. They run in the order added, so the last one for a field
// wins. A bad override only logs a warning and the build goes on, unlike a bad value in the file.
void applyOverrides(GameObject* o, const std::string& path) {
    for (const FieldOverride& ov : overrideList()) {
        if (ov.object != path && ov.object != o->name) continue;
        Component* c = o->GetComponent(ov.component);
        if (!c) {
            Log::warning("--set " + ov.object + ":" + ov.component + "." + ov.field + ": object has no such component");
            continue;
        }
        const FieldInfo* f = c->classInfo()->field(ov.field);
        if (!f) {
            Log::warning("--set " + ov.object + ":" + ov.component + "." + ov.field + ": no such field");
            continue;
        }
        try {
            // No resolver is passed, so an override's value is set without the path lookup that
            // the file's own fields get.
            f->set(*c, ov.value, nullptr);
        } catch (const std::exception& e) {
            Log::warning("--set " + ov.object + ":" + ov.component + "." + ov.field + ": " + e.what());
        }
    }
}

enum class Build {
    Instantiate,   // beside the live objects, woken at once
    ReplaceScene,  // left asleep: the live scene goes once the new objects stand
    CheckOnly,     // built and removed again, nothing woken
};

// Builds objects with fields set; on a bad value removes everything built and throws, so
// nothing else has changed.
std::vector<GameObject*> buildObjects(const std::vector<ObjectDesc>& objects, GameObject* parent,
                                      const std::string& file, Build mode) {
    // A check resolves references by the same rule as a real scene replacement, so a reference to
    // an object that would not survive the load is treated alike in both.
    BuildResolver res(mode != Build::Instantiate);
    std::vector<Pending> pending;
    std::vector<GameObject*> created;
    std::vector<GameObject*> roots;
    {
        DeferAwake defer;
        // Paths start from the parent's own path, so the keys in built match the full paths that
        // references use.
        const std::string parentPath = parent ? parent->path() : "";
        for (const ObjectDesc& d : objects) roots.push_back(createTree(d, parent, parentPath, res, pending, created));
        try {
            // Fields are set only after every tree exists, so two objects can refer to each other
            // whichever comes first in the file.
            for (const Pending& p : pending) {
                for (auto& [k, v] : p.desc->fields.items()) {
                    try {
                        p.component->classInfo()->field(k)->set(*p.component, v, &res);
                    } catch (const std::exception& e) {
                        fail(file, p.path, "field '" + p.desc->type + "." + k + "': " + e.what());
                    }
                }
            }
        } catch (...) {
            // Destroying the roots undoes the build while the new objects are still asleep; the
            // error then goes on to the caller.
            for (GameObject* r : roots) World::current().destroyImmediate(r);
            throw;
        }
        if (mode == Build::CheckOnly) {
            for (GameObject* r : roots) World::current().destroyImmediate(r);
            return {};
        }
        // Overrides come after the file's fields, so they win over them, and before waking, so
        // components already see the overridden values when they wake. A check has returned by now
        // and applies none.
        for (GameObject* o : created) applyOverrides(o, o->path());
    }
    if (mode == Build::ReplaceScene) return roots;  // woken by build once the old scene is gone
    // Waking waits until the block above has closed and its DeferAwake has ended.
    for (GameObject* r : roots) World::current().awaken(r);
    return roots;
}

}  // namespace

// ---- scenes ----------------------------------------------------------------------------

const std::vector<std::string>& SceneLoader::buildOrder() {
    if (!orderLoaded()) reloadBuildOrder();
    return order();
}

void SceneLoader::reloadBuildOrder() {
    // The flag is set before the file is read, so a missing or broken file is reported once and
    // not again on each lookup. Calling this function directly reads it afresh.
    orderLoaded() = true;
    order().clear();
    std::string text;
    const std::string file = Assets::path("scenes/build.json");
    if (!Assets::readText(file, text)) {
        Log::warning("no build order at " + file);
        return;
    }
    try {
        Json j = Json::parse(text);
        for (const Json& n : j.at("scenes")) order().push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        // Names read before the error stay in the list, so the order can be partly filled.
        Log::error(file + ": " + e.what());
    }
}

// The index is the position in build.json counted from 0; a scene not listed there gives -1 and
// can still be loaded by name.
int SceneLoader::buildIndexOf(const std::string& name) {
    const auto& o = buildOrder();
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneLoader::sceneFile(const std::string& name) { return Assets::path("scenes/" + name + ".json"); }

// Works on text already in hand; file is used for messages and kept in the description, where
// build and check report bad values against it.
SceneDesc SceneLoader::parseScene(const std::string& name, const std::string& file, const std::string& text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        fail(file, "", std::string("syntax error: ") + e.what());
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        fail(file, "", "a scene file needs an 'objects' array");
    SceneDesc d;
    d.name = name;
    d.file = file;
    for (const Json& o : j["objects"]) d.objects.push_back(parseObject(o, file, "", 0));
    return d;
}

SceneDesc SceneLoader::readScene(const std::string& name) {
    // The name becomes part of a file path, so a slash or ".." is refused to keep the lookup
    // inside the scenes folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw SceneError("bad scene name '" + name + "'");
    const std::string file = sceneFile(name);
    std::string text;
    if (!Assets::readText(file, text)) throw SceneError(file + ": scene '" + name + "' not found");
    return parseScene(name, file, text);
}

ObjectDesc SceneLoader::readPrefab(const std::string& name) {
    const std::string file = Assets::path("prefabs/" + name + ".json");
    return parseObject(loadPrefabJson(name, file, "", 0), file, "", 0);
}

// The order matters. Building comes first and throws on a bad value, while the old scene is still
// untouched. The old scene then goes, with the new roots exempted, and the current scene's name
// and index change before anything wakes, so waking code finds the new scene in place.
void SceneLoader::build(const SceneDesc& desc) {
    World& w = World::current();
    const std::vector<GameObject*> roots = buildObjects(desc.objects, nullptr, desc.file, Build::ReplaceScene);
    w.unloadSceneExcept(roots);
    w.setCurrentScene(desc.name, buildIndexOf(desc.name));
    for (GameObject* r : roots) w.awaken(r);
}

void SceneLoader::check(const SceneDesc& desc) { buildObjects(desc.objects, nullptr, desc.file, Build::CheckOnly); }

// Throws on a bad field value; instantiatePrefab is the form that logs the error and returns null.
GameObject* SceneLoader::instantiate(const ObjectDesc& desc, GameObject* parent) {
    auto roots = buildObjects({desc}, parent, desc.name, Build::Instantiate);
    return roots.empty() ? nullptr : roots.front();
}

GameObject* SceneLoader::instantiatePrefab(const std::string& prefab, const glm::vec3& position, const glm::vec3& euler,
                                           GameObject* parent) {
    try {
        ObjectDesc d = readPrefab(prefab);
        // The given position and rotation replace the prefab root's own, while its scale stays. As
        // in any description they are local, so with a parent they are relative to it.
        d.position = position;
        d.euler = euler;
        return instantiate(d, parent);
    } catch (const std::exception& e) {
        Log::error(std::string("Instantiate '") + prefab + "': " + e.what());
        return nullptr;
    }
}

// ---- overrides -------------------------------------------------------------------------

bool SceneLoader::addOverride(const std::string& setting, std::string& error) {
    // The separators are searched from the first colon on, so the object part may hold dots or
    // equals signs. "Door:Hinge.angle=1.5" has its colon at 4, dot at 10 and equals sign at 16,
    // giving Door, Hinge, angle and 1.5. In "Door:Hinge=1.5" the dot comes after the equals sign,
    // so it is refused.
    const size_t colon = setting.find(':');
    const size_t eq = setting.find('=', colon == std::string::npos ? 0 : colon);
    const size_t dot = colon == std::string::npos ? std::string::npos : setting.find('.', colon);
    if (colon == std::string::npos || dot == std::string::npos || eq == std::string::npos || dot > eq) {
        error = "expected OBJECT:COMPONENT.FIELD=JSON, got '" + setting + "'";
        return false;
    }
    FieldOverride o;
    o.object = setting.substr(0, colon);
    o.component = setting.substr(colon + 1, dot - colon - 1);
    o.field = setting.substr(dot + 1, eq - dot - 1);
    const std::string value = setting.substr(eq + 1);
    try {
        // The value must be JSON: 5, true and [1,2,3] parse, but a bare word does not, hence the
        // hint about quotes. Whether it suits the field shows only when applyOverrides sets it.
        o.value = Json::parse(value);
    } catch (const std::exception&) {
        error = "the value of '" + setting.substr(0, eq) + "' is not JSON (a text needs quotes: \"" + value + "\")";
        return false;
    }
    if (o.object.empty() || o.component.empty() || o.field.empty()) {
        error = "expected OBJECT:COMPONENT.FIELD=JSON, got '" + setting + "'";
        return false;
    }
    // Added only once every part has passed, so a refused setting leaves the list as it was. It
    // affects objects built from now on, not those already live.
    overrideList().push_back(std::move(o));
    return true;
}

void SceneLoader::clearOverrides() { overrideList().clear(); }
const std::vector<FieldOverride>& SceneLoader::overrides() { return overrideList(); }

// Gives the World its way to load a scene by name. Exceptions stop here and become the error text
// with a false result; when reading or a field value fails, that happens before build unloads
// anything, so the live scene stays.
void SceneLoader::install() {
    World::current().setSceneReader([](const std::string& name, std::string& error) {
        try {
            build(readScene(name));
            return true;
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    });
}

}  // namespace eng
