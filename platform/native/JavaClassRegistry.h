// The native classes present on this device, by their Java class name. A stand-in installs
// its class while it runs; AndroidJavaObject and AndroidJavaClass find them here. Every call
// that reaches a class is written to the engine log as "native: METHOD(arg1, arg2, ...)".
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/native/JavaValue.h"

namespace platform {

// What an instance of a native class does with an instance-method call by name.
class JavaInstance {
public:
    virtual ~JavaInstance() = default;
    virtual JavaValue call(const std::string& method, const JavaArgs& args) = 0;
};

class JavaClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<JavaInstance>()>;
    using StaticMethods = std::function<JavaValue(const std::string& method, const JavaArgs& args)>;

    static void install(const std::string& className, Factory factory);
    static void installStatic(const std::string& className, StaticMethods methods);
    static void remove(const std::string& className);

    // A new instance; null when the class is not installed.
    static std::shared_ptr<JavaInstance> create(const std::string& className);
    // None when the class has no static methods here. The platform's own java.lang.System
    // always answers getProperty("os.arch") with the machine's architecture.
    static std::optional<JavaValue> callStatic(const std::string& className, const std::string& method,
                                               const JavaArgs& args);
};

}  // namespace platform
