// The native component's stand-in: calls logged as "native: METHOD(args)", toasts for two
// seconds, dialogs answered by buttons, keys or a message, sharing and installed apps, the
// processor family, notifications in the data folder and the exit page.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "platform/native/AndroidJavaClass.h"
#include "platform/native/AndroidJavaObject.h"
#include "platform/native/NativeFunctionalities.h"
#include "support/EngineFixture.h"

using platform::AndroidJavaObject;
using platform::NativeFunctionalities;

namespace {

// The receiver of the native answers, as "PluginManager" is in the game.
class Receiver : public eng::Component {
public:
    // Answers in order of arrival, each as the method's name, a space and its argument, so one
    // comparison checks which callbacks came, with what and in which order.
    std::vector<std::string> got;
    void AlertCallback(std::string s) { got.push_back("AlertCallback " + s); }
    void PromoCallback(std::string s) { got.push_back("PromoCallback " + s); }
    void WebViewCallback(std::string s) { got.push_back("WebViewCallback " + s); }
    void OnShareAppNotFound(std::string s) { got.push_back("OnShareAppNotFound " + s); }
    // SendMessage finds methods by name, so a callback left out here would never be recorded.
    static void Reflect(eng::ClassBuilder<Receiver>& c) {
        c.method("AlertCallback", &Receiver::AlertCallback);
        c.method("PromoCallback", &Receiver::PromoCallback);
        c.method("WebViewCallback", &Receiver::WebViewCallback);
        c.method("OnShareAppNotFound", &Receiver::OnShareAppNotFound);
    }
};

class NativeStandInTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::registerComponent<Receiver>("Receiver");
        // Taken before the activity is created, so that its "new ..." line and the Initilize call
        // are part of calls().
        firstLine = eng::Log::lineCount() + 1;
        eng::GameObject* o = world().createObject("PluginManager");
        // Receiver and native component share one object, so a message sent to that object reaches
        // both.
        receiver = o->AddComponent<Receiver>();
        native = o->AddComponent<NativeFunctionalities>();
        // Must come after the component is added: without one, create returns null.
        activity = AndroidJavaObject::create(NativeFunctionalities::ClassName);
        ASSERT_TRUE(activity);
        // Tells the native side the name of the object its answers go to.
        activity->Call("Initilize", "PluginManager");
    }
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        // Keeps the lines that start with "native: " and cuts off those 8 characters, leaving the
        // method and its arguments.
        for (const auto& l : eng::Log::since(firstLine))
            if (l.text.rfind("native: ", 0) == 0) out.push_back(l.text.substr(8));
        return out;
    }
    eng::GameObject* overlay(const std::string& path) const { return world().findPath("NativeOverlay/" + path); }
    // Const, because the const helper overlay() goes through it.
    eng::World& world() const { return eng::World::current(); }
    // The centre of an overlay button, where a player would click.
    glm::vec2 buttonCentre(const std::string& path) const {
        // A missing button gives (-1, -1), which no button on screen has as its centre; tests
        // check for x >= 0 before they click.
        eng::GameObject* b = overlay(path);
        return b ? b->GetComponent<eng::GUITexture>()->screenRect().centre() : glm::vec2(-1);
    }

    size_t firstLine = 1;
    Receiver* receiver = nullptr;
    NativeFunctionalities* native = nullptr;
    std::shared_ptr<AndroidJavaObject> activity;
};

TEST_F(NativeStandInTest, CallsAreLoggedAsMethodAndArguments) {
    activity->Call("showMessage", "Hello, dino");
    // The braces fix the width of each number, 32 bits here and 64 for the delay of
    // SetNotification below; the log prints both as plain digits.
    activity->Call("hideIcon", int32_t{5}, int32_t{10});
    activity->Call("SetNotification", int32_t{4}, int64_t{60000}, "Title", "Text", "big", "small", "com.x",
                   "channel_id");
    activity->Call("showAlertDialog", "Dino Smash", "Sure?", "Yes", "No", true);
    activity->Call("dismissLoading");
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "new com.nimbrel.nativefunctionalities.MainActivity()",
                           "Initilize(PluginManager)",
                           "showMessage(Hello, dino)",
                           "hideIcon(5, 10)",
                           "SetNotification(4, 60000, Title, Text, big, small, com.x, channel_id)",
                           "showAlertDialog(Dino Smash, Sure?, Yes, No, true)",
                           "dismissLoading()",
                       }));
}

TEST_F(NativeStandInTest, WithoutTheComponentTheClassDoesNotExist) {
    // Removed at once and not at the end of the frame, so the next line already finds no
    // component. The receiver goes with it, and the fixture's pointers to both must not be used
    // afterwards.
    world().destroyImmediate(native->gameObject());
    EXPECT_FALSE(AndroidJavaObject::create(NativeFunctionalities::ClassName));
    activity->Call("showMessage", "after the activity went away");  // harmless
}

// The second toast waits its turn, and its two seconds start when the first one leaves.
TEST_F(NativeStandInTest, ToastsStayTwoSecondsOneAfterAnother) {
    activity->Call("showMessage", "first");
    activity->Call("showMessage", "second");
    EXPECT_EQ(native->currentToast(), "first");
    ASSERT_TRUE(overlay("Toast"));
    EXPECT_EQ(overlay("Toast/Text")->GetComponent<eng::GUIText>()->text, "first");
    // Seven steps of 0.25 s make 1.75 s and the next makes exactly 2 s; quarters add up without
    // rounding error, so the limit is hit on the eighth step.
    step(7, 0.25f);
    EXPECT_EQ(native->currentToast(), "first") << "1.75 s";
    step(1, 0.25f);
    EXPECT_EQ(native->currentToast(), "second") << "2 s";
    EXPECT_EQ(overlay("Toast/Text")->GetComponent<eng::GUIText>()->text, "second");
    step(8, 0.25f);
    EXPECT_EQ(native->currentToast(), "");
    // The text is gone at once, but the overlay object may need one more frame to leave the world.
    step();
    EXPECT_FALSE(overlay("Toast"));
}

TEST_F(NativeStandInTest, TheLoadingIndicatorComesAndGoes) {
    activity->Call("showLoading", "Loading", "Wait");
    EXPECT_TRUE(native->loadingShown());
    EXPECT_EQ(overlay("Loading/Title")->GetComponent<eng::GUIText>()->text, "Loading");
    activity->Call("dismissLoading");
    // A second dismiss with nothing showing must do no harm.
    activity->Call("dismissLoading");
    EXPECT_FALSE(native->loadingShown());
}

TEST_F(NativeStandInTest, DialogAnswersArriveAsMessagesInTheNextFrame) {
    struct Case {
        bool textField;
        const char* typed;
        bool yes;
        std::vector<std::string> answers;
    };
    // With a text field, yes sends the typed text first and the button's answer after it; no sends
    // the button's answer alone and the text is dropped.
    const Case cases[] = {
        {false, "", true, {"AlertCallback yes"}},
        {false, "", false, {"AlertCallback no"}},
        {true, "dino42", true, {"PromoCallback dino42", "AlertCallback yes"}},
        {true, "dino42", false, {"AlertCallback no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.textField ? "with field, " : "") + (c.yes ? "yes" : "no"));
        receiver->got.clear();
        activity->Call("showAlertDialog", "Dino Smash", "Question", "OK", "Cancel", c.textField);
        ASSERT_TRUE(native->dialogShown());
        native->typeInField(c.typed);
        // The dialog closes immediately while its answer waits for the next frame, so game code is
        // not called back from inside the press.
        native->pressDialogButton(c.yes);
        EXPECT_FALSE(native->dialogShown());
        EXPECT_TRUE(receiver->got.empty());
        step();
        EXPECT_EQ(receiver->got, c.answers);
    }
}

TEST_F(NativeStandInTest, APlayerClicksAndTypesAnswers) {
    activity->Call("showAlertDialog", "Dino Smash", "Enter PromoCode", "Apply", "Cancel", true);
    step();
    // The Backspace takes the first X away: TRX becomes TR, and E, X and 1 then make TREX1. Each
    // key goes down and up in frames of its own; the test of keys within one frame comes later.
    for (const char* k : {"T", "R", "X", "Backspace", "E", "X", "1"}) {
        eng::Input::queueKey(k, true);
        step();
        eng::Input::queueKey(k, false);
        step();
    }
    const glm::vec2 apply = buttonCentre("Dialog/Button Apply");
    // Fails here if the button was not found, instead of clicking at (-1, -1).
    ASSERT_GE(apply.x, 0);
    eng::Input::queuePointer(apply, true);
    step();
    eng::Input::queuePointer(apply, false);
    step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"PromoCallback TREX1", "AlertCallback yes"}));

    // A press outside the buttons answers nothing.
    receiver->got.clear();
    activity->Call("showAlertDialog", "Dino Smash", "Exit?", "Yes", "No", false);
    // A point near the corner of the screen, away from the dialog's buttons; the dialog must stay
    // open and can still be answered.
    eng::Input::queuePointer({5, 5}, true);
    step();
    eng::Input::queuePointer({5, 5}, false);
    step();
    EXPECT_TRUE(native->dialogShown());
    const glm::vec2 no = buttonCentre("Dialog/Button No");
    eng::Input::queuePointer(no, true);
    step();
    eng::Input::queuePointer(no, false);
    step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"AlertCallback no"}));
}

// A quick typist, or a slow machine, puts several keys into one frame: they are typed in the
// order they went down, a key pressed twice counts twice, and a Backspace takes what came
// before it.
TEST_F(NativeStandInTest, KeysTypedWithinOneFrameKeepTheirOrder) {
    struct Typing {
        std::vector<const char*> keys;
        const char* text;
    };
    // Each row would come out differently if keys were read in a fixed order or once per frame:
    // sorted digits would give 019 for 910, and a repeated O would be lost. In the third row the
    // text goes Z, ZA, Z, ZB.
    const Typing cases[] = {
        {{"T", "R", "E", "X"}, "TREX"},
        {{"D", "I", "N", "O", "O"}, "DINOO"},
        {{"Z", "A", "Backspace", "B"}, "ZB"},
        {{"9", "1", "0"}, "910"},
    };
    for (const Typing& c : cases) {
        receiver->got.clear();
        activity->Call("showAlertDialog", "Dino Smash", "Enter PromoCode", "Apply", "Cancel", true);
        step();
        for (const char* k : c.keys) {
            // Down and up are both queued before a single step, so the key is no longer held when
            // the frame ends and only the queued events tell that it was pressed.
            eng::Input::queueKey(k, true);
            eng::Input::queueKey(k, false);
        }
        step();
        // Return answers as the yes button does. It is sent in a later frame, after the text has
        // been taken in.
        eng::Input::queueKey("Return", true);
        step();
        eng::Input::queueKey("Return", false);
        step();
        EXPECT_EQ(receiver->got,
                  (std::vector<std::string>{std::string("PromoCallback ") + c.text, "AlertCallback yes"}))
            << c.text;
    }
}

TEST_F(NativeStandInTest, AnAnswerSentToTheReceiverClosesTheDialog) {
    // As the automation command "native" answers: straight to the receiver object.
    activity->Call("showAlertDialog", "Dino Smash", "Exit?", "Yes", "No", false);
    // The message reaches Receiver, which records it at once, and the native component, which
    // closes its dialog on hearing the answer.
    native->gameObject()->SendMessage("AlertCallback", "no");
    EXPECT_FALSE(native->dialogShown());
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"AlertCallback no"}));
    // Two frames give a queued second answer time to turn up; the count must stay at one.
    step(2);
    EXPECT_EQ(receiver->got.size(), 1u) << "nothing more from the closed dialog";
}

TEST_F(NativeStandInTest, SharingAndInstalledApps) {
    // Stands for the phone's installed packages: isAppInstalled and nativeShare both answer from
    // this list.
    native->installedApps = {"com.whatsapp"};
    EXPECT_TRUE(activity->Call<bool>("isAppInstalled", "com.whatsapp"));
    EXPECT_FALSE(activity->Call<bool>("isAppInstalled", "com.facebook.katana"));
    activity->Call("nativeShare", "com.whatsapp", "come and smash");
    // This package is not on the list, so it is the one share that is answered, and the answer
    // comes in the next frame.
    activity->Call("nativeShare", "com.facebook.katana", "come and smash");
    activity->Call("nativeIntentShare", "https://play.google.com/store/apps/details?id=com.nimbrel.dinosmash");
    EXPECT_TRUE(receiver->got.empty());
    step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"OnShareAppNotFound com.facebook.katana"}));
}

TEST_F(NativeStandInTest, TheProcessorFamilyComesFromTheSettingOrTheMachine) {
    const platform::AndroidJavaClass system("java.lang.System");
    // A value set here is returned in place of the real machine's architecture.
    native->osArch = "armv7l";
    EXPECT_EQ(system.CallStatic<std::string>("getProperty", "os.arch"), "armv7l");
    native->osArch = "";
    EXPECT_EQ(system.CallStatic<std::string>("getProperty", "os.arch"), eng::Application::architecture());
    // A property or a class that is not supported gives a result that tests false; it does not
    // throw.
    EXPECT_FALSE(system.CallStatic<std::string>("getProperty", "user.home"));
    EXPECT_FALSE(platform::AndroidJavaClass("java.lang.Runtime").CallStatic<std::string>("getProperty", "os.arch"));
}

TEST_F(NativeStandInTest, NotificationsAreKeptInTheDataFolder) {
    activity->Call("createNotificationChannel", "channel name", "channel_description", "channel_id");
    // The same id again must not add a second channel.
    activity->Call("createNotificationChannel", "channel name", "channel_description", "channel_id");
    // The delays are in milliseconds: this one is an hour away and gets cancelled, number 2 is due
    // at once, and number 3 is an hour away and left alone. One should therefore end as delivered
    // and one as pending.
    activity->Call("SetNotification", int32_t{1}, int64_t{3600000}, "Dino Smash", "Later", "l", "s",
                   "com.nimbrel.dinosmash", "channel_id");
    activity->Call("SetNotification", int32_t{2}, int64_t{0}, "Dino Smash", "Now", "l", "s", "com.nimbrel.dinosmash",
                   "channel_id");
    activity->Call("SetNotification", int32_t{3}, int64_t{3600000}, "Dino Smash", "Kept", "l", "s",
                   "com.nimbrel.dinosmash", "channel_id");
    activity->Call("CancelNotification", int32_t{1});
    // Cancelling an id that was never set must leave the others untouched.
    activity->Call("CancelNotification", int32_t{99});
    step(70);  // a little over a second: due notifications are shown
    // Read from the disk and not from the component, as the file is what a later run would have to
    // go by.
    std::ifstream in(eng::Application::persistentDataPath() + "/native_notifications.json");
    const auto store = nlohmann::json::parse(in);
    ASSERT_EQ(store["channels"].size(), 1u);
    EXPECT_EQ(store["channels"][0]["id"], "channel_id");
    ASSERT_EQ(store["pending"].size(), 1u);
    EXPECT_EQ(store["pending"][0]["id"], 3);
    EXPECT_EQ(store["pending"][0]["message"], "Kept");
    ASSERT_EQ(store["delivered"].size(), 1u);
    EXPECT_EQ(store["delivered"][0]["message"], "Now");
}

// Serves the exit page on the loopback address from a thread of its own, so the component's real
// network path is used without leaving the machine. It must be destroyed before the fixture is
// torn down, which holds when it is a local of the test.
class PageServer {
public:
    PageServer() {
        // The page has one link that names a package and two that name an action. The spaces
        // around "Stay" are there on purpose: the button is later looked up without them.
        server_.Get("/exit.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>Leaving?</title></head><body><a data-package=\"com.nimbrel.pterodash\">Ptero "
                "Dash</a><a data-action=\"close\">Exit</a><a data-action=\"no\"> Stay </a></body></html>",
                "text/html");
        });
        // The system picks a free port, so tests running side by side do not clash; url() needs
        // the number, so binding comes before the thread starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about five seconds for the server to run, so the first request is not made
        // too early.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PageServer() {
        // The order matters: the engine's requests end first, then the server is told to stop, and
        // only then can its thread be joined. Joining before stop() would wait forever, as the
        // listening call would not return.
        eng::Net::shutdown();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& p) const { return "http://127.0.0.1:" + std::to_string(port_) + p; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NativeStandInTest, TheExitPageLoadsHiddenAndOffersItsActions) {
    PageServer page;
    // With a URL the call only loads the page in the background; the call without arguments
    // further down puts it on screen.
    activity->Call("showWebView", page.url("/exit.html"), "PluginManager");
    // Each round handles network answers, runs a frame and sleeps 1 ms, because the reply arrives
    // in real time and not in simulated time. The limit keeps a failed load from hanging the test.
    for (int i = 0; i < 5000 && !native->pageLoaded(); ++i) {
        eng::Net::poll();
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(native->pageLoaded());
    EXPECT_FALSE(native->pageShown());
    EXPECT_FALSE(overlay("WebView"));
    activity->Call("showWebView");
    ASSERT_TRUE(overlay("WebView"));
    EXPECT_EQ(overlay("WebView/Title")->GetComponent<eng::GUIText>()->text, "Leaving?");
    EXPECT_TRUE(overlay("WebView/Button Ptero Dash"));
    EXPECT_TRUE(overlay("WebView/Button Exit"));
    const glm::vec2 stay = buttonCentre("WebView/Button Stay");
    ASSERT_GE(stay.x, 0);
    eng::Input::queuePointer(stay, true);
    step();
    eng::Input::queuePointer(stay, false);
    step();
    // A package link answers with the package name. The page has stayed open after "Stay", so it
    // takes this second answer too; only hideWebView closes it.
    native->pressPageAction("com.nimbrel.pterodash");
    step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"WebViewCallback no", "WebViewCallback com.nimbrel.pterodash"}));
    activity->Call("hideWebView");
    EXPECT_FALSE(native->pageShown());
}

TEST_F(NativeStandInTest, AnExitPageThatCannotLoadStillOffersCloseNoAndRate) {
    // Counts on nothing listening at port 1 of this machine, so the load fails without needing an
    // outside network.
    activity->Call("showWebView", "http://127.0.0.1:1/exit.html", "PluginManager");
    for (int i = 0; i < 5000 && !native->pageShown(); ++i) {
        eng::Net::poll();
        step();
        // Asks for the page only when no request is in flight, that is once the load has failed,
        // and asks again each round until it is shown.
        if (eng::Net::requestsInFlight() == 0) activity->Call("showWebView");
    }
    ASSERT_TRUE(native->pageShown());
    // Two frames for the fallback page to build its buttons.
    step(2);
    EXPECT_TRUE(overlay("WebView/Button Close"));
    EXPECT_TRUE(overlay("WebView/Button No"));
    EXPECT_TRUE(overlay("WebView/Button Rate it"));
}

}  // namespace
