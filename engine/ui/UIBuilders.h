// Building blocks for interface pages made in code (the stand-ins' advert and play-games
// screens): a plain picture and a caption on the parent's canvas, in reference pixels.
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace eng {

class GameObject;
class UIImage;
class UIText;

namespace ui {

// A picture of one colour, `size` reference pixels, at `local` in the parent's units.
UIImage* addImage(GameObject* parent, const std::string& name, glm::vec2 local, glm::vec2 size,
                  const glm::vec4& colour);
// One line of text that takes no presses, `width` wide; `alignment` is a TextAnchor (4: centred).
UIText* addLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 local, float fontSize,
                 float width, int alignment = 4);

}  // namespace ui
}  // namespace eng
