// A button of the layout interface: a press on its element runs the bound methods, in order,
// as the scene wired them ({"object": path, "component": class, "method": name, "arg": value}).
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;

struct ButtonBinding {
    std::string object;
    std::string component;
    std::string method;
    nlohmann::json arg;
};
void to_json(nlohmann::json& j, const ButtonBinding& b);
void from_json(const nlohmann::json& j, ButtonBinding& b);

class UIButton : public Component {
public:
    std::vector<ButtonBinding> onClick;
    bool interactable = true;
    std::string clickSound;  // optional sound resource played on click

    void click();
    static void Reflect(ClassBuilder<UIButton>& c);
};

}  // namespace eng
