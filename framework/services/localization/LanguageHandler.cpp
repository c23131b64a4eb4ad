/*
 * Keeps the language choice in PlayerPrefs and pushes the matching texts to the registered
 * observers. The SetLanguageIndex overloads store or keep an index and end in UpdateLanguageText,
 * except that a number out of range is refused. Observers, the loading flag and the registered
 * handler are static, so they are shared by all instances. One SceneNotifications system raises
 * the flag at an unload and, after a load, updates the observers and lowers it. TextReader has to
 * fill the table before a name or number can be chosen.
 */
#include "framework/services/localization/LanguageHandler.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/services/localization/Localization.h"
#include "framework/services/localization/Observer.h"

using Localization::TextReader;

namespace {

// The engine's scene notifications, passed on to the handler while it listens.
class SceneNotifications : public eng::EngineSystem {
public:
    bool loaded = false, unloaded = false;
    const char* systemName() const override { return "LanguageHandler scenes"; }
    // Serves the observers that addObserver listed without a text during the load, then lowers the
    // flag so that later ones get theirs at once.
    void sceneLoaded() override {
        if (!loaded) return;
        if (LanguageHandler* h = LanguageHandler::Instance()) h->UpdateLanguageText();
        LanguageHandler::isSceneLoading = false;
    }
    void sceneUnloaded() override {
        if (unloaded) LanguageHandler::isSceneLoading = true;
    }
};

SceneNotifications& notifications() {
    static SceneNotifications n;
    return n;
}

// Removing first keeps the one shared system from being added twice when OnEnable runs again.
void listen(bool on) {
    eng::World& w = eng::World::current();
    w.removeSystem(&notifications());
    if (on) w.addSystem(&notifications());
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

LanguageHandler* LanguageHandler::Instance() {
    if (registered_) return registered_;
    return eng::World::current().findObjectOfType<LanguageHandler>();
}

// With 5 languages a stored 7 reads as 0. While the table is empty the count is 0, so any stored
// value reads as 0 too.
int LanguageHandler::currentLanguageIndex() {
    const int i = eng::PlayerPrefs::GetInt(GameConstants_Nimbrel::LANGUAGE_INDEX, 0);
    if (i < 0 || i >= TextReader::numberOfLanguages) return 0;
    return i;
}

void LanguageHandler::Awake() { registered_ = this; }

void LanguageHandler::OnDestroy() {
    if (registered_ == this) registered_ = nullptr;
}

void LanguageHandler::Start() { SetLanguageIndex(); }

void LanguageHandler::OnEnable() {
    notifications().loaded = true;
    notifications().unloaded = true;
    listen(true);
}

void LanguageHandler::OnDisable() {
    // Only the scene-loaded notification is given up; unloads are still followed.
    notifications().loaded = false;
}

// A stored choice is never overwritten here, even one out of range: with 5 languages a stored 9 is
// logged, stays stored and reads as 0. The device's language is tried only when the preference is
// absent.
void LanguageHandler::SetLanguageIndex() {
    const int stored = eng::PlayerPrefs::GetInt(GameConstants_Nimbrel::LANGUAGE_INDEX, -1);
    if (eng::PlayerPrefs::HasKey(GameConstants_Nimbrel::LANGUAGE_INDEX)) {
        if (stored < 0 || stored >= TextReader::numberOfLanguages)
            eng::Log::warning("LanguageHandler: stored LanguageIndex " + std::to_string(stored) +
                              " names no language of the table; showing the first one");
        UpdateLanguageText();
        return;
    }
    SetLanguageIndex(eng::Application::systemLanguage());
}

// Table names are upper-cased when read, so "French" finds "FRENCH". A name without a match stores
// nothing: the earlier index stays in force, and the observers are updated all the same.
void LanguageHandler::SetLanguageIndex(const std::string& language) {
    const std::string wanted = upper(language);
    for (size_t i = 0; i < TextReader::allLanguages.size(); ++i) {
        if (TextReader::allLanguages[i].name == wanted) {
            eng::PlayerPrefs::SetInt(GameConstants_Nimbrel::LANGUAGE_INDEX, static_cast<int>(i));
            break;
        }
    }
    UpdateLanguageText();
}

void LanguageHandler::SetLanguageIndex(int indx) {
    if (indx < 0 || indx >= TextReader::numberOfLanguages) {
        eng::Log::warning("LanguageHandler: no language at index " + std::to_string(indx) + "; the choice stays");
        return;
    }
    eng::PlayerPrefs::SetInt(GameConstants_Nimbrel::LANGUAGE_INDEX, indx);
    UpdateLanguageText();
}

std::string LanguageHandler::GetCurrentLanguageText(const std::string& key) {
    const int i = currentLanguageIndex();
    // With an empty table the index 0 equals the size, so this test prevents a read past the end.
    if (i >= static_cast<int>(TextReader::allLanguages.size())) return "";
    return TextReader::allLanguages[static_cast<size_t>(i)].ValueOfKey(key);
}

// Each replacement leaves a single line feed at the found position, so the search resumes one
// character further on.
std::string LanguageHandler::textFor(const std::string& key) {
    std::string s = GetCurrentLanguageText(key);
    if (s.empty() && !TextReader::allLanguages.empty()) s = TextReader::allLanguages[0].ValueOfKey(key);
    // A cell cannot hold a line feed: the table writes a line break as the two characters \n.
    for (size_t at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 1)) s.replace(at, 2, "\n");
    return s;
}

void LanguageHandler::UpdateLanguageText() {
    // An observer may disable others while it updates: walk a copy, skipping those gone.
    const std::vector<Observer*> now = observers;
    for (Observer* o : now)
        if (std::find(observers.begin(), observers.end(), o) != observers.end()) o->OnLanguageChanged(textFor(o->key));
}

// During a load the observer is only listed and gets its text from sceneLoaded. The flag starts as
// true, so this also holds for observers enabled before the first load has finished.
void LanguageHandler::addObserver(Observer* o) {
    observers.push_back(o);
    if (!isSceneLoading) o->OnLanguageChanged(textFor(o->key));
}

void LanguageHandler::removeObserver(Observer* o) { std::erase(observers, o); }

// Puts the flag back to its initial true, so observers added next wait for a scene-loaded
// notification again.
void LanguageHandler::reset() {
    observers.clear();
    isSceneLoading = true;
    registered_ = nullptr;
    notifications().loaded = notifications().unloaded = false;
    listen(false);
    eng::Translations::clear();
}

// A fractional number is neither a text nor an integer, so it ends in the call without argument,
// as a missing value does.
void LanguageHandler::setLanguageFromMessage(MessageArg arg) {
    if (arg.value.is_string())
        SetLanguageIndex(arg.value.get<std::string>());
    else if (arg.value.is_number_integer())
        SetLanguageIndex(arg.value.get<int>());
    else
        SetLanguageIndex();
}

void LanguageHandler::Reflect(eng::ClassBuilder<LanguageHandler>& c) {
    c.method("SetLanguageIndex", &LanguageHandler::setLanguageFromMessage);
    c.method("UpdateLanguageText", &LanguageHandler::UpdateLanguageText);
    c.staticField("isSceneLoading", &LanguageHandler::isSceneLoading, true);
    // Writes go through SetLanguageIndex(int), so an index out of range is refused here as well.
    c.property<int>(
        "currentLanguageIndex", [](const LanguageHandler&) { return currentLanguageIndex(); },
        [](LanguageHandler& h, int i) { h.SetLanguageIndex(i); });
}
