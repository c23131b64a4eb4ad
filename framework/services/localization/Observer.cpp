#include "framework/services/localization/Observer.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "framework/services/localization/LanguageHandler.h"

namespace {

// The holder named in the scene, or the same kind of element on the observer's own object.
template <class T>
T* holder(eng::Ref<T>& ref, eng::Component& self) {
    if (!ref) ref = self.gameObject()->GetComponent<T>();
    return ref.get();
}

size_t pictureIndex(const std::vector<std::string>& sprites) {
    const size_t i = static_cast<size_t>(LanguageHandler::currentLanguageIndex());
    return i < sprites.size() ? i : 0;  // a list shorter than the table keeps its first picture
}

}  // namespace

void Observer::OnEnable() { LanguageHandler::addObserver(this); }
void Observer::OnDisable() { LanguageHandler::removeObserver(this); }

void UITextObserver::OnLanguageChanged(const std::string& value) {
    if (value.empty()) return;  // no column has the key: the element keeps its own text
    if (eng::UIText* t = holder(textHolder, *this)) t->text = value;
}
void UITextObserver::Reflect(eng::ClassBuilder<UITextObserver>& c) {
    c.field("key", &Observer::key);
    c.field("textHolder", &UITextObserver::textHolder);
}

void TextObserver::OnLanguageChanged(const std::string& value) {
    if (value.empty()) return;  // no column has the key: the element keeps its own text
    if (eng::GUIText* t = holder(textHolder, *this)) t->text = value;
}
void TextObserver::Reflect(eng::ClassBuilder<TextObserver>& c) {
    c.field("key", &Observer::key);
    c.field("textHolder", &TextObserver::textHolder);
}

void UITextObserver3D::OnLanguageChanged(const std::string& value) {
    if (value.empty()) return;  // no column has the key: the element keeps its own text
    if (eng::GUIText* t = holder(textHolder, *this)) t->text = value;
}
void UITextObserver3D::Reflect(eng::ClassBuilder<UITextObserver3D>& c) {
    c.field("key", &Observer::key);
    c.field("textHolder", &UITextObserver3D::textHolder);
}

void ImageObserver::OnLanguageChanged(const std::string&) {
    if (sourceSprites.empty()) return;
    if (eng::UIImage* img = holder(targetImg, *this)) img->picture = sourceSprites[pictureIndex(sourceSprites)];
}
void ImageObserver::Reflect(eng::ClassBuilder<ImageObserver>& c) {
    c.field("key", &Observer::key);
    c.field("targetImg", &ImageObserver::targetImg);
    c.field("sourceSprites", &ImageObserver::sourceSprites);
}

void SpriteeObserver::OnLanguageChanged(const std::string&) {
    if (sourceSprites.empty()) return;
    if (eng::GUITexture* t = holder(targetImg, *this)) t->texture = sourceSprites[pictureIndex(sourceSprites)];
}
void SpriteeObserver::Reflect(eng::ClassBuilder<SpriteeObserver>& c) {
    c.field("key", &Observer::key);
    c.field("targetImg", &SpriteeObserver::targetImg);
    c.field("sourceSprites", &SpriteeObserver::sourceSprites);
}
