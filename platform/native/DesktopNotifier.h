// Shows a notification that has fallen due on the desktop, as the phone's notification shade
// would: through `notify-send` when the desktop has it, in a window only (headless runs just
// log the notification). The program is started without a shell, its texts as arguments.
#pragma once
#include <string>

namespace platform {

struct DesktopNotifier {
    // False when nothing was shown (headless, no notify-send, or it could not start).
    static bool show(const std::string& title, const std::string& message);
};

}  // namespace platform
