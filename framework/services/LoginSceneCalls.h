// The sign-in page's buttons: guest, Facebook and Twitter.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LoginSceneCalls : public eng::Component {
public:
    void Guest();
    void Facebook();
    void Twitter();
    static void Reflect(eng::ClassBuilder<LoginSceneCalls>& c);
};
