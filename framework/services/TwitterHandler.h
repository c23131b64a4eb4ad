// Twitter sign-in for the sign-in page: the client's log-in, the session's user name, sign-out.
#pragma once
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class TwitterHandler : public eng::Singleton<TwitterHandler> {
public:
    void Login();
    std::string GetName() const { return Name; }
    void SignOut();

    void Start() override;
    static void Reflect(eng::ClassBuilder<TwitterHandler>& c);

private:
    std::string Name;
};
