// Share targets: four apps by their Android package, and the system share chooser.
#pragma once
#include <cstdint>
#include <string>

enum class NativeShare : int32_t {
    FACEBOOK = 0,
    TWITTER = 1,
    WHATSAPP = 2,
    INSTAGRAM = 3,
    COMMON = 4,
};

// The target app's package; empty for COMMON and unknown values.
inline std::string NativeSharePackage(NativeShare target) {
    switch (target) {
        case NativeShare::FACEBOOK:
            return "com.facebook.katana";
        case NativeShare::TWITTER:
            return "com.twitter.android";
        case NativeShare::WHATSAPP:
            return "com.whatsapp";
        case NativeShare::INSTAGRAM:
            return "com.instagram.android";
        default:
            return "";
    }
}
