// What Audience Network's two ad objects share: a placement, Register/IsValid/Dispose, and the
// load that asks the service for a fill and answers on the service's thread. A disposed object
// loads nothing again (its load fails with "the ad object was disposed"): make a fresh one.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "platform/ads/AdClient.h"

namespace eng {
class GameObject;
}

namespace platform::ads {

class AudienceNetworkClient;

class AudienceAdObject : public std::enable_shared_from_this<AudienceAdObject> {
public:
    explicit AudienceAdObject(std::string placementId) : placementId_(std::move(placementId)) {}
    virtual ~AudienceAdObject() = default;

    void Register(eng::GameObject* owner) { owner_ = owner; }
    bool IsValid() const { return loaded_ && !disposed_; }
    void Dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }
    const std::string& placementId() const { return placementId_; }

protected:
    // Loads an ad of `kind`; `answered(filled)` runs later on the service's thread unless the
    // object is gone or disposed by then, `failed(error)` at once when nothing can load.
    void startLoad(AdKind kind, const std::function<void(bool filled)>& answered,
                   const std::function<void(const std::string&)>& failed);
    // The client when the object may show now; logs "show KIND failed" otherwise.
    AudienceNetworkClient* clientForShow(const char* kindName) const;
    // After a show: the ad is used up, the impression is reported on the service's thread.
    void shown(AudienceNetworkClient& client, const std::function<void()>& impression);
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    std::string placementId_;
    eng::Ref<eng::GameObject> owner_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
    std::atomic<bool> disposed_{false};
};

}  // namespace platform::ads
