/*
 * Sends the install report as one GET request and remembers success in a stored preference.
 * Initialize starts the routine, which skips the request when the preference exists and otherwise
 * waits for the answer through RequestDeadline. Both paths end with isInitialized true, so the
 * flag means that the attempt is over, not that the report was accepted.
 */
#include "framework/core/TrackInstallsHandler.h"

#include <cctype>
#include <cstdio>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/RequestDeadline.h"

namespace {

// Percent-encodes everything but the unreserved characters, so an identifier can never add
// query parameters or change the path.
std::string escapeQueryValue(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // A percent sign, two digits and the terminator fill the buffer exactly: '&' becomes
            // "%26". Because c is unsigned, a byte such as 0xE9 stays at two digits.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::string TrackInstallsHandler::CountURL(const std::string& server, const std::string& packageId) {
    return server + "/gdgbk/installcount.php?gamesid=" + escapeQueryValue(packageId);
}

eng::RoutineHandle TrackInstallsHandler::Initialize() { return StartCoroutine(report()); }

eng::Routine TrackInstallsHandler::report() {
    if (eng::PlayerPrefs::HasKey(GameConstants_Nimbrel::INSTALLCOUNT_INCREASE)) {
        // Gives up one frame, so the flag turns true after the frame of the Initialize call even
        // with nothing to send.
        co_await eng::NextFrame{};
        isInitialized = true;
        co_return;
    }
    // The counter answers a word; its body is not even read.
    auto request = eng::WebRequest::get(CountURL(TrackServer, eng::Application::identifier),
                                        eng::WebRequestOptions{0, kAnswerBytes});
    co_await RequestDeadline::wait(request, timeOut);
    if (request->isError()) {
        eng::Log::warning("Download count couldn't be increased");
    } else {
        eng::Log::info("Download count increased Successfully");
        // Only the key's presence is tested above; the stored word is not read here.
        eng::PlayerPrefs::SetString(GameConstants_Nimbrel::INSTALLCOUNT_INCREASE, "Increased");
    }
    isInitialized = true;
}

void TrackInstallsHandler::Reflect(eng::ClassBuilder<TrackInstallsHandler>& c) {
    c.field("TrackServer", &TrackInstallsHandler::TrackServer);
    c.field("isInitialized", &TrackInstallsHandler::isInitialized);
    c.field("timeOut", &TrackInstallsHandler::timeOut);
    c.method("Initialize", &TrackInstallsHandler::initializeByName);
}
