// The framework's services in-process on their stand-in clients: an object "PluginManager"
// (PluginManager held before its start-up, online, with the dispatcher, the configuration
// holder, the local data handler with a record, the bridge and its native stand-in, the
// game hooks) carrying the pop-up, sign-in and analytics services; "SocialServices" and
// "AnalyticsServices" with the stand-in clients answering at once on the main thread.
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "framework/core/BaseData.h"
#include "support/EngineFixture.h"

namespace servicestest {

class ServicesFixture : public test::EngineFixture {
protected:
    void SetUp() override;

    void configure(const BaseData& record);
    void online(bool on);
    void frames(int n = 1) { step(n); }
    // Frames until the dispatcher and the clients have answered (a few 1/60 s frames).
    void settle() { step(6); }

    size_t mark() const;
    std::vector<std::string> logSince(size_t mark) const;
    // Lines that start with `prefix` ("analytics: ", "social: ", "native: "), without it.
    std::vector<std::string> linesSince(size_t mark, const std::string& prefix) const;
    std::vector<std::string> toastsSince(size_t mark) const;
    std::vector<std::string> dialogsSince(size_t mark) const;

    eng::GameObject* plugin_ = nullptr;
    eng::GameObject* social_ = nullptr;
    eng::GameObject* analytics_ = nullptr;
};

}  // namespace servicestest
