#include "engine/app/Automation.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/ButtonDispatcher.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UIButton.h"

namespace eng {

using Json = nlohmann::json;

namespace {

Json fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }
Json ok() { return Json{{"ok", true}}; }

std::string str(const Json& c, const char* key) {
    auto it = c.find(key);
    return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

GameObject* objectAt(const std::string& path) {
    World& w = World::current();
    GameObject* o = w.findPath(path);
    if (!o) o = w.find(path);
    if (!o) {
        // Any object with that name, active or not.
        for (GameObject* g : w.allObjects())
            if (g->name == path) return g;
    }
    return o;
}

}  // namespace

Json Automation::handleLine(const std::string& line) {
    Json c;
    try {
        c = Json::parse(line);
    } catch (const std::exception& e) {
        return fail(std::string("malformed command: ") + e.what());
    }
    return handle(c);
}

Json Automation::handle(const Json& c) {
    if (!c.is_object()) return fail("a command must be a JSON object");
    const std::string cmd = str(c, "cmd");
    try {
        if (cmd == "step") return step(c);
        if (cmd == "state") return state();
        if (cmd == "objects") return objects(c);
        if (cmd == "field") return field(c);
        if (cmd == "static") return staticValue(c);
        if (cmd == "key") return key(c);
        if (cmd == "axis") return axis(c);
        if (cmd == "pointer") return pointer(c);
        if (cmd == "touch") return touch(c);
        if (cmd == "tap") return tap(c);
        if (cmd == "click") return click(c);
        if (cmd == "call") return call(c);
        if (cmd == "native") return native(c);
        if (cmd == "prefs") return prefs(c);
        if (cmd == "log") return log(c);
        if (cmd == "load") return load(c);
        if (cmd == "screenshot") return shot(c);
        if (cmd == "resize") return resizeScreen(c);
        if (cmd == "reset") return reset();
        if (cmd == "quit") return quit();
    } catch (const std::exception& e) {
        return fail(cmd + ": " + e.what());
    }
    return fail(cmd.empty() ? "missing \"cmd\"" : "unknown command '" + cmd + "'");
}

Json Automation::step(const Json& c) {
    int frames = 1;
    float dt = 1.0f / 60.0f;
    if (c.contains("frames")) {
        if (!c["frames"].is_number_integer()) return fail("step: frames must be a whole number");
        frames = c["frames"].get<int>();
    }
    if (c.contains("dt")) {
        if (!c["dt"].is_number()) return fail("step: dt must be a number");
        dt = c["dt"].get<float>();
    }
    if (frames < 0 || frames > 1000000) return fail("step: frames must be 0 to 1000000");
    if (dt < 0 || dt > 10) return fail("step: dt must be 0 to 10 seconds");
    if (stepFrames)
        stepFrames(frames, dt);
    else
        for (int i = 0; i < frames; ++i) World::current().runFrame(dt);
    World& w = World::current();
    return Json{{"ok", true},
                {"frame", Time::frameCount},
                {"scene", w.sceneName()},
                {"time", Time::time},
                {"timeScale", Time::timeScale}};
}

Json Automation::state() {
    World& w = World::current();
    return Json{{"ok", true},
                {"scene", w.sceneName()},
                {"sceneIndex", w.sceneIndex()},
                {"frame", Time::frameCount},
                {"time", Time::time},
                {"timeScale", Time::timeScale},
                {"volume", Audio::masterVolume()},
                {"screen", Json::array({Screen::width, Screen::height})},
                {"prefs", PlayerPrefs::snapshot()}};
}

Json Automation::objects(const Json& c) {
    const std::string tag = str(c, "tag");
    const std::string name = str(c, "name");
    const bool filterActive = c.contains("active") && c["active"].is_boolean();
    const bool wantActive = filterActive && c["active"].get<bool>();
    Json list = Json::array();
    for (GameObject* o : World::current().allObjects()) {
        if (!tag.empty() && o->tag != tag) continue;
        if (!name.empty() && o->name != name) continue;
        const bool active = o->activeInHierarchy();
        if (filterActive && active != wantActive) continue;
        Json comps = Json::array();
        for (auto& comp : o->components())
            if (!comp->lifetime().alive())
                continue;
            else
                comps.push_back(comp->className());
        list.push_back(Json{{"name", o->name},
                            {"path", o->path()},
                            {"tag", o->tag},
                            {"active", active},
                            {"position", vec(o->transform().position())},
                            {"euler", vec(o->transform().eulerAngles())},
                            {"components", comps}});
    }
    return Json{{"ok", true}, {"objects", list}};
}

Json Automation::field(const Json& c) {
    GameObject* o = objectAt(str(c, "object"));
    if (!o) return fail("no object '" + str(c, "object") + "'");
    Component* comp = o->GetComponent(str(c, "component"));
    if (!comp) return fail("object '" + o->path() + "' has no component '" + str(c, "component") + "'");
    const FieldInfo* f = comp->classInfo()->field(str(c, "field"));
    if (!f) return fail(comp->className() + " has no field '" + str(c, "field") + "'");
    if (c.contains("value")) {
        f->set(*comp, c["value"], nullptr);
    }
    return Json{{"ok", true}, {"value", f->get(*comp)}};
}

Json Automation::staticValue(const Json& c) {
    const StaticInfo* s = Registry::instance().findStatic(str(c, "name"));
    if (!s) return fail("no static '" + str(c, "name") + "'");
    if (c.contains("value")) s->set(c["value"]);
    return Json{{"ok", true}, {"value", s->get()}};
}

Json Automation::key(const Json& c) {
    const std::string k = Input::canonicalKey(str(c, "key"));
    if (k.empty()) return fail("unknown key '" + str(c, "key") + "'");
    const bool down = !c.contains("down") || (c["down"].is_boolean() && c["down"].get<bool>());
    Input::queueKey(k, down);
    return ok();
}

Json Automation::axis(const Json& c) {
    const std::string n = str(c, "name");
    if (n != "Horizontal" && n != "Vertical") return fail("axis: name must be Horizontal or Vertical");
    if (!c.contains("value") || !c["value"].is_number()) return fail("axis: value must be a number");
    const float v = c["value"].get<float>();
    if (v == 0)
        Input::ClearVirtualAxis(n);
    else
        Input::SetVirtualAxis(n, v);
    return ok();
}

Json Automation::pointer(const Json& c) {
    if (!c.contains("x") || !c.contains("y") || !c["x"].is_number() || !c["y"].is_number())
        return fail("pointer: x and y (0 to 1) are required");
    const glm::vec2 p{c["x"].get<float>() * static_cast<float>(Screen::width),
                      c["y"].get<float>() * static_cast<float>(Screen::height)};
    if (c.contains("down") && c["down"].is_boolean())
        Input::queuePointer(p, c["down"].get<bool>());
    else
        Input::queuePointerMove(p);
    return ok();
}

Json Automation::touch(const Json& c) {
    if (!c.contains("id") || !c["id"].is_number_integer() || c["id"].get<int>() < 0)
        return fail("touch: id (0 for the mouse, 1 and up for fingers) is required");
    if (!c.contains("x") || !c.contains("y") || !c["x"].is_number() || !c["y"].is_number())
        return fail("touch: x and y (0 to 1) are required");
    const int id = c["id"].get<int>();
    const glm::vec2 p{c["x"].get<float>() * static_cast<float>(Screen::width),
                      c["y"].get<float>() * static_cast<float>(Screen::height)};
    if (c.contains("down") && c["down"].is_boolean())
        Input::queueTouch(id, p, c["down"].get<bool>());
    else
        Input::queueTouchMove(id, p);
    return ok();
}

bool Automation::elementRect(const std::string& path, float rect[4], std::string& error) {
    GameObject* o = objectAt(path);
    if (!o) {
        error = "no object '" + path + "'";
        return false;
    }
    for (auto& comp : o->components()) {
        if (auto* e = dynamic_cast<ScreenElement*>(comp.get())) {
            const ScreenRect r = e->screenRect();
            rect[0] = r.x;
            rect[1] = r.y;
            rect[2] = r.width;
            rect[3] = r.height;
            return true;
        }
    }
    error = "object '" + o->path() + "' is not a screen element";
    return false;
}

Json Automation::tap(const Json& c) {
    float r[4];
    std::string error;
    if (!elementRect(str(c, "object"), r, error)) return fail(error);
    const glm::vec2 centre{r[0] + r[2] / 2, r[1] + r[3] / 2};
    Input::queuePointer(centre, true);
    Input::queuePointer(centre, false);
    return Json{{"ok", true},
                {"x", centre.x / static_cast<float>(Screen::width)},
                {"y", centre.y / static_cast<float>(Screen::height)}};
}

Json Automation::click(const Json& c) {
    GameObject* o = objectAt(str(c, "object"));
    if (!o) return fail("no object '" + str(c, "object") + "'");
    auto* b = o->GetComponent<UIButton>();
    if (!b) return fail("object '" + o->path() + "' has no button");
    if (!b->isActiveAndEnabled() || !b->interactable) return fail("button '" + o->path() + "' is not active");
    ButtonDispatcher::press(*b);  // as a player's press: click sound, then the bindings
    return ok();
}

Json Automation::call(const Json& c) {
    GameObject* o = objectAt(str(c, "object"));
    if (!o) return fail("no object '" + str(c, "object") + "'");
    Component* comp = o->GetComponent(str(c, "component"));
    if (!comp) return fail("object '" + o->path() + "' has no component '" + str(c, "component") + "'");
    const Json arg = c.contains("arg") ? c["arg"] : Json(nullptr);
    if (!Registry::call(*comp, str(c, "method"), arg))
        return fail(comp->className() + " has no method '" + str(c, "method") + "'");
    return ok();
}

Json Automation::native(const Json& c) {
    GameObject* pm = World::current().findPath("PluginManager");
    if (!pm) return fail("no PluginManager object in this run");
    const std::string method = str(c, "method");
    if (method.empty()) return fail("native: method is required");
    const Json arg = c.contains("arg") ? c["arg"] : Json("");
    const int n = pm->SendMessage(method, arg);
    return Json{{"ok", true}, {"received", n}};
}

Json Automation::prefs(const Json& c) {
    if (c.contains("set")) {
        if (!c["set"].is_object()) return fail("prefs: set must be an object");
        for (auto& [k, v] : c["set"].items()) {
            if (v.is_number_integer())
                PlayerPrefs::SetInt(k, v.get<int>());
            else if (v.is_string())
                PlayerPrefs::SetString(k, v.get<std::string>());
            else
                return fail("prefs: value of '" + k + "' must be an integer or a string");
        }
    }
    if (c.contains("delete")) {
        if (!c["delete"].is_array()) return fail("prefs: delete must be an array of keys");
        for (const Json& k : c["delete"])
            if (k.is_string()) PlayerPrefs::DeleteKey(k.get<std::string>());
    }
    return Json{{"ok", true}, {"prefs", PlayerPrefs::snapshot()}};
}

Json Automation::log(const Json& c) {
    size_t since = 1;
    if (c.contains("since") && c["since"].is_number_integer())
        since = std::max<long long>(1, c["since"].get<long long>());
    Json lines = Json::array();
    for (const LogLine& l : Log::since(since)) lines.push_back(Json{{"n", l.number}, {"text", l.text}});
    return Json{{"ok", true}, {"lines", lines}, {"next", Log::lineCount() + 1}};
}

Json Automation::load(const Json& c) {
    const std::string scene = str(c, "scene");
    try {
        SceneLoader::readScene(scene);  // fail now, with the reason, rather than at frame end
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    World::current().requestLoad(scene);
    return ok();
}

Json Automation::shot(const Json& c) {
    const std::string path = str(c, "path");
    if (path.empty()) return fail("screenshot: path is required");
    if (!screenshot) return fail("screenshot: no window in this run");
    std::string error;
    if (!screenshot(path, error)) return fail("screenshot: " + error);
    return Json{{"ok", true}, {"path", path}};
}

Json Automation::resizeScreen(const Json& c) {
    const auto whole = [&](const char* k) { return c.contains(k) && c[k].is_number_integer(); };
    if (!whole("width") || !whole("height")) return fail("resize: width and height must be whole numbers");
    const int w = c["width"].get<int>(), h = c["height"].get<int>();
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return fail("resize: width and height must be 64 to 8192");
    if (!resize) return fail("resize: not available in this run");
    std::string error;
    if (!resize(w, h, error)) return fail("resize: " + error);
    return Json{{"ok", true},
                {"screen", Json::array({Screen::width, Screen::height})},
                {"window", Json::array({Screen::windowWidth, Screen::windowHeight})}};
}

Json Automation::reset() {
    Registry::instance().resetStatics();
    Audio::reset();
    return ok();
}

Json Automation::quit() {
    quit_ = true;
    Application::Quit();
    return ok();
}

}  // namespace eng
