/*
 * Holds one process-wide reachability value in an atomic and converts values to and from names.
 * current(), set() and reset() touch only that atomic; name() and fromName() search one shared
 * table, so both directions agree.
 */
#include "engine/net/Reachability.h"

#include <array>
#include <atomic>
#include <utility>

namespace eng {

namespace {

constexpr NetworkReachability kDefault = NetworkReachability::ReachableViaLocalArea;
std::atomic<NetworkReachability> g_current{kDefault};

constexpr std::array<std::pair<NetworkReachability, const char*>, 3> kNames{{
    {NetworkReachability::NotReachable, "NotReachable"},
    {NetworkReachability::ReachableViaCarrier, "ReachableViaCarrier"},
    {NetworkReachability::ReachableViaLocalArea, "ReachableViaLocalArea"},
}};

}  // namespace

NetworkReachability Reachability::current() { return g_current.load(); }

void Reachability::set(NetworkReachability reachability) { g_current.store(reachability); }

void Reachability::reset() { g_current.store(kDefault); }

std::string Reachability::name(NetworkReachability reachability) {
    for (const auto& [value, text] : kNames) {
        if (value == reachability) return text;
    }
    // Reached only by a value outside the table, such as a cast integer.
    return "NotReachable";
}

// Matching is exact and case-sensitive: "notreachable" or an empty string gives nullopt.
std::optional<NetworkReachability> Reachability::fromName(const std::string& name) {
    for (const auto& [value, text] : kNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

}  // namespace eng
