// What the mediation needs of an advertising network, whichever it is: for each kind of advert
// a request (ending, now or later, in the mediation's loaded report or its failover step), a
// readiness test and a show. Each adapter enlists under its ADS value when it wakes and leaves
// when it is destroyed, so the mediation finds networks by value and knows no adapter class; a
// new network is one new adapter deriving from AdNetworkAdapter.
#pragma once
#include "engine/core/Singleton.h"
#include "framework/core/ADS.h"

enum class AdFormat { Interstitial, Rewarded };

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void request(AdFormat format) = 0;
    virtual bool ready(AdFormat format) const = 0;
    virtual void show(AdFormat format) = 0;

    // The enlisted adapter of a network; null when none is awake (not in this build).
    static AdNetwork* find(ADS network);
    static void enlist(ADS network, AdNetwork* adapter);
    static void leave(ADS network, const AdNetwork* adapter);
};

// An adapter component of one network: the one instance of its class (`T::Instance`), enlisted
// under `Network` from Awake to OnDestroy.
template <class T, ADS Network>
class AdNetworkAdapter : public eng::Singleton<T>, public AdNetwork {
public:
    void Awake() override {
        eng::Singleton<T>::Awake();
        AdNetwork::enlist(Network, this);
    }
    void OnDestroy() override {
        AdNetwork::leave(Network, this);
        eng::Singleton<T>::OnDestroy();
    }
};
