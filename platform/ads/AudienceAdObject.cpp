/*
 * Carries out the steps that both kinds of ad object share: a load, the check before a show, and
 * the bookkeeping after it. A load takes one answer from the client and stores it in the flag that
 * IsValid() reads. A show needs that flag set and shown() clears it, so another show needs another
 * load.
 */
#include "platform/ads/AudienceAdObject.h"

#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

void AudienceAdObject::startLoad(AdKind kind, const std::function<void(bool filled)>& answered,
                                 const std::function<void(const std::string&)>& failed) {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || disposed_) {
        if (failed) failed(disposed_ ? "the ad object was disposed" : "Audience Network is not available");
        return;
    }
    if (loading_) return;
    loading_ = true;
    const FillPlan::Answer answer = c->beginLoad(kind);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AudienceAdObject> self = weak_from_this();
    const char* kindName = kind == AdKind::Interstitial ? "interstitial" : "rewarded";
    c->later([self, c, answer, answered, kindName] {
        // The lock also keeps the object alive while `answered` runs, which matters because the
        // callers' lambdas capture a bare `this`.
        auto ad = self.lock();
        if (!ad || ad->disposed_) return;
        // Cleared before the callback, so the callback can start the next load without being
        // turned away.
        ad->loading_ = false;
        const bool filled = answer == FillPlan::Answer::Fill;
        ad->loaded_ = filled;
        c->logEvent(std::string(filled ? "fill " : "fail ") + kindName);
        answered(filled);
    });
}

AudienceNetworkClient* AudienceAdObject::clientForShow(const char* kindName) const {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || !IsValid()) {
        if (c) c->logEvent(std::string("show ") + kindName + " failed");
        return nullptr;
    }
    return c;
}

void AudienceAdObject::shown(AudienceNetworkClient& client, const std::function<void()>& impression) {
    loaded_ = false;
    client.deliver(impression);
}

}  // namespace platform::ads
