// What kind of network the device reports. Nothing here probes the network: the value is what
// the platform (or the command line, or a test) says, read from any thread.
#pragma once
#include <optional>
#include <string>

namespace eng {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class Reachability {
public:
    static NetworkReachability current();
    static void set(NetworkReachability reachability);
    static void reset();  // back to ReachableViaLocalArea

    static std::string name(NetworkReachability reachability);
    // Accepts the enumerator names as name() writes them.
    static std::optional<NetworkReachability> fromName(const std::string& name);
};

}  // namespace eng
