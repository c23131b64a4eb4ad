/*
 * Answers login, graph and share requests from configured outcomes. The static entry points reach
 * the component through Instance, log the request and queue the answer with later(); without an
 * instance they do nothing, and no callback runs. Login, logout and graph requests share
 * loggedIn_, which is backed by the session file. App events take another path: LogAppEvent hands
 * them to uplink_, which Update drives each frame, and they are accepted only once the answer to
 * Init has run.
 */
#include "platform/social/FacebookClient.h"

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/analytics/AnalyticsClient.h"

namespace platform::social {

namespace {

const char* modeName(ShareDialogMode m) {
    switch (m) {
        case ShareDialogMode::AUTOMATIC:
            return "automatic";
        case ShareDialogMode::NATIVE:
            return "native";
        case ShareDialogMode::WEB:
            return "web";
        case ShareDialogMode::FEED:
            return "feed";
    }
    return "?";
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    // The comma depends on the text so far, so the first entry gets none: {"email",
    // "user_friends"} grows from "email" to "email,user_friends".
    for (const std::string& p : v) s += (s.empty() ? "" : ",") + p;
    return s;
}

}  // namespace

FacebookClient::FacebookClient() : Singleton("Facebook") {}

std::string FacebookClient::sessionPath() const {
    return eng::Application::persistentDataPath() + "/facebook-session.json";
}

void FacebookClient::readSession() {
    // Tests whether the optional holds a value, not whether that value is true. A stored false
    // also returns here, so the file is read at most once and a logout is not undone by reading it
    // again.
    if (loggedIn_) return;
    std::ifstream in(sessionPath());
    // Parsing with exceptions off turns damaged text into a discarded value, and a file that
    // cannot be opened gives null. Neither is an object, so both count as logged out.
    const nlohmann::json s = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    loggedIn_ = s.is_object() && s.value("open", false);
}

bool FacebookClient::IsInitialized() { return Instance && Instance->initialized_; }

void FacebookClient::Init(std::function<void()> onInitComplete) {
    FacebookClient* c = Instance;
    if (!c) return;
    c->logEvent("initialise");
    c->initializing_ = true;
    c->later([c, cb = std::move(onInitComplete)] {
        // Set before the callback runs, so the callback can already log app events. Until this
        // answer comes, IsInitialized stays false.
        c->initialized_ = true;
        c->initializing_ = false;
        c->logEvent("initialised");
        if (cb) cb();
    });
}

void FacebookClient::ActivateApp() {
    if (Instance) Instance->logEvent("activate app");
}

bool FacebookClient::IsLoggedIn() {
    if (!Instance) return false;
    Instance->readSession();
    // Safe to dereference because readSession leaves a value in loggedIn_ on every path.
    return *Instance->loggedIn_;
}

void FacebookClient::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                              std::function<void(const ILoginResult&)> callback) {
    FacebookClient* c = Instance;
    if (!c) return;
    c->logEvent("login " + joined(permissions));
    // The permissions are copied because the caller's vector may be gone when the answer runs.
    // loginOutcome is read inside, so a setting changed during the wait still decides the result.
    c->later([c, permissions, cb = std::move(callback)] {
        ILoginResult r;
        if (c->loginOutcome == "success") {
            c->loggedIn_ = true;
            // The temporary stream closes at the end of the statement, so the file is written
            // before the callback runs.
            std::ofstream(c->sessionPath())
                << nlohmann::json{{"open", true}, {"permissions", permissions}}.dump() << "\n";
            r.RawResult = R"({"granted_permissions":")" + joined(permissions) + "\"}";
            c->logEvent("login success");
        } else if (c->loginOutcome == "cancel") {
            r.Cancelled = true;
            c->logEvent("login cancelled");
        } else {
            // Any outcome other than "success" and "cancel" ends here. Like a cancel, it leaves
            // loggedIn_ alone, so a session that was already open stays open.
            r.Error = c->loginError;
            c->logEvent("login error " + r.Error);
        }
        if (cb) cb(r);
    });
}

// Both tests match the start of the query, so "me?fields=name,email" gets the name answer too. The
// picture query needs its leading slash, the name query has none. An empty result tells API that
// the query is unknown.
std::string FacebookClient::answerFor(const std::string& query) const {
    if (query.rfind("me?fields=name", 0) == 0)
        return !nameAnswer.empty() ? nameAnswer : nlohmann::json{{"name", accountName}, {"id", "10001"}}.dump();
    if (query.find("/me/picture") == 0) {
        if (!pictureAnswer.empty()) return pictureAnswer;
        return nlohmann::json{{"data",
                               {{"url", events.server + "/facebook/picture.png"},
                                {"width", 128},
                                {"height", 128},
                                {"is_silhouette", false}}}}
            .dump();
    }
    return "";
}

void FacebookClient::API(const std::string& query, HttpMethod, std::function<void(const IGraphResult&)> callback) {
    FacebookClient* c = Instance;
    if (!c) return;
    c->logEvent("graph " + query);
    c->later([c, query, cb = std::move(callback)] {
        IGraphResult r;
        // An unset loggedIn_ counts as logged out; the session file is read by IsLoggedIn, not
        // here. This test comes first, so without a session pictureError is not reported.
        if (!c->loggedIn_.value_or(false)) {
            r.Error = "An active access token must be used to query information about the current user.";
        } else if (query.find("/me/picture") == 0 && !c->pictureError.empty()) {
            r.Error = c->pictureError;
        } else {
            r.RawResult = c->answerFor(query);
            if (r.RawResult.empty()) r.Error = "Unknown path components: " + query;
        }
        c->logEvent("graph answer " + query + (r.Error.empty() ? "" : " error " + r.Error));
        if (cb) cb(r);
    });
}

void FacebookClient::ShareLink(const std::string& contentURL, const std::string&, const std::string&,
                               const std::string&, std::function<void(const IShareResult&)> callback) {
    FacebookClient* c = Instance;
    if (!c) return;
    // The mode only shows up in this log line, taken at the time of the request; it does not
    // affect the outcome.
    c->logEvent("share " + contentURL + " (" + modeName(c->shareMode_) + ")");
    c->later([c, cb = std::move(callback)] {
        IShareResult r;
        if (c->shareOutcome == "success") {
            r.RawResult = R"({"postId":"10001_1"})";
            c->logEvent("share success");
        } else if (c->shareOutcome == "cancelled") {
            r.Cancelled = true;
            c->logEvent("share cancelled");
        } else {
            r.Error = c->shareError;
            c->logEvent("share error " + r.Error);
        }
        if (cb) cb(r);
    });
}

void FacebookClient::SetShareDialogMode(ShareDialogMode mode) {
    if (!Instance) return;
    Instance->shareMode_ = mode;
    Instance->logEvent(std::string("share dialog mode ") + modeName(mode));
}

ShareDialogMode FacebookClient::GetShareDialogMode() {
    return Instance ? Instance->shareMode_ : ShareDialogMode::AUTOMATIC;
}

void FacebookClient::LogOut() {
    FacebookClient* c = Instance;
    if (!c) return;
    c->logEvent("logout");
    // Set to false rather than cleared, so readSession does not look at the file again in this
    // run. Removing the file makes the next run start logged out, and the error_code overload
    // keeps a failed removal from throwing.
    c->loggedIn_ = false;
    std::error_code ec;
    std::filesystem::remove(c->sessionPath(), ec);
}

void FacebookClient::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                 const nlohmann::json& parameters) {
    FacebookClient* c = Instance;
    if (!c) return;
    if (!c->initialized_) {
        c->logEvent("event " + logEvent + " refused: not initialised");
        return;
    }
    // Null or other non-object parameters become {}, so the record and the log text both hold an
    // object. An event "level_up" without value or parameters gives the text "event level_up {}".
    const nlohmann::json params = parameters.is_object() ? parameters : nlohmann::json::object();
    nlohmann::json e = {{"kind", "app event"}, {"name", logEvent}, {"params", params}};
    std::string text = "event " + logEvent;
    if (valueToSum) {
        e["value"] = *valueToSum;
        text += " " + platform::analytics::numberText(*valueToSum);
    }
    c->uplink_.raise(std::move(e), text + " " + params.dump());
}

void FacebookClient::Update() {
    // The base class moves the waiting answers on; without this call no login, graph or share
    // callback would come.
    SocialClient::Update();
    uplink_.update(eng::Time::unscaledDeltaTime, events);
}

void FacebookClient::Reflect(eng::ClassBuilder<FacebookClient>& c) {
    c.field("latency", &FacebookClient::latency);
    c.field("threaded", &FacebookClient::threaded);
    c.field("loginOutcome", &FacebookClient::loginOutcome);
    c.field("loginError", &FacebookClient::loginError);
    c.field("accountName", &FacebookClient::accountName);
    c.field("nameAnswer", &FacebookClient::nameAnswer);
    c.field("pictureAnswer", &FacebookClient::pictureAnswer);
    c.field("pictureError", &FacebookClient::pictureError);
    c.field("shareOutcome", &FacebookClient::shareOutcome);
    c.field("shareError", &FacebookClient::shareError);
    // The delivery settings sit inside events, so they are exposed through accessors instead of
    // member pointers.
    c.property<std::string>(
        "server", [](const FacebookClient& f) { return f.events.server; },
        [](FacebookClient& f, std::string v) { f.events.server = std::move(v); });
    c.property<int>(
        "batchSize", [](const FacebookClient& f) { return f.events.batchSize; },
        [](FacebookClient& f, int v) { f.events.batchSize = v; });
    c.property<float>(
        "retrySeconds", [](const FacebookClient& f) { return f.events.retrySeconds; },
        [](FacebookClient& f, float v) { f.events.retrySeconds = v; });
    c.property<float>(
        "timeOut", [](const FacebookClient& f) { return f.events.timeOut; },
        [](FacebookClient& f, float v) { f.events.timeOut = v; });
    // The empty setters here and below make these properties read-only: a write is accepted and
    // ignored. Reading isLoggedIn may load the session file.
    c.property<bool>(
        "isInitialized", [](const FacebookClient&) { return IsInitialized(); }, [](FacebookClient&, bool) {});
    c.property<bool>(
        "isLoggedIn", [](const FacebookClient&) { return IsLoggedIn(); }, [](FacebookClient&, bool) {});
    c.property<int>(
        "queued",
        [](const FacebookClient& f) { return static_cast<int>(const_cast<FacebookClient&>(f).uplink_.queue().size()); },
        [](FacebookClient&, int) {});
}

}  // namespace platform::social
