// What the stand-in social clients share: they live on scene 0 (settings through --set),
// answer after `latency` seconds of frame time (unscaled), on a worker thread when `threaded`
// as the real libraries do (the frame waits for that thread, so a run stays reproducible),
// and log every request and answer as "social: SERVICE ...".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "platform/DelayedAnswers.h"

namespace platform::social {

class SocialClient : public eng::Component {
public:
    float latency = 0.3f;
    bool threaded = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    explicit SocialClient(std::string service) : service_(std::move(service)) {}
    void logEvent(const std::string& text) const;
    // Runs `answer` (through deliver) once `latency` seconds of frame time have passed.
    void later(std::function<void()> answer);
    // Runs `fn` now: on a worker thread when `threaded` (waiting for it), else right here.
    void deliver(const std::function<void()>& fn) const;

private:
    std::string service_;
    platform::DelayedAnswers pending_;
};

}  // namespace platform::social
