/*
 * Reads the model from the live instance, or from a temporary default object when there is none.
 */
#include "platform/native/DeviceInfo.h"

#include "engine/reflect/Registry.h"

namespace platform {

std::string DeviceInfo::model() { return Instance ? Instance->deviceModel : DeviceInfo{}.deviceModel; }

void DeviceInfo::Reflect(eng::ClassBuilder<DeviceInfo>& c) { c.field("deviceModel", &DeviceInfo::deviceModel); }

}  // namespace platform
