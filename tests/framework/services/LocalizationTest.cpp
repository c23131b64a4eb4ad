// The translation table, the chosen language and the observers: reading the table (names,
// repeated keys, short lines, empty tables), the first-time choice from the device language,
// choosing by name and by index, observers registered mid-scene and during a load, the
// language choice of the settings panel, and the per-language pictures of a real scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Translations.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "framework/services/localization/LanguageHandler.h"
#include "framework/services/localization/Localization.h"
#include "framework/services/localization/Observer.h"
#include "framework/services/localization/SelectLanguageHandler.h"
#include "support/EngineFixture.h"

namespace {

using Localization::TextReader;

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    // The old value is copied before setenv, because the pointer from getenv may not survive the
    // change. The name is kept as a bare pointer, so it has to outlive this object, as a literal
    // does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // An empty old_ stands for a variable that was not set, so it is removed rather than left
    // behind as an empty string.
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

class LocalizationTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        test::registerEverything();
    }
    // A handler on a root of its own, as scene 0 carries it, reading `table`.
    LanguageHandler* start(const std::string& table) {
        // The table is read before the handler exists, so the handler's first frame in step()
        // already finds the languages. A LanguageIndex meant to steer that frame has to be stored
        // before start() is called.
        TextReader::Read(table);
        eng::GameObject* o = world().createObject("Localization");
        // The root has to outlive scene changes: one test loads a real scene and relies on the
        // same handler still being there.
        world().dontDestroyOnLoad(o);
        handler = o->AddComponent<LanguageHandler>();
        step();
        return handler;
    }
    // An element with a text and its observer, created mid-scene.
    eng::GUIText* observed(const std::string& name, const std::string& key, const std::string& sceneText = "scene") {
        eng::GameObject* o = world().createObject(name);
        o->SetActive(false);  // its settings first, as a scene gives them, then it is enabled
        auto* t = o->AddComponent<eng::GUIText>();
        t->text = sceneText;
        o->AddComponent<TextObserver>()->key = key;
        // Enabling comes last because the observer then looks for its text: at once mid-scene, or
        // at the next UpdateLanguageText if isSceneLoading is set.
        o->SetActive(true);
        return t;
    }
    // No column has index -1, so an absent setting cannot pass for column 0.
    static int storedIndex() { return eng::PlayerPrefs::GetInt("LanguageIndex", -1); }
    static bool hasIndex() { return eng::PlayerPrefs::HasKey("LanguageIndex"); }

    // Set by start() and owned by the world, so after world().clear() it must not be used until
    // start() has run again.
    LanguageHandler* handler = nullptr;
};

// Column 0 is English and column 1 French. The spaces around English try the trimming, and the
// second PLAY line differs in both columns, so a lookup that took the last line would show up.
const std::string kTable =
    "Key\t English \tFrench\nPLAY\tPlay\tJouer\nQUIT\tQuit\tQuitter\nPLAY\tPlay again\tRejouer\n";

// Three header cells give two languages, because the Key cell is not one. Names are trimmed and
// upper-cased, and a key without a line answers with an empty string.
TEST_F(LocalizationTest, TheHeaderNamesTheLanguagesAndTheFirstLineOfAKeyWins) {
    ASSERT_TRUE(TextReader::Read(kTable));
    ASSERT_EQ(TextReader::numberOfLanguages, 2);
    EXPECT_EQ(TextReader::allLanguages[0].name, "ENGLISH");
    EXPECT_EQ(TextReader::allLanguages[1].name, "FRENCH");
    EXPECT_EQ(TextReader::allLanguages[0].ValueOfKey("PLAY"), "Play");
    EXPECT_EQ(TextReader::allLanguages[1].ValueOfKey("PLAY"), "Jouer");
    EXPECT_EQ(TextReader::allLanguages[1].ValueOfKey("MISSING"), "");
}

TEST_F(LocalizationTest, WithIndexOneAnObserverOfPlayShowsJouer) {
    eng::PlayerPrefs::SetInt("LanguageIndex", 1);
    start(kTable);
    LanguageHandler::isSceneLoading = false;  // mid-scene: an observer gets its text at once
    eng::GUIText* t = observed("Play", "PLAY");
    EXPECT_EQ(t->text, "Jouer");
    // One call stores the index and also refreshes the observers already registered; the text
    // changes without a frame in between.
    handler->SetLanguageIndex(0);
    EXPECT_EQ(t->text, "Play");
    EXPECT_EQ(storedIndex(), 0);
}

TEST_F(LocalizationTest, TheFirstTimeChoiceFollowsTheDeviceLanguage) {
    struct Case {
        const char* locale;
        bool stored;
        int index;
        const char* shown;
    };
    // French is column 1, so fr_FR stores 1. Swedish has no column: the first one is shown, but
    // nothing is stored.
    for (const Case& c : {Case{"fr_FR.UTF-8", true, 1, "Jouer"}, Case{"en_GB", true, 0, "Play"},
                          Case{"sv_SE.UTF-8", false, 0, "Play"}}) {
        SCOPED_TRACE(c.locale);
        // Both variables are set, so the locale of the machine running the test cannot decide the
        // outcome.
        ScopedEnv language("LANGUAGE", c.locale);
        ScopedEnv lang("LANG", c.locale);
        // The index stored by the previous round would count as a choice already made, and the
        // handler's static state would carry over too.
        eng::PlayerPrefs::DeleteAll();
        LanguageHandler::reset();
        start(kTable);
        LanguageHandler::isSceneLoading = false;
        EXPECT_EQ(hasIndex(), c.stored) << "a language without a column leaves LanguageIndex absent";
        if (c.stored) {
            EXPECT_EQ(storedIndex(), c.index);
        }
        EXPECT_EQ(LanguageHandler::currentLanguageIndex(), c.index);
        EXPECT_EQ(observed("Play", "PLAY")->text, c.shown);
        world().clear();
    }
}

TEST_F(LocalizationTest, ChoosingByNameIgnoresLetterCaseAndAnUnknownNameChangesNothing) {
    start(kTable);
    handler->SetLanguageIndex(std::string("french"));
    EXPECT_EQ(storedIndex(), 1);
    handler->SetLanguageIndex(std::string("Klingon"));
    EXPECT_EQ(storedIndex(), 1);
    // The table has columns 0 and 1 only.
    handler->SetLanguageIndex(5);  // no such column: refused, the choice stays
    EXPECT_EQ(storedIndex(), 1);
}

TEST_F(LocalizationTest, AnObserverEnabledDuringALoadGetsItsTextOnceTheSceneHasLoaded) {
    eng::PlayerPrefs::SetInt("LanguageIndex", 1);
    start(kTable);
    world().loadSceneNow("Loading");  // a real scene: its observers register while it loads
    EXPECT_FALSE(LanguageHandler::isSceneLoading);
    // Every picture observer of the scene shows the second column's picture.
    int pictures = 0;
    for (eng::GameObject* o : world().allObjects())
        if (auto* s = o->GetComponent<SpriteeObserver>()) {
            ++pictures;
            EXPECT_EQ(o->GetComponent<eng::GUITexture>()->texture, s->sourceSprites[1]) << o->name;
        }
    // Without this count the loop would also pass on a scene that has no picture observers.
    EXPECT_GT(pictures, 0);
}

TEST_F(LocalizationTest, ObserversEnabledWhileLoadingWaitForTheLoad) {
    start(kTable);
    // The index changes after start(), so the Jouer below also shows that the update goes by the
    // stored index and not by the one found at the start.
    eng::PlayerPrefs::SetInt("LanguageIndex", 1);
    LanguageHandler::isSceneLoading = true;
    eng::GUIText* t = observed("Play", "PLAY");
    EXPECT_EQ(t->text, "scene") << "no text while the scene loads";
    handler->UpdateLanguageText();  // what the scene-loaded notification runs
    EXPECT_EQ(t->text, "Jouer");
}

TEST_F(LocalizationTest, TablesThatAreShortOrEmptyAndIndexesOutOfRangeStillShowText) {
    struct Case {
        const char* name;
        std::string table;
        int storedIndex;
        const char* shown;
    };
    const std::string longKey(10000, 'K');
    // With French chosen, the short PLAY line has no second cell and falls back to the English
    // "Play". Indexes 99 and -1 fall back to the first column as well. A table without rows leaves
    // the scene's own text alone.
    const Case cases[] = {
        {"short lines", "Key\tEnglish\tFrench\nPLAY\tPlay\nQUIT\n\n", 1, "Play"},
        {"empty table", "", 0, "scene"},
        {"header only", "Key\tEnglish\tFrench", 1, "scene"},
        {"index 99", kTable, 99, "Play"},
        {"index -1", kTable, -1, "Play"},
        {"a key of 10000 characters", "Key\tEnglish\n" + longKey + "\tLong\nPLAY\tPlay\n", 0, "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageHandler::reset();
        eng::PlayerPrefs::SetInt("LanguageIndex", c.storedIndex);
        start(c.table);
        LanguageHandler::isSceneLoading = false;
        EXPECT_EQ(observed("Play", "PLAY")->text, c.shown);
        EXPECT_EQ(observed("Unknown", "NO_SUCH_KEY")->text, "scene") << "a key no column has keeps the scene's text";
        world().clear();
    }
    // In the loop the long key only had to leave PLAY readable; here it is looked up itself. The
    // index stored by the last case is 0, the one column of this table.
    LanguageHandler::reset();
    start("Key\tEnglish\n" + longKey + "\tLong\n");
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText(longKey), "Long");
}

TEST_F(LocalizationTest, TheSettingsChoiceStoresTheColumnOfTheOptionPicked) {
    start("Key\tEnglish\tFrench\tGerman\nLANGUAGE_NAME\tEnglish\tFrançais\tDeutsch\nPLAY\tPlay\tJouer\tSpielen\n");
    LanguageHandler::isSceneLoading = false;
    eng::GUIText* play = observed("Play", "PLAY");
    eng::GameObject* o = world().createObject("Choice");
    auto* caption = o->AddComponent<eng::GUIText>();
    auto* choice = o->AddComponent<SelectLanguageHandler>();
    // The caption is assigned before step(), so the component's first frame can already write the
    // current language into it.
    choice->dropDownListMultiLanguage = caption;
    step();
    // The options are the upper-cased header names, while the caption takes its text from the
    // LANGUAGE_NAME row of the chosen column.
    EXPECT_EQ(choice->options(), (std::vector<std::string>{"ENGLISH", "FRENCH", "GERMAN"}));
    EXPECT_EQ(caption->text, "English");
    choice->Select(1);
    EXPECT_EQ(storedIndex(), 1);
    EXPECT_EQ(caption->text, "Français") << "each option in its own language";
    EXPECT_EQ(play->text, "Jouer") << "every text on screen changes at once";
    choice->Select(2);
    EXPECT_EQ(play->text, "Spielen");
}

TEST_F(LocalizationTest, CodeThatBuildsTextsGetsThemThroughTheInstalledLookup) {
    eng::PlayerPrefs::SetInt("LanguageIndex", 1);
    start(kTable);
    // This reader replaces the small table with the shipped one. TOTAL_SCORE has no line in
    // kTable, and the fallback passed below has its words in the other order, so the French text
    // can only come from the resource.
    world().createObject("Reader")->AddComponent<TextReader>()->resourceFileName = "MultiLanguageData";
    step();
    // The shipped table has the game's own keys.
    EXPECT_EQ(eng::Translations::text("TOTAL_SCORE", "TOTAL SCORE"), "SCORE TOTAL");
    EXPECT_EQ(eng::Translations::text("NO_SUCH_KEY", "Fallback"), "Fallback");
}

}  // namespace
