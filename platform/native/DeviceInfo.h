// Facts about the phone the game runs on that the platform reports, as a setting on scene 0
// (object "Device") so that runs can stand for other devices.
#pragma once
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

namespace platform {

class DeviceInfo : public eng::Singleton<DeviceInfo> {
public:
    std::string deviceModel = "Desktop PC";

    // The device's model name; the default when no Device object exists.
    static std::string model();
    static void Reflect(eng::ClassBuilder<DeviceInfo>& c);
};

}  // namespace platform
