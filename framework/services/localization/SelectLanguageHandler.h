// The settings panel's language choice: the table's languages as options in column order,
// shown one at a time between two arrows (each option shows its language's own name); a tap
// on an arrow selects the neighbouring option and passes its caption, the language's name in
// the table, to LanguageHandler.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class ClassBuilder;
class GUIText;
class GUITexture;
}  // namespace eng

class SelectLanguageHandler : public eng::Component {
public:
    eng::Ref<eng::GUIText> dropDownListMultiLanguage;  // shows the selected option
    eng::Ref<eng::GUITexture> previousButton;
    eng::Ref<eng::GUITexture> nextButton;

    // The options' captions: the table's language names, in column order.
    std::vector<std::string> options() const;
    int selected() const { return selected_; }
    void Select(int option);
    void SelectLanguage();

    void Start() override;
    void Update() override;
    static void Reflect(eng::ClassBuilder<SelectLanguageHandler>& c);

private:
    void show();
    int selected_ = 0;
};
