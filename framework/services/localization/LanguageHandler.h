// The chosen language, kept as an index into the translation table's languages (preference
// "LanguageIndex"): chosen from the device's language the first time, by name or by index
// later, and pushed to every registered observer. Observers enabled while a scene loads get
// their texts once it has loaded.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "framework/core/MessageArg.h"

namespace eng {
template <class T>
class ClassBuilder;
}
class Observer;

class LanguageHandler : public eng::Component {
public:
    static inline std::vector<Observer*> observers;
    static inline bool isSceneLoading = true;

    // The registered handler, or the first one in the loaded scenes.
    static LanguageHandler* Instance();
    // "LanguageIndex", or 0 when it is absent or names no language of the table.
    static int currentLanguageIndex();

    void SetLanguageIndex();                             // the first-time choice
    void SetLanguageIndex(const std::string& language);  // by name, any letter case
    void SetLanguageIndex(int indx);                     // stores it and updates every observer
    static std::string GetCurrentLanguageText(const std::string& key);
    // What an observer shows: the current language's text, the first column's when the
    // current language has none, "" when no column has the key (the element keeps its text).
    static std::string textFor(const std::string& key);
    void UpdateLanguageText();
    void OnLanguageChanged() { UpdateLanguageText(); }

    static void addObserver(Observer* o);
    static void removeObserver(Observer* o);
    static void reset();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<LanguageHandler>& c);

private:
    // Registered: no argument = first-time choice, a text = by name, a number = by index.
    void setLanguageFromMessage(MessageArg arg);
    static inline LanguageHandler* registered_ = nullptr;
};
