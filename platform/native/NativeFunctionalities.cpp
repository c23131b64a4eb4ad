/*
 * Acts as a phone's native activity: calls arrive by method name through a handle made by
 * JavaClassRegistry, change the state held here and draw on the overlay. Replies to the game are
 * queued, and the next Update sends them as messages to the receiver object. Update then moves on
 * the toasts, the page request and the player's input, and about once a second checks the
 * notification file. Awake makes the class findable; OnDestroy removes it and lifts the pause
 * holds.
 */
#include "platform/native/NativeFunctionalities.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "platform/native/DesktopNotifier.h"
#include "platform/native/JavaClassRegistry.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// The handle the bridge holds: it outlives nothing, and calls made after the component is
// gone do nothing, as calls on a finished activity would.
class ActivityHandle : public JavaInstance {
public:
    explicit ActivityHandle(NativeFunctionalities* target) : target_(target) {}
    JavaValue call(const std::string& method, const JavaArgs& args) override {
        NativeFunctionalities* t = target_.get();
        return t ? t->call(method, args) : JavaValue{};
    }

private:
    // Handles are shared objects, so one can still be held when the component is destroyed; the
    // Ref then reads as null, where a raw pointer would dangle.
    eng::Ref<NativeFunctionalities> target_;
};

// These three readers accept any argument list: one that is missing or of another type counts as
// an empty string, false or zero.
std::string str(const JavaArgs& a, size_t i) {
    return i < a.size() && std::holds_alternative<std::string>(a[i]) ? std::get<std::string>(a[i]) : std::string();
}
bool flag(const JavaArgs& a, size_t i) {
    return i < a.size() && std::holds_alternative<bool>(a[i]) && std::get<bool>(a[i]);
}
int64_t number(const JavaArgs& a, size_t i) {
    if (i >= a.size()) return 0;
    if (auto* v = std::get_if<int32_t>(&a[i])) return *v;
    if (auto* v = std::get_if<int64_t>(&a[i])) return *v;
    return 0;
}

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The text between the end of the tag that holds `pos` and the next tag.
std::string labelAfter(const std::string& html, size_t pos) {
    const size_t gt = html.find('>', pos);
    if (gt == std::string::npos) return "";
    const size_t lt = html.find('<', gt);
    // With the closing bracket of the tag at 2 and the next opening one at 8, this takes 8 - 2 - 1
    // = 5 characters from 3; " Yes " is then trimmed to "Yes".
    std::string s = html.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

void NativeFunctionalities::Awake() {
    Singleton::Awake();
    // Both closures capture this, so they must not outlive the component; OnDestroy removes the
    // two names.
    JavaClassRegistry::install(ClassName, [this] { return std::make_shared<ActivityHandle>(this); });
    JavaClassRegistry::installStatic("java.lang.System",
                                     [this](const std::string& method, const JavaArgs& args) -> JavaValue {
                                         if (method == "getProperty" && str(args, 0) == "os.arch")
                                             return osArch.empty() ? eng::Application::architecture() : osArch;
                                         return std::monostate{};
                                     });
}

void NativeFunctionalities::OnDestroy() {
    // The pause holds belong to the application, so the state is cleared first and holdGame then
    // lifts them; otherwise the game would stay paused with no dialog to close.
    if (dialog_ || pageShown_) {
        dialog_.reset();
        pageShown_ = false;
        holdGame();
    }
    JavaClassRegistry::remove(ClassName);
    JavaClassRegistry::remove("java.lang.System");
    Singleton::OnDestroy();
}

JavaValue NativeFunctionalities::call(const std::string& m, const JavaArgs& a) {
    if (m == "Initilize") {
        receiver_ = str(a, 0);
    } else if (m == "createNotificationChannel") {
        addChannel(str(a, 0), str(a, 1), str(a, 2));
    } else if (m == "isAppInstalled") {
        const std::string pkg = str(a, 0);
        for (const std::string& p : installedApps)
            if (p == pkg) return true;
        return false;
    } else if (m == "showMessage") {
        if (toasts_.size() < 20) toasts_.push_back(str(a, 0));  // a phone drops a flood of toasts too
        // A size of 1 after the push means the queue was empty, so this toast shows now; later
        // ones wait behind it for updateToasts.
        if (toasts_.size() == 1) {
            toastShownFor_ = 0;
            overlay_.showToast(toasts_.front());
        }
    } else if (m == "showLoading") {
        loading_ = true;
        overlay_.showLoading(str(a, 0), str(a, 1));
    } else if (m == "dismissLoading") {
        loading_ = false;
        overlay_.hideLoading();
    } else if (m == "nativeShare") {
        const std::string pkg = str(a, 0);
        bool installed = false;
        for (const std::string& p : installedApps) installed = installed || p == pkg;
        if (!installed) answer("OnShareAppNotFound", pkg);
    } else if (m == "nativeIntentShare") {
        // The system chooser opens over the game and comes back with nothing to report.
    } else if (m == "showWebView" && a.size() == 2) {
        // Two arguments only start the loading; any other count shows the page, in the branch
        // below. If it is shown before the request ends, updatePage draws it again.
        pageAddress_ = str(a, 0);
        receiver_ = str(a, 1);
        pageLoaded_ = false;
        pageWaited_ = 0;
        pageRequest_ =
            pageAddress_.empty() ? nullptr : eng::WebRequest::get(pageAddress_, eng::WebRequestOptions{0, 1 << 20});
    } else if (m == "showWebView") {
        pageShown_ = true;
        showPage();
        holdGame();
    } else if (m == "hideWebView") {
        pageShown_ = false;
        overlay_.hidePage();
        holdGame();
    } else if (m == "showAlertDialog") {
        // The arguments are title, message, yes label, no label and the text-field flag; without
        // the flag there is no field.
        showDialog(Dialog{str(a, 0), str(a, 1), str(a, 2), str(a, 3), flag(a, 4), ""});
    } else if (m == "hideIcon") {
        iconHidden_ = true;
    } else if (m == "unHideIcon") {
        iconHidden_ = false;
    } else if (m == "SetNotification") {
        saveNotification(static_cast<int32_t>(number(a, 0)), number(a, 1), a);
    } else if (m == "CancelNotification") {
        cancelNotification(static_cast<int32_t>(number(a, 0)));
    } else {
        eng::Log::warning("native: no method " + m + " on " + ClassName);
    }
    return std::monostate{};
}

void NativeFunctionalities::answer(const std::string& method, const std::string& payload) {
    outbox_.emplace_back(method, payload);
}

void NativeFunctionalities::deliverAnswers() {
    if (outbox_.empty()) return;
    // The queue is emptied before sending, so an answer that a handler causes waits for the next
    // frame and cannot grow the vector being walked.
    auto out = std::move(outbox_);
    outbox_.clear();
    eng::GameObject* target = eng::World::current().find(receiver_);
    for (const auto& [method, payload] : out) {
        eng::Log::info("native answer: " + receiver_ + "." + method + "(" + payload + ")");
        if (target) target->SendMessage(method, payload);
    }
}

// Answers go first, so a button pressed in handlePlayerInput is answered in the next frame.
// followScreen runs before the input, so clicks are tested against buttons laid out for the
// present window size.
void NativeFunctionalities::Update() {
    deliverAnswers();
    updateToasts();
    updatePage();
    overlay_.followScreen();
    handlePlayerInput();
    notificationCheck_ += eng::Time::unscaledDeltaTime;
    if (notificationCheck_ >= 1) {
        notificationCheck_ = 0;
        fireDueNotifications();
    }
}

void NativeFunctionalities::updateToasts() {
    if (toasts_.empty()) return;
    toastShownFor_ += eng::Time::realDeltaTime;
    // Each toast counts from 0 and so gets its full time: with toastSeconds 2 and frames of 0.5 s,
    // the fourth update reaches 2.0 and moves on.
    if (toastShownFor_ < toastSeconds) return;
    toasts_.pop_front();
    toastShownFor_ = 0;
    if (toasts_.empty())
        overlay_.hideToast();
    else
        overlay_.showToast(toasts_.front());
}

void NativeFunctionalities::updatePage() {
    if (!pageRequest_) return;
    if (!pageRequest_->isDone()) {
        // Real time, since the exit page pauses the game. Past pageTimeOut the request is aborted
        // and goes on to the result check below.
        pageWaited_ += eng::Time::realDeltaTime;
        if (pageWaited_ <= pageTimeOut) return;
        pageRequest_->abort();
    }
    if (pageRequest_->isError()) {
        eng::Log::warning("native: exit page " + pageAddress_ + " did not load: " + pageRequest_->error());
        // Empty text makes parsePage fall back on its default buttons, so the player still has
        // something to press.
        parsePage("");
    } else {
        parsePage(pageRequest_->text());
        pageLoaded_ = true;
    }
    pageRequest_.reset();
    if (pageShown_) showPage();
}

void NativeFunctionalities::parsePage(const std::string& html) {
    pageTitle_.clear();
    pageActions_.clear();
    if (size_t t = html.find("<title>"); t != std::string::npos) pageTitle_ = labelAfter(html, t);
    // All data-action elements come before the data-package ones, whatever their order in the
    // page. An element with data-action "close" and the text Leave gives the label Leave and the
    // action close; without text the value is the label too, and an empty value gives no button.
    for (const char* attribute : {"data-action=\"", "data-package=\""}) {
        const size_t len = std::char_traits<char>::length(attribute);
        for (size_t p = html.find(attribute); p != std::string::npos; p = html.find(attribute, p + 1)) {
            const size_t end = html.find('"', p + len);
            if (end == std::string::npos) break;
            const std::string value = html.substr(p + len, end - p - len);
            std::string label = labelAfter(html, end);
            if (!value.empty()) pageActions_.push_back({label.empty() ? value : label, value});
        }
    }
    if (pageActions_.empty()) pageActions_ = {{"Close", "close"}, {"No", "no"}, {"Rate it", "rateit"}};
    if (pageTitle_.empty()) pageTitle_ = pageAddress_;
}

void NativeFunctionalities::showPage() {
    if (!pageShown_) return;
    std::vector<NativeOverlay::Button> buttons;
    for (const PageAction& a : pageActions_) buttons.push_back({a.label, a.action});
    if (buttons.empty()) buttons = {{"Close", "close"}, {"No", "no"}, {"Rate it", "rateit"}};
    overlay_.showPage(pageLoaded_ ? pageTitle_ : "Loading " + pageAddress_, buttons);
}

// A dialog or the exit page is a window above the game: it takes every press of the frame,
// so nothing underneath is pressed through it. The Back key cancels a dialog (as the phone's
// Back does) and is left to the game's Back handling while the exit page shows.
void NativeFunctionalities::handlePlayerInput() {
    if (!dialog_ && !pageShown_) return;
    if (dialog_ && eng::Input::GetKeyDown("Escape")) {
        pressDialogButton(false);
        eng::Input::consumePresses();
        return;
    }
    if (dialog_ && dialog_->textField) {
        // The frame's keys as they went down: a quick typist puts several into one frame.
        std::string typed = dialog_->text;
        for (const std::string& key : eng::Input::keyPressesThisFrame()) {
            // Only one-character key names from A to Z and 0 to 9 count, so letters enter the
            // field as capitals.
            const bool letterOrDigit =
                key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'));
            if (letterOrDigit)
                typed += key;
            else if (key == "Backspace" && !typed.empty())
                typed.pop_back();
        }
        if (typed != dialog_->text) typeInField(typed);
        // Checked after the typed keys, so a letter pressed in the same frame as Return is still
        // part of the answer.
        if (eng::Input::GetKeyDown("Return")) {
            pressDialogButton(true);
            eng::Input::consumePresses();
            return;
        }
    }
    // Noted before the click, because pressDialogButton closes the dialog and the last line would
    // then leave Escape to the game.
    const bool dialog = dialog_.has_value();
    if (eng::Input::GetMouseButtonDown(0)) {
        if (const std::optional<std::string> hit = overlay_.buttonAt(eng::Input::mousePosition())) {
            if (dialog_)
                pressDialogButton(*hit == "yes");
            else
                pressPageAction(*hit);
        }
    }
    eng::Input::consumePresses(dialog ? "" : "Escape");
}

// Replaces an open dialog without answering it. The strings "no" and "yes" are what a click hands
// back to handlePlayerInput, whatever the labels say.
void NativeFunctionalities::showDialog(Dialog d) {
    dialog_ = std::move(d);
    overlay_.showDialog(dialog_->title, dialog_->message,
                        dialog_->textField ? std::optional<std::string>(dialog_->text) : std::nullopt,
                        {{dialog_->no, "no"}, {dialog_->yes, "yes"}});
    holdGame();
}

void NativeFunctionalities::closeDialog() {
    dialog_.reset();
    overlay_.hideDialog();
    holdGame();
}

// A level under a dialog or the exit page does not run on, as a game under a window of its
// own on a phone.
void NativeFunctionalities::holdGame() {
    // Each hold has its own name, so closing a dialog above the exit page still leaves the game
    // held by the page.
    eng::Application::setPauseHold("native dialog", dialog_.has_value());
    eng::Application::setPauseHold("native exit page", pageShown_);
}

void NativeFunctionalities::pressDialogButton(bool yes) {
    if (!dialog_) return;
    // The typed code is queued before the yes or no, and both before closeDialog, which discards
    // the text. A no sends AlertCallback alone.
    if (yes && dialog_->textField) answer("PromoCallback", dialog_->text);
    answer("AlertCallback", yes ? "yes" : "no");
    closeDialog();
}

// Takes the whole new text, not an addition; the dialog's copy is the one that gets answered.
void NativeFunctionalities::typeInField(const std::string& text) {
    if (!dialog_ || !dialog_->textField) return;
    dialog_->text = text;
    overlay_.setFieldText(text);
}

void NativeFunctionalities::pressPageAction(const std::string& action) {
    if (pageShown_) answer("WebViewCallback", action);
}

void NativeFunctionalities::AlertCallback(std::string) { closeDialog(); }
void NativeFunctionalities::PromoCallback(std::string) { closeDialog(); }

// ---------------------------------------------------------------- notifications

namespace {

std::string storePath(const std::string& file) { return eng::Application::persistentDataPath() + "/" + file; }

}  // namespace

void NativeFunctionalities::addChannel(const std::string& name, const std::string& description, const std::string& id) {
    const std::string path = storePath(notificationsFile);
    Json j = store_.read(path);
    // A channel already stored under this id keeps its first name and description. A missing list
    // loops zero times as JSON null, and push_back turns it into an array.
    for (const Json& c : j["channels"])
        if (c.value("id", "") == id) return;
    j["channels"].push_back(Json{{"id", id}, {"name", name}, {"description", description}});
    store_.write(path, j);
}

void NativeFunctionalities::saveNotification(int32_t id, int64_t delayMs, const JavaArgs& a) {
    const std::string path = storePath(notificationsFile);
    Json j = store_.read(path);
    Json kept = Json::array();
    // An entry with the same id is left out, so setting a notification again replaces it.
    for (const Json& n : j["pending"])
        if (n.value("id", -1) != id) kept.push_back(n);
    // The due time is absolute, so it holds across restarts: a delay of 60000 set at 1000000 is
    // stored as 1060000. A delay of zero is due at the next check.
    kept.push_back(Json{{"id", id},
                        {"fireAtMs", wallClockMs() + delayMs},
                        {"title", str(a, 2)},
                        {"message", str(a, 3)},
                        {"largeIcon", str(a, 4)},
                        {"smallIcon", str(a, 5)},
                        {"package", str(a, 6)},
                        {"channel", str(a, 7)}});
    j["pending"] = kept;
    store_.write(path, j);
}

void NativeFunctionalities::cancelNotification(int32_t id) {
    const std::string path = storePath(notificationsFile);
    if (!std::filesystem::exists(path)) return;
    Json j = store_.read(path);
    Json kept = Json::array();
    for (const Json& n : j["pending"])
        if (n.value("id", -1) != id) kept.push_back(n);
    if (kept.size() == j["pending"].size()) return;
    j["pending"] = kept;
    store_.write(path, j);
}

void NativeFunctionalities::fireDueNotifications() {
    const std::string path = storePath(notificationsFile);
    if (!std::filesystem::exists(path)) return;
    Json j = store_.read(path);
    const int64_t now = wallClockMs();
    Json kept = Json::array();
    bool fired = false;
    // Adding "delivered" inside the loop is possible because the library's default object is a
    // std::map, where an insertion does not move the pending list being walked.
    for (const Json& n : j["pending"]) {
        // Times that passed while the game was closed count as well, so several notifications can
        // show in one check.
        if (n.value("fireAtMs", int64_t{0}) <= now) {
            eng::Log::info("native: notification " + std::to_string(n.value("id", -1)) +
                           " shown: " + n.value("title", "") + ": " + n.value("message", ""));
            DesktopNotifier::show(n.value("title", ""), n.value("message", ""));
            j["delivered"].push_back(n);
            fired = true;
        } else {
            kept.push_back(n);
        }
    }
    if (!fired) return;
    j["pending"] = kept;
    store_.write(path, j);
}

void NativeFunctionalities::Reflect(eng::ClassBuilder<NativeFunctionalities>& c) {
    c.field("osArch", &NativeFunctionalities::osArch);
    c.field("installedApps", &NativeFunctionalities::installedApps);
    c.field("toastSeconds", &NativeFunctionalities::toastSeconds);
    c.field("pageTimeOut", &NativeFunctionalities::pageTimeOut);
    c.field("notificationsFile", &NativeFunctionalities::notificationsFile);
    // These properties are read-only: the setters ignore their value.
    c.property<std::string>(
        "currentToast", [](const NativeFunctionalities& n) { return n.currentToast(); },
        [](NativeFunctionalities&, std::string) {});
    c.property<std::string>(
        "dialogMessage", [](const NativeFunctionalities& n) { return n.dialogMessage(); },
        [](NativeFunctionalities&, std::string) {});
    c.property<bool>(
        "pageShown", [](const NativeFunctionalities& n) { return n.pageShown(); }, [](NativeFunctionalities&, bool) {});
    c.property<bool>(
        "loadingShown", [](const NativeFunctionalities& n) { return n.loadingShown(); },
        [](NativeFunctionalities&, bool) {});
    // The first two names must match the strings that pressDialogButton passes to answer, since
    // the messages are sent by name.
    c.method("AlertCallback", &NativeFunctionalities::AlertCallback);
    c.method("PromoCallback", &NativeFunctionalities::PromoCallback);
    c.method("PressDialogButton", &NativeFunctionalities::pressDialogButton);
    c.method("TypeInField", &NativeFunctionalities::typeInField);
    c.method("PressPageAction", &NativeFunctionalities::pressPageAction);
}

}  // namespace platform
