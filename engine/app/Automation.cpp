/*
 * Answers one JSON command at a time: handleLine() parses the text, handle() picks a handler by
 * "cmd", and the handler reads its arguments through small typed helpers and returns an object
 * with "ok" and either results or "error". Input commands and scene loads only queue or set
 * something, and step() is what runs frames, so a driver sends input first and then steps to see
 * its effect. Exceptions thrown by a handler become error answers, so a bad command does not end
 * the session.
 */
#include "engine/app/Automation.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/net/Reachability.h"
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

// A missing key and a value of another type both read as empty, so a caller cannot tell them apart
// and reports either as an empty name.
std::string str(const Json& c, const char* key) {
    auto it = c.find(key);
    return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An integer argument in [lo, hi]. An absent one leaves `out` as it was; one out of range
// (also beyond 64 bits) is refused, never wrapped into range.
bool intArg(const Json& c, const char* key, long long lo, long long hi, long long& out, std::string& error) {
    auto it = c.find(key);
    if (it == c.end()) return true;
    bool inRange = false;
    long long v = 0;
    if (it->is_number_unsigned()) {
        const auto u = it->get<unsigned long long>();
        // The parser stores numbers without a minus sign as unsigned, so 5 comes through here. The
        // test for a negative hi must come before the cast, which would turn -1 into the largest
        // unsigned value and let everything through.
        inRange = hi >= 0 && u <= static_cast<unsigned long long>(hi);
        v = inRange ? static_cast<long long>(u) : 0;
        // The lower bound is compared after the conversion, once the value is known to fit a
        // signed 64-bit number.
        inRange = inRange && v >= lo;
    } else if (it->is_number_integer()) {
        // Negative numbers arrive here. The library's integer test also accepts unsigned values,
        // so the unsigned branch has to stand first.
        v = it->get<long long>();
        inRange = v >= lo && v <= hi;
    } else {
        // A number written with a fraction or exponent, even 5.0, is stored as floating point and
        // ends up here.
        error = std::string(key) + " must be a whole number";
        return false;
    }
    if (!inRange) {
        error = std::string(key) + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

// A number argument in [lo, hi] (JSON may carry 1e400, which reads as infinity).
bool numArg(const Json& c, const char* key, double lo, double hi, double& out, std::string& error) {
    auto it = c.find(key);
    if (it == c.end()) return true;
    if (!it->is_number()) {
        error = std::string(key) + " must be a number";
        return false;
    }
    const double v = it->get<double>();
    // Phrased as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(v >= lo && v <= hi)) {
        error = std::string(key) + " must be a number from " + Json(lo).dump() + " to " + Json(hi).dump();
        return false;
    }
    out = v;
    return true;
}

bool boolArg(const Json& c, const char* key, bool& out, std::string& error) {
    auto it = c.find(key);
    if (it == c.end()) return true;
    if (!it->is_boolean()) {
        error = std::string(key) + " must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// A null pointer means the key is absent, while an explicit JSON null gives a valid pointer.
// Handlers use this to tell "no value given" from "value is null". The pointer leads into c and
// must not outlive it.
const Json* member(const Json& c, const char* key) {
    auto it = c.find(key);
    return it == c.end() ? nullptr : &*it;
}

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

GameObject* objectAt(const std::string& path) {
    World& w = World::current();
    GameObject* o = w.findPath(path);
    // The steps go from exact to loose, so a full path wins over a bare name. In the final scan
    // the first match in the world's list wins when names repeat.
    if (!o) o = w.find(path);
    if (!o) {
        // Any object with that name, active or not.
        for (GameObject* g : w.allObjects())
            if (g->name == path) return g;
    }
    return o;
}

}  // namespace

std::string Automation::encode(const Json& answer) {
    // The replace handler swaps invalid UTF-8 in names or log text for a replacement character.
    // The default would throw, and this runs outside the try block of handle(). The indent of -1
    // keeps the answer on one line, which a line-by-line protocol needs.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Either source ends the session: the driver's own quit command, or the game asking to quit during
// a frame.
bool Automation::quitRequested() const { return quit_ || Application::quitRequested(); }

Json Automation::handleLine(const std::string& line) {
    Json c;
    try {
        // Parsing has its own try because the one in handle() only starts once there is a parsed
        // command.
        c = Json::parse(line);
    } catch (const std::exception& e) {
        return fail(std::string("malformed command: ") + e.what());
    }
    return handle(c);
}

Json Automation::handle(const Json& c) {
    if (!c.is_object()) return fail("a command must be a JSON object");
    // Read before the try so that the catch blocks can name the command in their answer.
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
        if (cmd == "focus") return focus(c);
        if (cmd == "network") return network(c);
        if (cmd == "reset") return reset();
        if (cmd == "quit") return quit();
    } catch (const std::exception& e) {
        // Nothing is rolled back: whatever the handler changed before it threw stays changed.
        return fail(cmd + ": " + e.what());
    } catch (...) {
        return fail(cmd + ": failed");
    }
    return fail(cmd.empty() ? "missing \"cmd\"" : "unknown command '" + cmd + "'");
}

// True once no request or download is in flight, false when the time runs out first. With ms at 0
// it still polls once and can succeed.
bool Automation::settleNetwork(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Finished transfers complete here, between frames, as at the start of the next one.
        Net::poll();
        // Tested before the deadline, so a transfer completed by the last poll still counts as
        // settled.
        if (Net::requestsInFlight() == 0 && Net::downloadsInFlight() == 0) return true;
        if (Clock::now() >= deadline) return false;
        // The short sleep keeps the wait from using a whole processor core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Json Automation::step(const Json& c) {
    // A bare step is one frame of a sixtieth of a second. Zero frames is allowed and just reports
    // where the run stands.
    long long frames = 1;
    double dt = 1.0 / 60.0;
    bool settle = false;
    long long settleMs = kDefaultSettleMs;
    std::string error;
    if (!intArg(c, "frames", 0, 1000000, frames, error) || !numArg(c, "dt", 0, 10, dt, error) ||
        !boolArg(c, "settle", settle, error) || !intArg(c, "settle_ms", 0, 600000, settleMs, error))
        return fail("step: " + error);
    bool settled = true;
    // A quit raised by a frame or by the driver ends the loop early, and the answer is still built
    // from the state reached.
    for (long long i = 0; i < frames && !quitRequested(); ++i) {
        // The limit applies to each frame, not to the whole step: 10 frames with settle_ms 500 can
        // wait about 5 seconds. A frame that times out runs anyway, and one timeout is enough to
        // make the answer's "settled" false.
        if (settle && !settleNetwork(static_cast<int>(settleMs))) settled = false;
        // Marks the final requested frame. The application's runner keeps a copy of the shown
        // picture for that frame alone, as a screenshot can only be asked for between steps.
        const bool last = i + 1 == frames;
        if (runFrame)
            runFrame(static_cast<float>(dt), last);
        else
            World::current().runFrame(static_cast<float>(dt));
        // Looked at after each frame, so a screenshot asked for before anything was shown is taken
        // from the earliest frame that is presented, not from the end of the step.
        if (!pendingShot_.empty()) takePendingShot();
    }
    World& w = World::current();
    Json a{{"ok", true},
           {"frame", Time::frameCount},
           {"scene", w.sceneName()},
           {"time", Time::time},
           {"timeScale", Time::timeScale}};
    // Present only when settling was asked for, so its absence does not mean a failure.
    if (settle) a["settled"] = settled;
    return a;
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
                {"paused", Application::isPaused()},
                {"reachability", Reachability::name(Reachability::current())},
                {"prefs", PlayerPrefs::snapshot()}};
}

Json Automation::objects(const Json& c) {
    const std::string tag = str(c, "tag");
    const std::string name = str(c, "name");
    bool wantActive = true;
    std::string error;
    if (!boolArg(c, "active", wantActive, error)) return fail("objects: " + error);
    // Presence is kept apart from the value: without "active" both kinds are listed, although
    // wantActive starts as true.
    const bool filterActive = c.contains("active");
    Json list = Json::array();
    for (GameObject* o : World::current().allObjects()) {
        // An empty filter matches everything, so a tag of "" does not select untagged objects.
        // Filters combine: an object must pass all that are given.
        if (!tag.empty() && o->tag != tag) continue;
        if (!name.empty() && o->name != name) continue;
        const bool active = o->activeInHierarchy();
        if (filterActive && active != wantActive) continue;
        Json comps = Json::array();
        // A component can still be in the object's list when its lifetime is over, so those are
        // left out.
        for (auto& comp : o->components())
            if (comp->lifetime().alive()) comps.push_back(comp->className());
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
    // Presence decides between writing and reading, so an explicit null is handed to the setter.
    // The answer reads the field back after the write and shows what it holds now, which need not
    // be what was sent.
    if (const Json* v = member(c, "value")) f->set(*comp, *v, nullptr);
    return Json{{"ok", true}, {"value", f->get(*comp)}};
}

Json Automation::staticValue(const Json& c) {
    const StaticInfo* s = Registry::instance().findStatic(str(c, "name"));
    if (!s) return fail("no static '" + str(c, "name") + "'");
    // Works as in field(): set when a value is given, then read back.
    if (const Json* v = member(c, "value")) s->set(*v);
    return Json{{"ok", true}, {"value", s->get()}};
}

Json Automation::key(const Json& c) {
    const std::string k = Input::canonicalKey(str(c, "key"));
    // An empty canonical name stands for an unknown key, and the message quotes the driver's own
    // spelling.
    if (k.empty()) return fail("unknown key '" + str(c, "key") + "'");
    bool down = true;
    std::string error;
    if (!boolArg(c, "down", down, error)) return fail("key: " + error);
    // Without "down" this queues a press and no release, so the driver sends a second command with
    // "down" false to let go.
    Input::queueKey(k, down);
    return ok();
}

Json Automation::axis(const Json& c) {
    const std::string n = str(c, "name");
    if (n != "Horizontal" && n != "Vertical") return fail("axis: name must be Horizontal or Vertical");
    double v = 0;
    std::string error;
    // numArg() accepts an absent value and leaves v at 0, which would clear the axis, so absence
    // has to be refused here.
    if (!c.contains("value")) return fail("axis: value must be a number");
    if (!numArg(c, "value", -1, 1, v, error)) return fail("axis: " + error);
    // Zero, also -0.0, takes the clearing call instead of setting a virtual value of 0.
    if (v == 0)
        Input::ClearVirtualAxis(n);
    else
        Input::SetVirtualAxis(n, static_cast<float>(v));
    return ok();
}

Json Automation::pointer(const Json& c) {
    double x = 0, y = 0;
    std::string error;
    // Both are tested for presence because numArg() would let a missing one pass as 0, the
    // screen's edge.
    if (!c.contains("x") || !c.contains("y")) return fail("pointer: x and y (0 to 1) are required");
    // A little beyond the edges is allowed: a finger may slide off the screen.
    if (!numArg(c, "x", -1, 2, x, error) || !numArg(c, "y", -1, 2, y, error)) return fail("pointer: " + error);
    bool down = false;
    if (!boolArg(c, "down", down, error)) return fail("pointer: " + error);
    // Fractions become pixels of the current screen: x 0.5 on a width of 1280 is 640. A resize
    // between two commands therefore changes the pixel that the same fraction means.
    const glm::vec2 p{static_cast<float>(x) * static_cast<float>(Screen::width),
                      static_cast<float>(y) * static_cast<float>(Screen::height)};
    // Without "down" this is a plain move. An explicit false is a release, so the variable's
    // default never reaches the queue.
    if (c.contains("down"))
        Input::queuePointer(p, down);
    else
        Input::queuePointerMove(p);
    return ok();
}

Json Automation::touch(const Json& c) {
    long long id = -1;
    double x = 0, y = 0;
    bool down = false;
    std::string error;
    // The presence test comes first because intArg() would otherwise accept a missing id and leave
    // it at -1. Its own message is dropped for this one, which explains the numbering.
    if (!c.contains("id") || !intArg(c, "id", 0, std::numeric_limits<int>::max(), id, error))
        return fail("touch: id (0 for the mouse, 1 and up for fingers) is required");
    if (!c.contains("x") || !c.contains("y")) return fail("touch: x and y (0 to 1) are required");
    if (!numArg(c, "x", -1, 2, x, error) || !numArg(c, "y", -1, 2, y, error) || !boolArg(c, "down", down, error))
        return fail("touch: " + error);
    const glm::vec2 p{static_cast<float>(x) * static_cast<float>(Screen::width),
                      static_cast<float>(y) * static_cast<float>(Screen::height)};
    // The same rule as in pointer(), for one finger: press or release when "down" is given,
    // otherwise a move.
    if (c.contains("down"))
        Input::queueTouch(static_cast<int>(id), p, down);
    else
        Input::queueTouchMove(static_cast<int>(id), p);
    return ok();
}

// Fills rect with x, y, width and height in that order, or leaves it alone and sets error.
bool Automation::elementRect(const std::string& path, float rect[4], std::string& error) {
    GameObject* o = objectAt(path);
    if (!o) {
        error = "no object '" + path + "'";
        return false;
    }
    for (auto& comp : o->components()) {
        // The cast finds any component derived from ScreenElement, and the first in the object's
        // list decides.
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
    // For an element at x 100 that is 40 wide, the centre is 120.
    const glm::vec2 centre{r[0] + r[2] / 2, r[1] + r[3] / 2};
    // Press and release are queued together, in this order, and go through the input path when
    // frames run. click() calls the button directly instead.
    Input::queuePointer(centre, true);
    Input::queuePointer(centre, false);
    // The centre goes back as screen fractions, the form pointer() takes: 640 of 1280 is reported
    // as 0.5.
    return Json{{"ok", true},
                {"x", centre.x / static_cast<float>(Screen::width)},
                {"y", centre.y / static_cast<float>(Screen::height)}};
}

Json Automation::click(const Json& c) {
    GameObject* o = objectAt(str(c, "object"));
    if (!o) return fail("no object '" + str(c, "object") + "'");
    auto* b = o->GetComponent<UIButton>();
    if (!b) return fail("object '" + o->path() + "' has no button");
    // The dispatcher is called directly below, so a button that is inactive, disabled or not
    // interactable has to be refused here.
    if (!b->isActiveAndEnabled() || !b->interactable) return fail("button '" + o->path() + "' is not active");
    ButtonDispatcher::press(*b);  // as a player's press: click sound, then the bindings
    return ok();
}

Json Automation::call(const Json& c) {
    GameObject* o = objectAt(str(c, "object"));
    if (!o) return fail("no object '" + str(c, "object") + "'");
    Component* comp = o->GetComponent(str(c, "component"));
    if (!comp) return fail("object '" + o->path() + "' has no component '" + str(c, "component") + "'");
    const Json* arg = member(c, "arg");
    // An absent argument is passed as null, and a false result is reported as an unknown method.
    if (!Registry::call(*comp, str(c, "method"), arg ? *arg : Json(nullptr)))
        return fail(comp->className() + " has no method '" + str(c, "method") + "'");
    return ok();
}

Json Automation::native(const Json& c) {
    // Looked up by path alone, without the fallbacks of objectAt(), so an object of that name
    // elsewhere in the tree is not picked through them.
    GameObject* pm = World::current().findPath("PluginManager");
    if (!pm) return fail("no PluginManager object in this run");
    const std::string method = str(c, "method");
    if (method.empty()) return fail("native: method is required");
    const Json* arg = member(c, "arg");
    // An absent argument becomes an empty string here, not the null that call() passes. The count
    // is returned as it is, and a count of 0 is still an "ok" answer.
    const int n = pm->SendMessage(method, arg ? *arg : Json(""));
    return Json{{"ok", true}, {"received", n}};
}

Json Automation::prefs(const Json& c) {
    if (const Json* set = member(c, "set")) {
        if (!set->is_object()) return fail("prefs: set must be an object");
        // Checked whole first, so a refused value leaves the store as it was.
        for (auto& [k, v] : set->items()) {
            long long n = 0;
            std::string error;
            // intArg() looks a key up in an object, so the value is wrapped to reuse its range
            // check: 3000000000 is refused because it exceeds 2147483647.
            const Json one{{"value", v}};
            if (v.is_number_integer() &&
                !intArg(one, "value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, error))
                return fail("prefs: '" + k + "' is " + v.dump() + ": a stored integer must fit in 32 bits");
            if (!v.is_number_integer() && !v.is_string())
                return fail("prefs: value of '" + k + "' must be an integer or a string");
        }
        for (auto& [k, v] : set->items()) {
            // The first pass has limited integers to 32 bits, so the cast cannot lose anything,
            // and what is not an integer must be a string.
            if (v.is_number_integer())
                PlayerPrefs::SetInt(k, static_cast<int>(v.get<long long>()));
            else
                PlayerPrefs::SetString(k, v.get<std::string>());
        }
    }
    // Deletions follow the sets, so a key named in both ends up deleted. Entries that are not
    // strings are skipped.
    if (const Json* del = member(c, "delete")) {
        if (!del->is_array()) return fail("prefs: delete must be an array of keys");
        for (const Json& k : *del)
            if (k.is_string()) PlayerPrefs::DeleteKey(k.get<std::string>());
    }
    return Json{{"ok", true}, {"prefs", PlayerPrefs::snapshot()}};
}

Json Automation::log(const Json& c) {
    long long since = 1;
    std::string error;
    // The bounds are the whole signed range, so zero and negative numbers are accepted and raised
    // to 1 below.
    if (!intArg(c, "since", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), since, error))
        return fail("log: " + error);
    Json lines = Json::array();
    // Raised to 1 before the cast, because -5 as a size_t would be a huge line number.
    for (const LogLine& l : Log::since(static_cast<size_t>(std::max(1LL, since))))
        lines.push_back(Json{{"n", l.number}, {"text", l.text}});
    // The driver can send "next" back as "since" to get only newer lines: with 40 lines logged it
    // is 41.
    return Json{{"ok", true}, {"lines", lines}, {"next", Log::lineCount() + 1}};
}

Json Automation::load(const Json& c) {
    const std::string scene = str(c, "scene");
    // Catching here answers with the loader's own message, without the command name that handle()
    // would put in front.
    try {
        // Every value and reference checked now, so the answer says why a scene is refused.
        SceneLoader::check(SceneLoader::readScene(scene));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Only a request: the scene changes when frames run, so the driver has to step before it looks
    // for the new scene's objects.
    World::current().requestLoad(scene);
    return ok();
}

Json Automation::shot(const Json& c) {
    const std::string path = str(c, "path");
    if (path.empty()) return fail("screenshot: path is required");
    // An unset callback means there is no picture to take, as in a headless run.
    if (!screenshot) return fail("screenshot: no window in this run");
    // Without a framePresented callback the screen counts as ready and the shot is taken at once.
    if (framePresented && !framePresented()) {
        // Nothing is on the screen yet: the next frame that is shown is written.
        pendingShot_ = path;
        // "pending" tells the driver that the file does not exist yet. There is room for one path,
        // so a second request made before the first shown frame replaces it.
        return Json{{"ok", true}, {"path", path}, {"pending", true}};
    }
    std::string error;
    if (!screenshot(path, error)) return fail("screenshot: " + error);
    return Json{{"ok", true}, {"path", path}};
}

Json Automation::resizeScreen(const Json& c) {
    long long w = 0, h = 0;
    std::string error;
    // intArg() lets an absent size pass and would leave it at 0, below the allowed minimum of 64.
    if (!c.contains("width") || !c.contains("height")) return fail("resize: width and height must be whole numbers");
    if (!intArg(c, "width", 64, 8192, w, error) || !intArg(c, "height", 64, 8192, h, error))
        return fail("resize: " + error);
    if (!resize) return fail("resize: not available in this run");
    if (!resize(static_cast<int>(w), static_cast<int>(h), error)) return fail("resize: " + error);
    // Both sizes are read from Screen after the change, not echoed from the request, so the driver
    // learns what it really got.
    return Json{{"ok", true},
                {"screen", Json::array({Screen::width, Screen::height})},
                {"window", Json::array({Screen::windowWidth, Screen::windowHeight})}};
}

void Automation::takePendingShot() {
    // The path is kept while nothing has been presented, and the next frame of a step tries again.
    if (framePresented && !framePresented()) return;
    std::string error;
    // The first test must stay in front: calling an empty std::function throws.
    if (!screenshot || !screenshot(pendingShot_, error))
        Log::warning("screenshot " + pendingShot_ + " not written: " + error);
    // Cleared after a failure too, so the shot is not tried again every frame. The answer went out
    // earlier, which leaves the log as the place to report the failure.
    pendingShot_.clear();
}

Json Automation::focus(const Json& c) {
    bool focused = true;
    std::string error;
    if (!c.contains("focused")) return fail("focus: focused (true or false) is required");
    if (!boolArg(c, "focused", focused, error)) return fail("focus: " + error);
    // As a phone sends it: losing focus pauses the application, regaining it resumes.
    Application::setPaused(!focused);
    // Can still be true after focus returns, when a hold such as an advert keeps the application
    // paused.
    return Json{{"ok", true}, {"paused", Application::isPaused()}};
}

Json Automation::network(const Json& c) {
    bool reachable = true;
    std::string error;
    if (!c.contains("reachable")) return fail("network: reachable (true or false) is required");
    if (!boolArg(c, "reachable", reachable, error)) return fail("network: " + error);
    // Used when the network is reachable and no "via" is given.
    NetworkReachability kind = NetworkReachability::ReachableViaLocalArea;
    if (!reachable) {
        kind = NetworkReachability::NotReachable;
    } else if (c.contains("via")) {
        const auto named = Reachability::fromName(str(c, "via"));
        // NotReachable is a known name but contradicts "reachable" being true, so it is refused
        // with the unknown ones. When "reachable" is false, "via" is not read.
        if (!named || *named == NetworkReachability::NotReachable)
            return fail("network: via must be ReachableViaCarrier or ReachableViaLocalArea");
        kind = *named;
    }
    Reachability::set(kind);
    return Json{{"ok", true}, {"reachability", Reachability::name(kind)}};
}

// Puts back registered statics, sound and reachability. It makes no call on the world, the clock
// or the stored preferences, so a driver that wants a fresh scene also sends a load.
Json Automation::reset() {
    Registry::instance().resetStatics();
    Audio::reset();
    Reachability::reset();
    return ok();
}

Json Automation::quit() {
    // This flag belongs to the session and stays set even if Application::clearQuit() is called.
    // The command loop writes this answer before it tests for quitting, so the driver still
    // receives it.
    quit_ = true;
    Application::Quit();
    return ok();
}

}  // namespace eng
