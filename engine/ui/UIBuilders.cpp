/*
 * Builds interface pages by hanging a new child object with one component under a given parent.
 * Both builders place the child in the parent's local units and return the component so the caller
 * can set more fields.
 */
#include "engine/ui/UIBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIElement.h"

namespace eng::ui {

namespace {

GameObject* child(GameObject* parent, const std::string& name, glm::vec2 local) {
    GameObject* o = World::current().createObject(name, parent);
    o->transform().setLocalPosition({local.x, local.y, 0});
    return o;
}

}  // namespace

UIImage* addImage(GameObject* parent, const std::string& name, glm::vec2 local, glm::vec2 size,
                  const glm::vec4& colour) {
    // The image keeps the default raycastTarget of true, unlike a label.
    auto* img = child(parent, name, local)->AddComponent<UIImage>();
    img->size = size;
    img->color = colour;
    return img;
}

UIText* addLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 local, float fontSize,
                 float width, int alignment) {
    auto* t = child(parent, name, local)->AddComponent<UIText>();
    t->text = text;
    t->fontSize = fontSize;
    // The box height follows the font: size 32 gives 51.2 reference pixels, leaving space above
    // and below the line.
    t->size = {width, fontSize * 1.6f};
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

}  // namespace eng::ui
