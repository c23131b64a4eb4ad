// Starts the push service's client when its object starts, except on devices whose model
// name contains "LAVA", where the client is left alone.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class OneSignalHandler_Nimbrel : public eng::Component {
public:
    std::string OneSignalID;
    static inline bool requiresUserPrivacyConsent = false;

    void Start() override;
    static void Reflect(eng::ClassBuilder<OneSignalHandler_Nimbrel>& c);
};
