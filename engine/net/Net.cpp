#include "engine/net/Net.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/net/Download.h"
#include "engine/net/WebRequest.h"

namespace eng {

namespace {

struct NetState {
    CURLM* multi = nullptr;
    std::unordered_map<void*, std::shared_ptr<WebRequest>> requests;
    // Downloads are started on the main thread, but the list is guarded so that a download
    // started from another thread's callback cannot corrupt it.
    std::mutex downloadsMutex;
    std::vector<std::shared_ptr<Download>> downloads;

    ~NetState() { stopAll(); }

    std::vector<std::shared_ptr<Download>> takeDownloads(bool onlyDone) {
        std::lock_guard lock(downloadsMutex);
        std::vector<std::shared_ptr<Download>> taken;
        auto keep =
            std::partition(downloads.begin(), downloads.end(), [&](const auto& d) { return onlyDone && !d->isDone(); });
        taken.assign(std::make_move_iterator(keep), std::make_move_iterator(downloads.end()));
        downloads.erase(keep, downloads.end());
        return taken;
    }

    // Returns the aborted requests so that the caller destroys them after the state is
    // consistent again (a destructor may start new work).
    std::vector<std::shared_ptr<WebRequest>> stopAll();
};

NetState& state() {
    static NetState s;
    return s;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void Net::ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Net::configure(void* handle, const std::string& url, float timeoutSeconds, size_t maxBytes, char* errorBuffer) {
    CURL* easy = static_cast<CURL*>(handle);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, startsWithNoCase(url, "https://") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Signals would reach whichever thread runs the resolver; worker threads must not get them.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    if (timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeoutSeconds * 1000.0f)));
    }
    if (maxBytes > 0) {
        // Refuses at once when the server announces the size; the write callbacks catch the rest.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    }
}

void Net::attach(const std::shared_ptr<WebRequest>& request, void* easy) {
    NetState& s = state();
    if (!s.multi) s.multi = curl_multi_init();
    s.requests[easy] = request;
    curl_multi_add_handle(s.multi, easy);
    // Start connecting now rather than at the next frame; completion is still only read in poll().
    int running = 0;
    curl_multi_perform(s.multi, &running);
}

std::shared_ptr<WebRequest> Net::detach(void* easy) {
    NetState& s = state();
    auto it = s.requests.find(easy);
    if (it == s.requests.end()) return nullptr;
    std::shared_ptr<WebRequest> request = std::move(it->second);
    s.requests.erase(it);
    curl_multi_remove_handle(s.multi, easy);
    return request;
}

void Net::track(const std::shared_ptr<Download>& download) {
    NetState& s = state();
    std::vector<std::shared_ptr<Download>> finished = s.takeDownloads(true);
    std::lock_guard lock(s.downloadsMutex);
    s.downloads.push_back(download);
}

void Net::poll() {
    NetState& s = state();
    for (auto& d : s.takeDownloads(true)) d->wait();
    if (!s.multi) return;

    int running = 0;
    curl_multi_perform(s.multi, &running);

    std::vector<std::pair<CURL*, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
        if (message->msg == CURLMSG_DONE) ended.emplace_back(message->easy_handle, message->data.result);
    }

    // Finish them all before any callback runs, so a callback sees a settled state and may
    // start or abort requests freely.
    std::vector<std::shared_ptr<WebRequest>> finished;
    for (auto [easy, code] : ended) {
        std::shared_ptr<WebRequest> request = detach(easy);
        if (!request) continue;
        request->finish(code);
        finished.push_back(std::move(request));
    }
    for (auto& request : finished) {
        WebRequest::Completion callback = std::move(request->onComplete_);
        request->onComplete_ = nullptr;
        if (callback) callback(*request);
    }
}

std::vector<std::shared_ptr<WebRequest>> NetState::stopAll() {
    std::vector<std::shared_ptr<WebRequest>> aborted;
    auto inFlight = std::move(requests);
    requests.clear();
    for (auto& [easy, request] : inFlight) {
        curl_multi_remove_handle(multi, easy);
        request->abort();
        aborted.push_back(std::move(request));
    }
    if (multi) {
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
    std::vector<std::shared_ptr<Download>> all = takeDownloads(false);
    for (auto& d : all) d->cancel();
    for (auto& d : all) d->wait();
    return aborted;
}

void Net::shutdown() { state().stopAll(); }

size_t Net::requestsInFlight() { return state().requests.size(); }

size_t Net::downloadsInFlight() {
    NetState& s = state();
    std::lock_guard lock(s.downloadsMutex);
    return s.downloads.size();
}

}  // namespace eng
