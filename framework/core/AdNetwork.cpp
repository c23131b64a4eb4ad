/*
 * Keeps one adapter per network value in a map, so callers can reach a network without knowing its
 * class.
 */
#include "framework/core/AdNetwork.h"

#include <map>

namespace {
// Main thread only, like every adapter's wake and destruction.
std::map<ADS, AdNetwork*>& enlisted() {
    static std::map<ADS, AdNetwork*> m;
    return m;
}
}  // namespace

AdNetwork* AdNetwork::find(ADS network) {
    auto it = enlisted().find(network);
    return it == enlisted().end() ? nullptr : it->second;
}

void AdNetwork::enlist(ADS network, AdNetwork* adapter) { enlisted()[network] = adapter; }

void AdNetwork::leave(ADS network, const AdNetwork* adapter) {
    auto it = enlisted().find(network);
    // Only the adapter still listed is removed; one already replaced must not take its successor
    // out.
    if (it != enlisted().end() && it->second == adapter) enlisted().erase(it);
}
