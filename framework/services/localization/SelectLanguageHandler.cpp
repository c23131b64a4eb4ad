/*
 * Steps through the table's languages and applies the one picked. Update turns an arrow tap into a
 * neighbouring index, Select keeps it, SelectLanguage hands the language's name to
 * LanguageHandler, and show writes the caption. Start takes the stored index, so the panel opens
 * on the language in use, provided TextReader has filled the table by then.
 */
#include "framework/services/localization/SelectLanguageHandler.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GuiLayout.h"
#include "framework/services/localization/LanguageHandler.h"
#include "framework/services/localization/Localization.h"

using Localization::TextReader;

std::vector<std::string> SelectLanguageHandler::options() const {
    std::vector<std::string> out;
    for (const Localization::Language& l : TextReader::allLanguages) out.push_back(l.name);
    return out;
}

void SelectLanguageHandler::Start() {
    selected_ = LanguageHandler::currentLanguageIndex();
    show();
}

void SelectLanguageHandler::Update() {
    const int n = TextReader::numberOfLanguages;
    // Also keeps the modulo below from dividing by zero.
    if (n <= 0) return;
    // Wraps at both ends: with 5 languages, next from 4 gives 5 % 5 = 0, and previous from 0 gives
    // 4 % 5 = 4. Adding n keeps the sum from going negative.
    if (eng::tappedShown(nextButton.get()))
        Select((selected_ + 1) % n);
    else if (eng::tappedShown(previousButton.get()))
        Select((selected_ + n - 1) % n);
}

void SelectLanguageHandler::Select(int option) {
    if (option < 0 || option >= TextReader::numberOfLanguages) return;
    selected_ = option;
    SelectLanguage();
    show();
}

void SelectLanguageHandler::SelectLanguage() {
    const std::vector<std::string> captions = options();
    // This method is also registered for reflection and can run without Select, so it checks the
    // index itself.
    if (selected_ < 0 || selected_ >= static_cast<int>(captions.size())) return;
    if (LanguageHandler* h = LanguageHandler::Instance()) h->SetLanguageIndex(captions[static_cast<size_t>(selected_)]);
}

void SelectLanguageHandler::show() {
    eng::GUIText* caption = dropDownListMultiLanguage.get();
    if (!caption || selected_ >= TextReader::numberOfLanguages) return;
    const Localization::Language& l = TextReader::allLanguages[static_cast<size_t>(selected_)];
    // Each language is offered under its own name; the table's name when it has none.
    const std::string own = l.ValueOfKey("LANGUAGE_NAME");
    caption->text = own.empty() ? l.name : own;
}

void SelectLanguageHandler::Reflect(eng::ClassBuilder<SelectLanguageHandler>& c) {
    c.field("dropDownListMultiLanguage", &SelectLanguageHandler::dropDownListMultiLanguage);
    c.field("previousButton", &SelectLanguageHandler::previousButton);
    c.field("nextButton", &SelectLanguageHandler::nextButton);
    c.method("Select", &SelectLanguageHandler::Select);
    c.method("SelectLanguage", &SelectLanguageHandler::SelectLanguage);
    c.property<int>(
        "selected", [](const SelectLanguageHandler& s) { return s.selected(); }, [](SelectLanguageHandler&, int) {});
}
