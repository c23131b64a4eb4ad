// A handle to an instance of a native class, called by method name with boxed arguments, as
// the engine's Java bridge does it on a phone:
//   auto o = AndroidJavaObject::create("com.example.Activity");
//   o->Call("showMessage", text);
//   bool b = o->Call<bool>("isAppInstalled", package);
#pragma once
#include <memory>
#include <string>

#include "platform/native/JavaClassRegistry.h"

namespace platform {

class AndroidJavaObject {
public:
    // Null when the class does not exist on this device.
    static std::shared_ptr<AndroidJavaObject> create(const std::string& className);

    const std::string& className() const { return className_; }

    template <class R = void, class... A>
    R Call(const std::string& method, const A&... args) {
        const JavaValue v = invoke(method, {box(args)...});
        if constexpr (!std::is_void_v<R>) return unbox<R>(v);
    }

    JavaValue invoke(const std::string& method, const JavaArgs& args);

    static JavaValue box(bool v) { return v; }
    static JavaValue box(int32_t v) { return v; }
    static JavaValue box(int64_t v) { return v; }
    static JavaValue box(const char* v) { return std::string(v); }
    static JavaValue box(const std::string& v) { return v; }

    // The value as R, or R's default when the native side returned something else.
    template <class R>
    static R unbox(const JavaValue& v) {
        if (const R* r = std::get_if<R>(&v)) return *r;
        return R{};
    }

private:
    AndroidJavaObject(std::string className, std::shared_ptr<JavaInstance> instance)
        : className_(std::move(className)), instance_(std::move(instance)) {}

    std::string className_;
    std::shared_ptr<JavaInstance> instance_;
};

}  // namespace platform
