// The game in the player's language on the real binary: started on a French desktop, every
// screen from the menu through a won level shows the French column on each text and picture
// that has one; the settings panel's choice switches to German at once and a second run keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "support/DinoDriver.h"
#include "support/GameProcess.h"
#include "support/PlayThrough.h"

using nlohmann::json;

namespace {

// The shipped table: key -> one text per column.
std::map<std::string, std::vector<std::string>> table() {
    // Read from the source tree and not through the game, so the expected texts are independent of
    // what the game reports. The key is split off, which makes index 0 the first language column:
    // the tests use 0 for English, 1 for French and 3 for German, the same numbers as the
    // LanguageIndex pref.
    std::ifstream in(std::string(DS_SOURCE_DIR) + "/assets/text/MultiLanguageData.txt");
    std::map<std::string, std::vector<std::string>> out;
    std::string line;
    // The first line is read and dropped, as it holds column headings and no key.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
        // A blank line or a key without any text has no column to compare, so it does not enter
        // the table.
        if (cells.size() < 2) continue;
        // The file writes a line break as a backslash followed by n. Each such pair becomes one
        // real newline, and the search goes on one character further, behind the newline just put
        // in.
        for (std::string& c : cells)
            for (size_t at = c.find("\\n"); at != std::string::npos; at = c.find("\\n", at + 1)) c.replace(at, 2, "\n");
        // emplace leaves an existing entry alone, so the first row wins if a key appears twice.
        out.emplace(cells[0], std::vector<std::string>(cells.begin() + 1, cells.end()));
    }
    return out;
}

// Sets an environment variable for as long as the object lives. The tests declare it ahead of the
// GameProcess, so the value is in place when the game starts, and since locals are destroyed in
// reverse order it is put back after the game object is gone.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive the change. had_ tells a variable that was set but empty from one
        // that was not set, which the destructor has to remove again.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Kept as a bare pointer and used again in the destructor, so the name must outlive the
    // object; the tests pass string literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Returns json and not a string because a field may also be a list, such as sourceSprites. A reply
// without a value gives null, which throws when a caller converts it to std::string.
json field(test::GameProcess& g, const std::string& object, const std::string& component, const std::string& name) {
    return g.send({{"cmd", "field"}, {"object", object}, {"component", component}, {"field", name}})
        .value("value", json());
}

// Every shown text and picture bound to a translation shows column `column`; returns how many
// were checked.
int expectColumn(test::GameProcess& g, size_t column, const std::string& screen) {
    // Parsed on the first call and shared by the later ones.
    static const auto texts = table();
    SCOPED_TRACE(screen);
    const json all = g.send({{"cmd", "objects"}, {"active", true}});
    int checked = 0;
    for (const json& o : all.value("objects", json::array())) {
        const std::string path = o["path"];
        for (const json& c : o["components"]) {
            // Each observer is paired with the component that does the showing: TextObserver with
            // GUIText and UITextObserver with UIText. The pictures below follow the same pattern,
            // but there the field name differs as well.
            if (c == "TextObserver" || c == "UITextObserver") {
                const std::string key = field(g, path, c, "key");
                const std::string shown = field(g, path, c == "TextObserver" ? "GUIText" : "UIText", "text");
                // An unknown key is reported and skipped, so the rest of the screen is still
                // checked and the object does not add to the count.
                if (!texts.count(key)) {
                    ADD_FAILURE() << path << ": no key " << key << " in the table";
                    continue;
                }
                EXPECT_EQ(shown, texts.at(key).at(column)) << path;
                ++checked;
            } else if (c == "SpriteeObserver" || c == "ImageObserver") {
                // The observer carries its own list of pictures in column order, so the text's
                // column index picks the expected one here too.
                const json sprites = field(g, path, c, "sourceSprites");
                const std::string shown = field(g, path, c == "SpriteeObserver" ? "GUITexture" : "UIImage",
                                                c == "SpriteeObserver" ? "texture" : "picture");
                EXPECT_EQ(shown, sprites.at(column)) << path;
                ++checked;
            }
        }
    }
    // Callers hold this against a minimum, since a screen with no bound objects would otherwise
    // pass without a single comparison.
    return checked;
}

TEST(LocalisationE2E, AFrenchDesktopPlaysTheWholeGameInFrench) {
    // Both variables name French, so the host's own language settings do not decide the outcome.
    ScopedEnv language("LANGUAGE", "fr_FR");
    ScopedEnv lang("LANG", "fr_FR.UTF-8");
    test::TempDir data;
    test::GameProcess game(data.path(), {"--headless"});
    test::PlayThrough p(game);
    ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
    game.step(180);
    EXPECT_EQ(p.prefs()["LanguageIndex"], 1) << "the device language chose the French column";
    EXPECT_GT(expectColumn(game, 1, "menu"), 10);
    p.tap("MenuScreen/Settings");
    game.step(120);
    EXPECT_GT(expectColumn(game, 1, "settings"), 10);
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/LanguageName", "GUIText", "text"), "Français");
    p.tap("MenuScreen/HomeSet");
    game.step(120);

    p.tap("MenuScreen/Play");
    ASSERT_TRUE(p.stepUntilScene("CrocSelection", 10));
    game.step(5);
    EXPECT_GT(expectColumn(game, 1, "showroom"), 2);
    p.tap("Shop/SelectBtn");
    ASSERT_TRUE(p.stepUntilScene("LevelSelection", 10));
    game.step(5);
    EXPECT_GT(expectColumn(game, 1, "level grid"), 0);
    p.tap("LevelScreen/Tiles/Level1");
    ASSERT_TRUE(p.stepUntilScene("level1", 10));
    game.step(5);
    EXPECT_GT(expectColumn(game, 1, "level 1 panels"), 1);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    ASSERT_TRUE(driver.winLevel(60 * 55));
    ASSERT_TRUE(p.stepUntilScene("LevelComplete", 120));
    game.step(60);
    EXPECT_GT(expectColumn(game, 1, "level complete"), 2);
    // This label is looked up by its text among the active objects, which covers it whether or not
    // an observer is bound to it.
    const json texts = game.send({{"cmd", "objects"}, {"active", true}});
    bool total = false;
    for (const json& o : texts["objects"])
        for (const json& c : o["components"])
            if (c == "GUIText" && field(game, o["path"], "GUIText", "text") == "SCORE TOTAL") total = true;
    EXPECT_TRUE(total) << "the screen's own labels in French too";
    EXPECT_EQ(game.quit(), 0);
}

TEST(LocalisationE2E, GermanChosenInTheSettingsShowsAtOnceAndAfterARestart) {
    ScopedEnv language("LANGUAGE", "en_US");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    test::TempDir data;
    {
        test::GameProcess game(data.path(), {"--headless"});
        test::PlayThrough p(game);
        ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
        game.step(180);
        EXPECT_GT(expectColumn(game, 0, "menu in English"), 10);
        p.tap("MenuScreen/Settings");
        game.step(120);
        // Each tap moves one column on: from English at 0 to 1, 2 and 3, which is why
        // LanguageIndex must read 3 afterwards.
        for (const char* expected : {"Français", "Español", "Deutsch"}) {
            p.tap("MenuScreen/LogoSet/LanguageNext");
            EXPECT_EQ(field(game, "MenuScreen/LogoSet/LanguageName", "GUIText", "text"), expected);
        }
        EXPECT_EQ(p.prefs()["LanguageIndex"], 3);
        EXPECT_GT(expectColumn(game, 3, "settings in German at once"), 10);
        EXPECT_EQ(game.quit(), 0);
    }
    // The inner scope has ended the first process before this one opens the same data folder. The
    // environment still says English, so German here has to come from the saved choice.
    test::GameProcess again(data.path(), {"--headless"});
    test::PlayThrough p(again);
    ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
    again.step(180);
    EXPECT_GT(expectColumn(again, 3, "menu in German after a restart"), 10);
    EXPECT_EQ(again.quit(), 0);
}

}  // namespace
