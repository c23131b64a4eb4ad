// Interface elements that follow the chosen language: each holds a translation key and, once
// registered with LanguageHandler (while enabled), shows that key's text in the current
// language, or the picture of the current language from its list.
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
class UIImage;
class UIText;
}  // namespace eng

class Observer : public eng::Component {
public:
    std::string key;

    virtual void OnLanguageChanged(const std::string& value) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

// A text of the layout interface.
class UITextObserver : public Observer {
public:
    eng::Ref<eng::UIText> textHolder;  // this object's text when not set
    void OnLanguageChanged(const std::string& value) override;
    static void Reflect(eng::ClassBuilder<UITextObserver>& c);
};

// A screen-space text (the engine's text drawn outside the layout interface).
class TextObserver : public Observer {
public:
    eng::Ref<eng::GUIText> textHolder;
    void OnLanguageChanged(const std::string& value) override;
    static void Reflect(eng::ClassBuilder<TextObserver>& c);
};

// The same for texts placed in the 3D scene's screen space.
class UITextObserver3D : public Observer {
public:
    eng::Ref<eng::GUIText> textHolder;
    void OnLanguageChanged(const std::string& value) override;
    static void Reflect(eng::ClassBuilder<UITextObserver3D>& c);
};

// An image of the layout interface: one picture per language, in the table's column order.
class ImageObserver : public Observer {
public:
    eng::Ref<eng::UIImage> targetImg;
    std::vector<std::string> sourceSprites;
    void OnLanguageChanged(const std::string& value) override;
    static void Reflect(eng::ClassBuilder<ImageObserver>& c);
};

// A screen-space texture: one picture per language, as above.
class SpriteeObserver : public Observer {
public:
    eng::Ref<eng::GUITexture> targetImg;
    std::vector<std::string> sourceSprites;
    void OnLanguageChanged(const std::string& value) override;
    static void Reflect(eng::ClassBuilder<SpriteeObserver>& c);
};
