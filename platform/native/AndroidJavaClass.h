// Static methods of a native class by name, as the engine's Java bridge calls them:
//   AndroidJavaClass("java.lang.System").CallStatic<std::string>("getProperty", "os.arch");
#pragma once
#include <optional>
#include <string>

#include "platform/native/AndroidJavaObject.h"

namespace platform {

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}

    // None when the class or the method's result is missing on this device.
    template <class R, class... A>
    std::optional<R> CallStatic(const std::string& method, const A&... args) const {
        const std::optional<JavaValue> v =
            JavaClassRegistry::callStatic(className_, method, {AndroidJavaObject::box(args)...});
        if (!v) return std::nullopt;
        if (const R* r = std::get_if<R>(&*v)) return *r;
        return std::nullopt;
    }

private:
    std::string className_;
};

}  // namespace platform
