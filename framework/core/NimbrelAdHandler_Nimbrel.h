// The self-promotion image step of the start-up: downloads the promoted game's picture to
// "<data folder>/nimbrel_ad.jpg" at most once per calendar day, or again when the promoted
// game changes, then lets the start-up go on (PluginManager.OnNimbrelAdLoaded), at the
// latest after AdMediation.menuAdTimeOut seconds. The image is fetched from the address as
// configured (https stays https). A download larger than 5 MB, or one that does not decode
// as a picture, is dropped and never replaces the file of an earlier good download.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
class Download;
struct Image;
}  // namespace eng

class NimbrelAdHandler_Nimbrel : public eng::Singleton<NimbrelAdHandler_Nimbrel> {
public:
    static constexpr size_t kMaxImageBytes = 5 * 1024 * 1024;
    static inline const std::string ImageFileName = "/nimbrel_ad.jpg";

    bool isIntialized = false;

    eng::RoutineHandle Initialize();
    void DownLoadAd();
    // A download is on its way (its completion not yet handed to the dispatcher).
    bool downloading() const;

    // "<persistent data folder>/nimbrel_ad.jpg".
    static std::string ImagePath();
    // The local calendar date (replaceable for tests, reset with the statics).
    static std::function<std::chrono::year_month_day()>& Today();
    // A date as stored in "last_download_time": its midnight, "YYYY-MM-DD 00:00:00".
    static std::string DateText(std::chrono::year_month_day date);
    static std::optional<std::chrono::year_month_day> ParseDate(const std::string& text);
    // Reads and decodes a promotion image; false for a missing, oversized or broken file.
    static bool ReadImage(const std::string& path, eng::Image& out, std::string* error = nullptr);

    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<NimbrelAdHandler_Nimbrel>& c);

private:
    eng::Routine initialize();
    void initializeMessage() { Initialize(); }
    // Runs on the download's thread; everything it changes goes through the dispatcher.
    static void OnAdDownLoadCompleted(eng::Ref<NimbrelAdHandler_Nimbrel> self, const std::string& package, bool ok,
                                      const std::string& error);
    void completionStep(const std::string& package);
    // The image step is over: tell the start-up, once.
    void done();

    std::shared_ptr<eng::Download> download_;
    bool done_ = false;
};
