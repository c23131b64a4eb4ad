/*
 * Wraps an instance from the class registry in a handle, and logs each call before passing it on
 * to that instance.
 */
#include "platform/native/AndroidJavaObject.h"

#include "engine/core/Log.h"

namespace platform {

std::shared_ptr<AndroidJavaObject> AndroidJavaObject::create(const std::string& className) {
    std::shared_ptr<JavaInstance> instance = JavaClassRegistry::create(className);
    if (!instance) return nullptr;
    eng::Log::info("native: new " + className + "()");
    // The constructor is private, so std::make_shared could not be used here.
    return std::shared_ptr<AndroidJavaObject>(new AndroidJavaObject(className, std::move(instance)));
}

JavaValue AndroidJavaObject::invoke(const std::string& method, const JavaArgs& args) {
    eng::Log::info("native: " + describeCall(method, args));
    return instance_->call(method, args);
}

}  // namespace platform
