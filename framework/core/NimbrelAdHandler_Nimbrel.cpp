/*
 * Keeps a promotion image on disk and tells the start-up when it may go on. The routine initialize
 * compares the stored package and date with the current ones, then either finishes through done or
 * starts DownLoadAd and waits as a time limit. The completion checks and renames the file on the
 * download's thread and queues the rest to MainThread, where completionStep stores the preferences
 * before calling done. Success, failure and time-out all meet in done, where done_ lets only the
 * first of them notify PluginManager.
 */
#include "framework/core/NimbrelAdHandler_Nimbrel.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Download.h"
#include "engine/net/Reachability.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ImageIO.h"
#include "framework/core/AdMediation.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/MainThread.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"

using eng::Log;
namespace fs = std::filesystem;
namespace chr = std::chrono;

namespace {

// The C fields are offset: tm_year counts from 1900 and tm_mon from 0, so 124, 1 and 29 become
// 2024-02-29.
chr::year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return chr::year_month_day{chr::year{tm.tm_year + 1900}, chr::month{static_cast<unsigned>(tm.tm_mon + 1)},
                               chr::day{static_cast<unsigned>(tm.tm_mday)}};
}

const CommonData* common() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->CommonData ? h->CommonData.get() : nullptr;
}

}  // namespace

// Returns a reference to the one stored function, so assigning to Today() changes the date source
// for every caller. Reading the date takes two pairs of parentheses: Today()().
std::function<chr::year_month_day()>& NimbrelAdHandler_Nimbrel::Today() {
    static std::function<chr::year_month_day()> today = localToday;
    return today;
}

std::string NimbrelAdHandler_Nimbrel::DateText(chr::year_month_day d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

// Accepts exactly what DateText writes and gives nullopt for anything else.
std::optional<chr::year_month_day> NimbrelAdHandler_Nimbrel::ParseDate(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    char rest = 0;
    // The trailing %c catches extra text, as a match there raises the count to 4. A missing or
    // different time part still gives 3, because literals are not counted; the comparison below
    // deals with that.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u 00:00:00%c", &y, &m, &d, &rest) != 3) return std::nullopt;
    const chr::year_month_day date{chr::year{y}, chr::month{m}, chr::day{d}};
    // ok() refuses dates such as 2023-02-30. Writing the date out again refuses "2024-3-9" and a
    // bare "2024-03-09", which both scan as three numbers.
    if (!date.ok() || DateText(date) != text) return std::nullopt;
    return date;
}

std::string NimbrelAdHandler_Nimbrel::ImagePath() { return eng::Application::persistentDataPath() + ImageFileName; }

bool NimbrelAdHandler_Nimbrel::ReadImage(const std::string& path, eng::Image& out, std::string* error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        if (error) *error = "no file";
        return false;
    }
    // Tested before reading, so an oversized file is never brought into memory. A file of exactly
    // 5242880 bytes still passes.
    if (size > kMaxImageBytes) {
        if (error) *error = "larger than 5 MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::ImageIO::decode(bytes, out, error);
}

// The download is cancelled before the handle is dropped. A completion that still arrives finds
// the component through a Ref, which it tests before use.
void NimbrelAdHandler_Nimbrel::OnDestroy() {
    if (download_) download_->cancel();
    download_.reset();
    Singleton::OnDestroy();
}

bool NimbrelAdHandler_Nimbrel::downloading() const { return download_ && !download_->isDone(); }

void NimbrelAdHandler_Nimbrel::done() {
    isIntialized = true;
    if (done_) return;
    // Set before the call out, so that a nested or later done() does not notify a second time.
    done_ = true;
    if (PluginManager::Instance) PluginManager::Instance->OnNimbrelAdLoaded();
}

eng::RoutineHandle NimbrelAdHandler_Nimbrel::Initialize() { return StartCoroutine(initialize()); }

eng::Routine NimbrelAdHandler_Nimbrel::initialize() {
    const CommonData* c = common();
    const std::string package = c ? c->MenuAd.NimbrelAd.PackageName : std::string();
    using eng::PlayerPrefs;
    // HasKey comes first, so a preference that was never stored is not read. Another package name,
    // or a missing date, leads to a new download.
    if (PlayerPrefs::HasKey(GameConstants_Nimbrel::PreviousAdPkg) &&
        PlayerPrefs::GetString(GameConstants_Nimbrel::PreviousAdPkg) == package &&
        PlayerPrefs::HasKey(GameConstants_Nimbrel::MENUAD_DOWNLOADED)) {
        const auto stored = ParseDate(PlayerPrefs::GetString(GameConstants_Nimbrel::MENUAD_DOWNLOADED));
        const auto today = Today()();
        // A stored date after today (the clock was set back) reads as no date at all.
        if (stored && chr::sys_days(*stored) <= chr::sys_days(today) &&
            (chr::sys_days(today) - chr::sys_days(*stored)).count() < 1) {
            done();
        } else {
            DownLoadAd();
        }
    } else {
        DownLoadAd();
    }
    co_await eng::NextFrame{};
    if (done_) co_return;
    // The start-up waits for the download, but not for ever.
    const float limit = AdMediation::Instance ? AdMediation::Instance->menuAdTimeOut : 8.0f;
    // Waits in real time, so a time scale of 0 does not hold up the start-up.
    co_await eng::WaitForSecondsRealtime{limit};
    if (done_) co_return;
    Log::warning("Menu ad download not finished in time; the game goes on");
    if (download_) download_->cancel();
    done();
}

void NimbrelAdHandler_Nimbrel::DownLoadAd() {
    const CommonData* c = common();
    if (eng::Reachability::current() == eng::NetworkReachability::NotReachable || !c) {
        // Every early return calls done(); otherwise the start-up would sit out the whole time
        // limit.
        done();
        return;
    }
    const bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
    const std::string& link = portrait ? c->MenuAd.NimbrelAd.Portrait_Link : c->MenuAd.NimbrelAd.Landscape_Link;
    if (link.empty()) {
        Log::warning("Menu ad has no image address");
        done();
        return;
    }
    eng::Ref<NimbrelAdHandler_Nimbrel> self(this);
    // Copied, so the name stored on completion is the one this download was started for, even if
    // the configuration changes meanwhile.
    const std::string package = c->MenuAd.NimbrelAd.PackageName;
    eng::DownloadOptions options;
    options.maxBytes = kMaxImageBytes;
    download_ = eng::Download::start(
        link, ImagePath() + ".download",
        [self, package](bool ok, const std::string& error) { OnAdDownLoadCompleted(self, package, ok, error); },
        options);
}

void NimbrelAdHandler_Nimbrel::OnAdDownLoadCompleted(eng::Ref<NimbrelAdHandler_Nimbrel> self,
                                                     const std::string& package, bool ok, const std::string& error) {
    const std::string path = ImagePath();
    const std::string fresh = path + ".download";
    std::string why = error;
    if (ok) {
        // Only a picture that decodes takes the place of the file an earlier download left.
        eng::Image image;
        std::error_code ec;
        if (ReadImage(fresh, image, &why)) {
            // The new file lies beside the old one and replaces it by a rename, so the image path
            // never holds a half-written picture.
            fs::rename(fresh, path, ec);
            if (ec) why = "could not store the image: " + ec.message();
        }
        // A failed ReadImage sets no flag here; it is told by the text in why, so each failure has
        // to supply a reason.
        ok = !ec && why.empty();
        if (!ok) fs::remove(fresh, ec);
    }
    if (!ok) {
        Log::warning("Menu ad download failed: " + why);
        // No preference is written on failure, so the stored date and package still describe the
        // last good download.
        MainThread::Call([self] {
            if (NimbrelAdHandler_Nimbrel* h = self.get()) h->done();
        });
        return;
    }
    MainThread::Call([self, package] {
        if (NimbrelAdHandler_Nimbrel* h = self.get()) h->completionStep(package);
    });
}

void NimbrelAdHandler_Nimbrel::completionStep(const std::string& package) {
    // The day of completion is stored, not that of the request: a download begun at 23:59 and
    // finished after midnight counts for the new day.
    eng::PlayerPrefs::SetString(GameConstants_Nimbrel::MENUAD_DOWNLOADED, DateText(Today()()));
    eng::PlayerPrefs::SetString(GameConstants_Nimbrel::PreviousAdPkg, package);
    done();
}

void NimbrelAdHandler_Nimbrel::Reflect(eng::ClassBuilder<NimbrelAdHandler_Nimbrel>& c) {
    c.field("isIntialized", &NimbrelAdHandler_Nimbrel::isIntialized);
    // Bound to the wrapper, which drops the routine handle that Initialize returns. PluginManager
    // starts the image step through this name.
    c.method("Initialize", &NimbrelAdHandler_Nimbrel::initializeMessage);
    c.method("DownLoadAd", &NimbrelAdHandler_Nimbrel::DownLoadAd);
    eng::Registry::instance().addReset([] { Today() = localToday; });
}
