/*
 * Runs each HTTP download on its own worker thread, which drives a curl transfer into a part file
 * and then moves the result into place. The caller's object and the worker share one block of
 * state, so the worker can finish even after the object is gone. The request fields in that block
 * are filled before the thread starts; the outcome and the curl handle are guarded by its mutex.
 * The worker records the outcome, runs the callback and only then marks the download done.
 */
#include "engine/net/Download.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/net/Net.h"

namespace eng {

struct Download::Shared {
    std::string url;
    std::string destination;
    DownloadOptions options;
    Completion onComplete;
    std::atomic<bool> cancelled{false};

    mutable std::mutex mutex;
    CURLM* multi = nullptr;  // set while the transfer runs, so cancel() can wake the worker
    bool done = false;
    bool ok = false;
    std::string error;
};

namespace {

struct FileSink {
    std::FILE* file = nullptr;
    size_t written = 0;
    size_t maxBytes = 0;
    bool overLimit = false;
    bool writeFailed = false;
};

// The limit is tested before writing: with maxBytes 1000 and 900 written, 100 more bytes pass but
// 101 are refused. Returning 0 for a non-empty block makes curl end the transfer, and the two
// flags tell transfer() which cause to report.
size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    if (sink->maxBytes > 0 && sink->written + n > sink->maxBytes) {
        sink->overLimit = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, sink->file) != n) {
        sink->writeFailed = true;
        return 0;
    }
    sink->written += n;
    return n;
}

}  // namespace

std::shared_ptr<Download> Download::start(const std::string& url, const std::string& destinationPath,
                                          Completion onComplete, const DownloadOptions& options) {
    Net::ensureCurl();
    std::shared_ptr<Download> download(new Download(url, destinationPath));
    download->shared_->options = options;
    download->shared_->onComplete = std::move(onComplete);
    // The thread starts only after the options and callback are stored, because the worker reads
    // both without the lock.
    download->worker_ = std::thread(&Download::run, download->shared_);
    Net::track(download);
    return download;
}

Download::Download(std::string url, std::string destination)
    : url_(std::move(url)), destination_(std::move(destination)), shared_(std::make_shared<Shared>()) {
    shared_->url = url_;
    shared_->destination = destination_;
}

Download::~Download() {
    cancel();
    std::lock_guard lock(joinMutex_);
    if (!worker_.joinable()) return;
    if (worker_.get_id() == std::this_thread::get_id()) {
        // Only reachable when the callback dropped the last reference: the worker is on its
        // way out and touches nothing but the shared block it owns.
        worker_.detach();
    } else {
        worker_.join();
    }
}

std::string Download::transfer(Shared& shared, void* fileSink) {
    FileSink& sink = *static_cast<FileSink*>(fileSink);
    const std::string& url = shared.url;
    const DownloadOptions& options = shared.options;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return "cannot create a transfer";
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Net::configure(easy, url, options.timeoutSeconds, options.maxBytes, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_multi_add_handle(multi, easy);
    {
        // cancel() sets its flag before taking this lock. If it ran earlier, the loop test below
        // sees the flag; if it comes later, it finds the handle and wakes the poll.
        std::lock_guard lock(shared.mutex);
        shared.multi = multi;
    }

    // A private multi handle lets the worker sleep in curl_multi_poll and still wake at once
    // when cancel() calls curl_multi_wakeup.
    bool ended = false;
    CURLcode code = CURLE_OK;
    while (!ended && !shared.cancelled) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        // The result of a transfer arrives only through this queue, so it is drained after each
        // perform.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                ended = true;
                code = message->data.result;
            }
        }
        if (!ended) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    {
        // Withdrawn before the cleanup below, so cancel() cannot wake a handle that has been
        // destroyed.
        std::lock_guard lock(shared.mutex);
        shared.multi = nullptr;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    // Order matters: a transfer that ended before the flag was noticed keeps its real outcome, and
    // the sink's flags come before the curl code, which would only say that writing failed.
    if (!ended) return "cancelled";
    if (sink.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        return "file larger than " + std::to_string(options.maxBytes) + " bytes";
    }
    if (sink.writeFailed) return "cannot write the downloaded data";
    if (code != CURLE_OK) return errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
    // Curl counts a delivered 404 page as a success, so the status is checked separately and run()
    // discards the error body.
    if (status >= 400) return "HTTP error " + std::to_string(status);
    return "";
}

void Download::run(std::shared_ptr<Shared> shared) {
    namespace fs = std::filesystem;
    const std::string part = shared->destination + ".part";
    std::string error;

    if (shared->cancelled) {
        error = "cancelled";
    } else if (std::FILE* file = std::fopen(part.c_str(), "wb")) {
        FileSink sink;
        sink.file = file;
        sink.maxBytes = shared->options.maxBytes;
        error = transfer(*shared, &sink);
        // fclose flushes buffered bytes, so a full disk may show up only here. An earlier error is
        // kept, being nearer the cause.
        if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + part;
        std::error_code ec;
        if (error.empty()) {
            fs::rename(part, shared->destination, ec);
            if (ec) error = "cannot move " + part + " to " + shared->destination + ": " + ec.message();
        }
        if (!error.empty()) fs::remove(part, ec);
    } else {
        error = "cannot write " + part + ": " + std::strerror(errno);
    }

    {
        std::lock_guard lock(shared->mutex);
        shared->ok = error.empty();
        shared->error = error;
    }
    // The callback runs without the mutex, so it may call error() or isDone(), which lock it.
    // Until it returns, isDone() and succeeded() are still false.
    Completion callback = std::move(shared->onComplete);
    shared->onComplete = nullptr;
    if (callback) callback(error.empty(), error);
    callback = nullptr;  // whatever it captured goes away here, on the worker, before done is seen
    std::lock_guard lock(shared->mutex);
    shared->done = true;
}

void Download::cancel() {
    shared_->cancelled = true;
    std::lock_guard lock(shared_->mutex);
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
}

void Download::wait() {
    // Serialises joining: a second waiter blocks until the first has joined, then finds the thread
    // no longer joinable.
    std::lock_guard lock(joinMutex_);
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool Download::isDone() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->done;
}

bool Download::succeeded() const {
    std::lock_guard lock(shared_->mutex);
    // ok is set before the callback runs, so done is required as well.
    return shared_->done && shared_->ok;
}

std::string Download::error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

}  // namespace eng
