/*
 * Makes fuzz lines from a seeded generator and a vocabulary that the caller fills before
 * construction. next() builds a valid command, may damage it as JSON, as bytes or both, and then
 * limits what the line can cost the game. Random choices go through below(), so adding, removing
 * or reordering a draw changes the lines that follow for the same seed. The order of the word
 * lists matters in the same way, since pick() chooses by index.
 */
#include "support/ProtocolFuzz.h"

#include <algorithm>
#include <cstdio>

#include "engine/reflect/Registry.h"

namespace test {

using Json = nlohmann::json;

namespace {

// "quit" is left out on purpose of the list, as it would end the game in the middle of a run.
const std::vector<std::string> kCommands = {"step",    "state", "objects", "field",   "static", "key",       "axis",
                                            "pointer", "touch", "tap",     "click",   "call",   "native",    "prefs",
                                            "log",     "load",  "focus",   "network", "reset",  "screenshot"};
const std::vector<std::string> kKeys = {"Up", "Down", "Left", "Right", "Space", "Escape", "W", "Return", "Nope", ""};
const std::vector<std::string> kStatics = {"GameManager.LevelCompleted", "selectionDino.SelectedCroc",
                                           "PluginManager.RotationInterstitialAdsPreference", "Nope.nothing"};
const std::vector<std::string> kPrefKeys = {"Level", "LevelUnlock", "totalscore", "Sound", "ComeFrom", ""};
// Used by mutateJson() alone, so a command can gain an argument that belongs to another one.
const std::vector<std::string> kArgKeys = {"cmd",     "frames",    "dt",   "settle", "settle_ms", "object", "component",
                                           "field",   "value",     "name", "key",    "down",      "x",      "y",
                                           "method",  "arg",       "set",  "delete", "since",     "scene",  "path",
                                           "focused", "reachable", "via",  "tag",    "active"};
const std::vector<std::string> kBadUtf8 = {"\xff",     "\xc3\x28", "\xe2\x82", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80",
                                           "\xc0\xaf", "\x80",     "\xfe\xfe"};

}  // namespace

void FuzzVocabulary::addRegistry() {
    const eng::Registry& r = eng::Registry::instance();
    for (const std::string& name : r.classNames()) {
        components.push_back(name);
        const eng::ClassInfo* info = r.find(name);
        // Inherited members count too, so the walk goes up through the base classes.
        for (const eng::ClassInfo* c = info; c; c = c->base) {
            for (const auto& [f, _] : c->fields) fields.push_back(f);
            for (const auto& [m, _] : c->methods) methods.push_back(m);
        }
    }
    // Classes with a common base add its members again and again. Without this step those names
    // would crowd out the others in pick().
    for (auto* v : {&fields, &methods}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
}

void FuzzVocabulary::addObjects(const Json& answer) {
    for (const Json& o : answer.value("objects", Json::array())) {
        if (!o.contains("path") || !o["path"].is_string()) continue;
        objects.push_back(o["path"].get<std::string>());
        // objects and objectComponents run in parallel: entry i of one belongs to entry i of the
        // other. A skipped object must add to neither, and one without components still gets an
        // empty list.
        objectComponents.emplace_back();
        for (const Json& c : o.value("components", Json::array()))
            if (c.is_string()) objectComponents.back().push_back(c.get<std::string>());
    }
}

ProtocolFuzz::ProtocolFuzz(uint32_t seed, FuzzVocabulary vocabulary) : rng_(seed), words_(std::move(vocabulary)) {
    // pick() needs a list with at least one entry, so an empty one gets a placeholder name.
    for (auto* v : {&words_.objects, &words_.components, &words_.fields, &words_.methods, &words_.scenes})
        if (v->empty()) v->push_back("Nothing");
    // Gives a path added without components, or the placeholder, its own empty list, so target()
    // can index both lists with one number.
    words_.objectComponents.resize(words_.objects.size());
}

void ProtocolFuzz::target(Json& c, bool method) {
    const size_t o = static_cast<size_t>(below(static_cast<int>(words_.objects.size())));
    c["object"] = words_.objects[o];
    const std::vector<std::string>& own = words_.objectComponents[o];
    // Three times in four the object's own component is used, if it has any; otherwise the class
    // may be one the object does not carry.
    const bool real = !own.empty() && below(4) != 0;
    const std::string component = real ? pick(own) : pick(words_.components);
    c["component"] = component;
    std::vector<std::string> names;
    if (real)
        for (const eng::ClassInfo* info = eng::Registry::instance().find(component); info; info = info->base) {
            if (method)
                for (const auto& [m, _] : info->methods) names.push_back(m);
            else
                for (const auto& [f, _] : info->fields) names.push_back(f);
        }
    // Reached for a class picked at random, one the registry does not know, or one without members
    // of this sort.
    if (names.empty()) names = method ? words_.methods : words_.fields;
    c[method ? "method" : "field"] = pick(names);
}

// Gives 0 to n - 1; for n of 1 or less it gives 0 without drawing, which also avoids a modulo by
// zero. The standard fixes the output of mt19937 but not that of its distributions, so the plain
// modulo keeps a seed's numbers the same across standard libraries.
int ProtocolFuzz::below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

const std::string& ProtocolFuzz::pick(const std::vector<std::string>& from) {
    return from[static_cast<size_t>(below(static_cast<int>(from.size())))];
}

// A well-formed command with plausible arguments from the game's own names.
Json ProtocolFuzz::command() {
    const std::string cmd = pick(kCommands);
    Json c{{"cmd", cmd}};
    const auto small = [this] { return below(4); };
    if (cmd == "step") {
        c["frames"] = small();
        // Frame times run from 1/30 to 1/89 of a second.
        if (below(2)) c["dt"] = 1.0 / (30 + below(60));
        // The comma puts both assignments under the one if.
        if (below(4) == 0) c["settle"] = true, c["settle_ms"] = below(20);
    } else if (cmd == "objects") {
        // Mostly filtered: a whole town's list is slow to build, and the filters are what vary.
        if (below(4) != 0) c["name"] = pick(words_.objects);
        if (below(2)) c["tag"] = below(2) ? "MainCamera" : "Player";
        if (below(2)) c["active"] = below(2) == 0;
    } else if (cmd == "field") {
        target(c, false);
        if (below(3) == 0) c["value"] = nasty();
    } else if (cmd == "static") {
        c["name"] = pick(kStatics);
    } else if (cmd == "key") {
        c["key"] = pick(kKeys);
        c["down"] = below(2) == 0;
    } else if (cmd == "axis") {
        c["name"] = below(2) ? "Horizontal" : "Vertical";
        // Steps of 0.01 with both ends included: a draw of 0 gives -1.0, 100 gives 0 and 200 gives
        // 1.0.
        c["value"] = (below(201) - 100) / 100.0;
    } else if (cmd == "pointer") {
        c["x"] = below(101) / 100.0;
        c["y"] = below(101) / 100.0;
        if (below(2)) c["down"] = below(2) == 0;
    } else if (cmd == "touch") {
        c["id"] = below(4);
        c["x"] = below(101) / 100.0;
        c["y"] = below(101) / 100.0;
        if (below(3)) c["down"] = below(2) == 0;
    } else if (cmd == "tap" || cmd == "click") {
        c["object"] = pick(words_.objects);
    } else if (cmd == "call") {
        target(c, true);
        if (below(2)) c["arg"] = nasty();
    } else if (cmd == "native") {
        c["method"] = pick(words_.methods);
        c["arg"] = nasty();
    } else if (cmd == "prefs") {
        Json set = Json::object();
        // Runs one to three times. A key drawn twice is overwritten, so the set can hold fewer
        // entries than rounds.
        for (int i = below(3); i >= 0; --i) set[pick(kPrefKeys)] = below(2) ? Json(below(20)) : Json("On");
        c["set"] = set;
        if (below(2)) c["delete"] = Json::array({pick(kPrefKeys)});
    } else if (cmd == "log") {
        c["since"] = below(4) == 0 ? below(50) : 1000000 + below(1000);
    } else if (cmd == "load") {
        c["scene"] = pick(words_.scenes);
    } else if (cmd == "focus") {
        c["focused"] = below(2) == 0;
    } else if (cmd == "network") {
        c["reachable"] = below(2) == 0;
    } else if (cmd == "screenshot") {
        c["path"] = words_.scratchDir + "/fuzz.png";
    }
    // "state" and "reset" match no branch and go out with the command name alone.
    return c;
}

// A value of the wrong type or at an edge of its range.
Json ProtocolFuzz::nasty() {
    // Draws 0 to 21, so the default case is reached by 21 alone: an ordinary small number, one
    // time in 22.
    switch (below(22)) {
        case 0:
            // This is 2^32 + 1: cut to 32 bits it would pass as a harmless-looking 1.
            return 4294967297LL;
        case 1:
            return std::numeric_limits<unsigned long long>::max();
        case 2:
            return std::numeric_limits<long long>::min();
        case 3:
            // One above the largest 32-bit signed integer; the next case is one below the
            // smallest.
            return 2147483648LL;
        case 4:
            return -2147483649LL;
        case 5:
            return 99999999999LL;
        case 6:
            return 2.5;
        case 7:
            return -1;
        case 8:
            // Finite as a double but far beyond the range of a float.
            return 1e300;
        case 9:
            return nullptr;
        case 10:
            return true;
        case 11:
            return Json::array();
        case 12:
            return Json::object();
        case 13:
            return std::string(5000, 'A');
        case 14:
            return "../../etc/passwd";
        case 15:
            return "";
        case 16:
            return Json::array({1, "two", nullptr, Json::object()});
        case 17:
            return pick(words_.objects);
        case 18:
            return pick(words_.scenes);
        case 19: {
            // 2000 arrays inside one another, to try code that recurses once per level. It is
            // parsed once and copied on each use.
            static const Json deep = Json::parse(std::string(2000, '[') + "1" + std::string(2000, ']'));
            return deep;
        }
        case 20:
            return Json::array({1e300, -1e300, 0});
        default:
            return below(100);
    }
}

void ProtocolFuzz::mutateJson(Json& c) {
    const int n = 1 + below(3);
    for (int i = 0; i < n; ++i) {
        // Two times in three this takes the first member. The library keeps object keys sorted, so
        // that is "cmd" for a step command but "arg" for a call that carries one.
        const std::string key = below(3) == 0 ? pick(kArgKeys) : (c.empty() ? "cmd" : c.begin().key());
        switch (below(4)) {
            case 0:
                c[key] = nasty();
                break;
            case 1:
                c.erase(key);
                break;
            case 2:
                // contains() comes first because c[key] would add a null member for a key that is
                // not there.
                if (c.contains(key) && c[key].is_string()) c[key] = c[key].get<std::string>() + pick(kBadUtf8);
                break;
            default: {
                // Any member's value, swapped for a nasty one.
                if (c.empty()) break;
                auto it = c.begin();
                std::advance(it, below(static_cast<int>(c.size())));
                *it = nasty();
            }
        }
    }
}

void ProtocolFuzz::mutateBytes(std::string& line) {
    const int n = 1 + below(4);
    for (int i = 0; i < n && !line.empty(); ++i) {
        // Always the index of an existing byte, since the loop ends once a cut or an erase has
        // emptied the line.
        const size_t at = static_cast<size_t>(below(static_cast<int>(line.size())));
        switch (below(7)) {
            case 0:
                line[at] = static_cast<char>(line[at] ^ (1 << below(8)));
                break;
            case 1:
                line.insert(at, 1, static_cast<char>(below(256)));
                break;
            case 2:
                line.erase(at, static_cast<size_t>(1 + below(8)));
                break;
            case 3:
                line.insert(at, pick(kBadUtf8));
                break;
            case 4:
                line.resize(at);
                break;
            case 5:
                // Repeats up to 15 bytes in place: 3 bytes at the start of "frames" give
                // "fraframes". substr makes a copy, so the line is not read while it is changing.
                line.insert(at, line.substr(at, static_cast<size_t>(below(16))));
                break;
            default:
                // The literal holds exactly 8 characters of JSON syntax; below(8) must change
                // along with it.
                line.insert(at, 1, "{}[]\":,\\"[below(8)]);
        }
    }
}

std::string ProtocolFuzz::next() {
    Json c = command();
    // Some lines as they are, some damaged as JSON, most damaged as bytes.
    const int how = below(10);
    // Of the ten values, 0 and 1 leave the line whole, 2 and 3 damage the JSON only, 4 does both,
    // 5 to 8 damage bytes only, and 9 puts bad bytes before a cut-off line.
    if (how >= 2 && how < 5) mutateJson(c);
    // By default dump() throws on a string that is not UTF-8, which mutateJson() can produce. Here
    // such bytes become replacement characters, so raw bad bytes reach the line only through the
    // byte damage that follows.
    std::string line = c.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (how >= 4 && how < 9) mutateBytes(line);
    if (how == 9) line = pick(kBadUtf8) + line.substr(0, static_cast<size_t>(below(static_cast<int>(line.size()))));
    // Keep each line one command that is answered quickly.
    try {
        // A line that no longer parses throws here and is kept as it is.
        Json parsed = Json::parse(line);
        if (parsed.is_object() && parsed.value("cmd", Json()).is_string()) {
            // Values in range but large are lowered; those out of range stay, to be refused.
            auto clamp = [&](const char* key, unsigned long long most, unsigned long long limit) {
                // Negative numbers, fractions and other types are left alone.
                if (!parsed.contains(key) || !parsed[key].is_number_unsigned()) return;
                const auto v = parsed[key].get<unsigned long long>();
                if (v > most && v <= limit) parsed[key] = most;
            };
            // Byte damage can make 3 into 30000, which is lowered to 5, while 2000000 is above the
            // limit and stays.
            clamp("frames", 5, 1000000);
            clamp("settle_ms", 20, 600000);
            if (parsed["cmd"] == "quit") parsed["cmd"] = "state";
            line = parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    } catch (const std::exception&) {
    }
    // Byte damage can put in a raw newline, which would split the line into two commands and leave
    // one answer too many. This has to come after the last change to the bytes.
    std::replace(line.begin(), line.end(), '\n', ' ');
    // An emptied or blank line gets an "x", so there is something in it to be answered.
    if (line.find_first_not_of(" \t\r") == std::string::npos) line += "x";
    return line;
}

std::string ProtocolFuzz::printable(const std::string& line) {
    std::string out;
    // Shows the first 400 bytes at most. The loop variable must be unsigned: a signed char of 0xff
    // would reach the format as a negative int and print as ffffffff instead of ff.
    for (unsigned char ch : line.substr(0, 400)) {
        if (ch >= 0x20 && ch < 0x7f) {
            out += static_cast<char>(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        }
    }
    return out;
}

}  // namespace test
