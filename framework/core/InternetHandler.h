// The start-up's internet check: one GET to a well-known address, waited for at most
// `timeOut` seconds of accumulated frame time (scaled), answered exactly once.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class InternetHandler : public eng::Singleton<InternetHandler> {
public:
    std::string probeURL = "https://www.google.com/generate_204";  // a setting; the scene gives it
    static constexpr size_t kProbeBytes = 4096;                    // longest probe answer taken

    // Calls action(connected) once, when the probe finished or ran out of time.
    eng::RoutineHandle CheckInternetConnection(std::function<void(bool)> action);

    float timer() const { return timer_; }
    bool failed() const { return failed_; }

    static void Reflect(eng::ClassBuilder<InternetHandler>& c);

private:
    eng::Routine check(std::function<void(bool)> action);

    float timeOut_ = 10;
    float timer_ = 0;  // never reset
    bool failed_ = false;
};
