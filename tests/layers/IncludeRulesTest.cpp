// Reads every #include of the source tree and checks it against the layer rules of DESIGN.md:
// engine/ includes nothing above it and its modules include each other without cycles;
// platform/ only engine/; framework/ engine/ and platform/; game/ and frontend/ only engine/
// (frontend/ also game/progress/); effects/ only engine/; app/ wires everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Prefixes end in a slash so that they match whole folder names: "game/" does not match
// "gameplay/". An allowed prefix may be narrower than a layer, as "game/progress/" is.
struct LayerRule {
    std::string layer;                 // folder under the source root
    std::vector<std::string> allowed;  // include prefixes it may use besides its own folder
};

// Permissions are not inherited: framework/ lists engine/ itself although platform/ already may
// use it. No layer prefix begins another, so a path matches at most one rule and the order of the
// entries does not matter.
const std::vector<LayerRule>& rules() {
    static const std::vector<LayerRule> r = {
        {"engine/", {}},
        {"platform/", {"engine/"}},
        {"framework/", {"engine/", "platform/"}},
        {"game/", {"engine/"}},
        {"frontend/", {"engine/", "game/progress/"}},
        {"effects/", {"engine/"}},
        {"app/", {"engine/", "platform/", "framework/", "game/", "frontend/", "effects/"}},
    };
    return r;
}

// The layers an include may name at all: anything else ("support/...", a system header in
// quotes) is not a layer and not checked.
bool namesLayer(const std::string& include) {
    for (const LayerRule& r : rules())
        if (include.starts_with(r.layer)) return true;
    return false;
}

bool starts(const std::string& s, const std::string& prefix) { return s.starts_with(prefix); }

// Empty when `file` (relative to the root) may include `include`; otherwise why not.
std::string breach(const std::string& file, const std::string& include) {
    // Must come first: without it, a file in a layer that includes "support/..." would fall
    // through to the message below.
    if (!namesLayer(include)) return "";
    for (const LayerRule& r : rules()) {
        if (!starts(file, r.layer)) continue;
        if (starts(include, r.layer)) return "";
        // Example: frontend/Menu.cpp including game/level/Controller.h matches neither "engine/"
        // nor "game/progress/", so the result is "frontend/ may not include game/". The message
        // cuts the target after its first slash and so names the layer, not the narrower folder
        // that is allowed.
        for (const std::string& a : r.allowed)
            if (starts(include, a)) return "";
        return r.layer + " may not include " + include.substr(0, include.find('/') + 1);
    }
    // Reached when the including file lies in no layer, and then no rule applies to it.
    return "";
}

// File paths are stored with forward slashes on every platform, so they can be compared with the
// rule prefixes.
struct Include {
    std::string file;  // relative to the root
    int line;
    std::string target;
};

// A missing folder gives an empty list, not an error, so a caller that needs proof that files were
// read has to count the results.
std::vector<Include> includesOf(const fs::path& root, const std::string& folder) {
    // Spaces before and after the # are accepted, and group 1 is the path between the quotes.
    // Includes in angle brackets do not match and are left out of the result.
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    const fs::path dir = root / folder;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl") continue;
        std::ifstream in(e.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            // Counted before the match, so line numbers start at 1 as in an editor.
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, quoted))
                out.push_back({fs::relative(e.path(), root).generic_string(), n, m[1].str()});
        }
    }
    return out;
}

// engine/<module>/... -> <module>
std::string engineModule(const std::string& path) {
    // The search starts at 7, the length of "engine/". For "engine/core/World.h" the next slash is
    // at 11, so the module is the four characters from 7, "core". A file directly under engine/
    // has no second slash and gives an empty name, which moduleCycles skips.
    if (!path.starts_with("engine/")) return "";
    const size_t end = path.find('/', 7);
    return end == std::string::npos ? "" : path.substr(7, end - 7);
}

// Cycles between engine modules, each as "a -> b -> ... -> a" with one include per edge.
std::vector<std::string> moduleCycles(const std::vector<Include>& includes) {
    std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> example
    for (const Include& i : includes) {
        const std::string from = engineModule(i.file), to = engineModule(i.target);
        if (from.empty() || to.empty() || from == to) continue;
        // emplace keeps the first include found for a pair of modules and ignores later ones, so
        // each edge has one example location.
        edges[from].emplace(to, i.file + ":" + std::to_string(i.line));
    }
    std::vector<std::string> cycles;
    // done holds modules whose edges have all been followed, while stack holds the path from the
    // starting module to the current one. Only a module on the stack can close a cycle.
    std::set<std::string> done;
    std::vector<std::string> stack;
    std::function<void(const std::string&)> visit = [&](const std::string& m) {
        stack.push_back(m);
        // edges[m] adds an empty entry for a module that includes no other. That is allowed during
        // the loops over edges, because inserting into a std::map leaves its iterators and
        // references valid.
        for (const auto& [to, where] : edges[m]) {
            auto onStack = std::find(stack.begin(), stack.end(), to);
            if (onStack != stack.end()) {
                // The text starts where the repeated module sits on the stack, not at the bottom.
                // With the path core, render, ui and an edge back to render, it reads "render ->
                // ui -> render". The location in brackets is that of the closing edge.
                std::string c;
                for (auto it = onStack; it != stack.end(); ++it) c += *it + " -> ";
                cycles.push_back(c + to + " (" + where + ")");
            } else if (!done.count(to)) {
                visit(to);
            }
        }
        // Leaving the stack and entering done go together: a later path may reach this module
        // again without reporting a cycle or walking its edges twice.
        stack.pop_back();
        done.insert(m);
    };
    // Starts from every module not yet reached, since the graph may fall into separate parts.
    for (const auto& [m, _] : edges)
        if (!done.count(m)) visit(m);
    return cycles;
}

struct BreachCase {
    const char* file;
    const char* include;
    bool allowed;
};

// The paths need not exist on disk, because breach only compares strings.
const BreachCase kCases[] = {
    {"engine/core/World.cpp", "engine/reflect/Registry.h", true},
    {"engine/core/World.cpp", "game/level/Controller.h", false},
    {"engine/ui/GUI.cpp", "framework/core/PluginManager.h", false},
    {"engine/app/AppRunner.cpp", "app/Registration.h", false},
    {"platform/ads/AdOverlay.cpp", "engine/ui/GUI.h", true},
    {"platform/ads/AdOverlay.cpp", "framework/core/AdMediation.h", false},
    {"framework/core/AdMediation.cpp", "platform/ads/AdMobClient.h", true},
    {"framework/core/AdMediation.cpp", "game/level/Controller.h", false},
    {"framework/core/AdMediation.cpp", "frontend/Menu.h", false},
    {"game/level/Controller.cpp", "engine/core/World.h", true},
    {"game/level/Controller.cpp", "framework/core/PluginManager.h", false},
    {"game/level/Controller.cpp", "platform/native/NativeBridge.h", false},
    {"game/level/Controller.cpp", "frontend/Menu.h", false},
    {"frontend/Menu.cpp", "game/progress/Progress.h", true},
    {"frontend/Menu.cpp", "game/level/Controller.h", false},
    {"frontend/Menu.cpp", "framework/core/PluginManager.h", false},
    {"effects/Water.cpp", "engine/render/Camera.h", true},
    {"effects/Water.cpp", "game/level/Controller.h", false},
    {"app/Registration.cpp", "framework/core/PluginManager.h", true},
    {"game/level/Controller.cpp", "support/EngineFixture.h", true},  // not a layer
};

TEST(IncludeRules, EachLayerMayIncludeOnlyWhatItsRuleAllows) {
    for (const BreachCase& c : kCases)
        EXPECT_EQ(breach(c.file, c.include).empty(), c.allowed) << c.file << " including " << c.include;
}

// The walk begins at render, goes to ui, and finds render still on the stack, which gives one
// cycle. The ui to core edge is a dead end and must not be reported. Without the GUIText.h include
// only render to ui to core is left, so there is no cycle.
TEST(IncludeRules, ModuleCyclesAreFoundWithTheIncludeThatClosesThem) {
    const std::vector<Include> tangled = {
        {"engine/render/RenderSystem.cpp", 3, "engine/ui/GUI.h"},
        {"engine/ui/GUIText.h", 5, "engine/render/RenderTypes.h"},
        {"engine/ui/GUI.cpp", 2, "engine/core/World.h"},
    };
    const std::vector<std::string> cycles = moduleCycles(tangled);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_NE(cycles[0].find("render -> ui -> render"), std::string::npos) << cycles[0];
    EXPECT_TRUE(moduleCycles({tangled[0], tangled[2]}).empty());
}

TEST(IncludeRules, TheTreeKeepsEveryLayerRule) {
    const fs::path root = DS_SOURCE_DIR;
    int checked = 0;
    for (const LayerRule& r : rules()) {
        for (const Include& i : includesOf(root, r.layer)) {
            ++checked;
            const std::string why = breach(i.file, i.target);
            EXPECT_TRUE(why.empty()) << i.file << ":" << i.line << ": " << why;
        }
    }
    // An empty or wrong root would yield no includes and pass every check above, so a minimum
    // count is required.
    EXPECT_GT(checked, 500) << "the tree was not found under " << root;
}

TEST(IncludeRules, EngineModulesIncludeEachOtherWithoutCycles) {
    // Each cycle is added as its own failure, so one run lists them all.
    for (const std::string& c : moduleCycles(includesOf(DS_SOURCE_DIR, "engine/")))
        ADD_FAILURE() << "engine modules include each other: " << c;
}

}  // namespace
