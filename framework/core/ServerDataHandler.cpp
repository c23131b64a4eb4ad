/*
 * Fetches the common document and then the game's, one after the other, and publishes each as a
 * shared read-only record. The coroutine waits through RequestDeadline, then gives the finished or
 * aborted request to pick, which works down from the server's text to the packaged text to the
 * built-in defaults and so never returns null. Only with both records in place does it load the
 * web view, set PluginManager's ad timer and report that the data is loaded.
 */
#include "framework/core/ServerDataHandler.h"

#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "framework/core/PluginManager.h"
#include "framework/core/RequestDeadline.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

using eng::Log;

namespace {

// One document: the server's text, else the packaged copy, else the built-in record.
template <class Record>
std::shared_ptr<const Record> pick(const char* what, const eng::WebRequest& request, const std::string& baseName,
                                   std::string& source) {
    std::string why;
    // An aborted request counts as failed, so a timeout takes this branch too and its partial text
    // is never parsed.
    if (request.isError()) {
        why = request.error();
    } else if (auto parsed = Record::Parse(request.text())) {
        source = "server";
        return parsed;
    } else {
        why = "the answer is not a JSON object";
    }
    const std::string path = ServerDataHandler::PackagedPath(baseName);
    Log::warning(std::string(what) + " document from " + request.url() + " not used (" + why + "); reading " + path);
    std::string text;
    // A missing copy and a broken one are logged differently, but both fall through to the
    // defaults below.
    if (!eng::Assets::readText(path, text)) {
        Log::error(std::string("packaged ") + what + " document " + path + " is missing; using the built-in defaults");
    } else if (auto parsed = Record::Parse(text)) {
        source = "packaged";
        return parsed;
    } else {
        Log::error(std::string("packaged ") + what + " document " + path +
                   " does not parse; using the built-in defaults");
    }
    source = "default";
    return std::make_shared<const Record>(Record::CreateDefault());
}

}  // namespace

std::string ServerDataHandler::PackagedPath(const std::string& baseName) {
    return eng::Assets::path("config/" + baseName + ".txt");
}

eng::RoutineHandle ServerDataHandler::LoadServerData() { return StartCoroutine(loadServerData()); }

eng::Routine ServerDataHandler::loadServerData() {
    // A zero or negative limit is turned into 0 before the cast, because a negative int such as -1
    // would become a huge size_t.
    const eng::WebRequestOptions options{0, static_cast<size_t>(maxDocumentBytes > 0 ? maxDocumentBytes : 0)};
    {
        const std::string url = PluginManager::Instance ? PluginManager::Instance->CommonDataURL : "";
        auto request = eng::WebRequest::get(url, options);
        co_await RequestDeadline::wait(request, timeOut);
        CommonData = pick<::CommonData>("common", *request, CommomDataFileName, commonSource);
    }
    {
        const std::string url = PluginManager::Instance ? PluginManager::Instance->BaseDataURL : "";
        auto request = eng::WebRequest::get(url, options);
        co_await RequestDeadline::wait(request, timeOut);
        BaseData = pick<::BaseData>("game", *request, BaseDataFileName, baseSource);
    }
    co_await eng::NextFrame{};
    if (NimbrelLibHandler_Nimbrel::Instance) NimbrelLibHandler_Nimbrel::Instance->LoadWebView();
    // The ad-to-ad timer starts at the configured delay instead of 0: with an AdToAdDelay of 30 it
    // already reads 30 when the game begins. BaseData can be dereferenced without a check because
    // pick always gives a record.
    if (PluginManager::Instance) PluginManager::Instance->lastShown = BaseData->AdsDelay.AdToAdDelay;
    // Set before OnServerDataLoaded, so that code reached from that call already sees the flag as
    // true.
    isInitilized = true;
    Log::info("Server data loaded (common: " + commonSource + ", game: " + baseSource + ")");
    if (PluginManager::Instance) PluginManager::Instance->OnServerDataLoaded();
}

void ServerDataHandler::Reflect(eng::ClassBuilder<ServerDataHandler>& c) {
    c.field("isInitilized", &ServerDataHandler::isInitilized);
    c.field("CommomDataFileName", &ServerDataHandler::CommomDataFileName);
    c.field("BaseDataFileName", &ServerDataHandler::BaseDataFileName);
    c.field("timeOut", &ServerDataHandler::timeOut);
    c.field("maxDocumentBytes", &ServerDataHandler::maxDocumentBytes);
    c.field("commonSource", &ServerDataHandler::commonSource);
    c.field("baseSource", &ServerDataHandler::baseSource);
    // The getter hands out a copy and the setter builds a new record instead of changing the
    // present one, so a reader that still holds the old pointer keeps an unchanged document.
    // Setting an empty value clears the pointer.
    c.property<std::optional<::CommonData>>(
        "CommonData",
        [](const ServerDataHandler& h) {
            return h.CommonData ? std::optional<::CommonData>(*h.CommonData) : std::nullopt;
        },
        [](ServerDataHandler& h, std::optional<::CommonData> d) {
            h.CommonData = d ? std::make_shared<const ::CommonData>(*d) : nullptr;
        });
    c.property<std::optional<::BaseData>>(
        "BaseData",
        [](const ServerDataHandler& h) { return h.BaseData ? std::optional<::BaseData>(*h.BaseData) : std::nullopt; },
        [](ServerDataHandler& h, std::optional<::BaseData> d) {
            h.BaseData = d ? std::make_shared<const ::BaseData>(*d) : nullptr;
        });
}
