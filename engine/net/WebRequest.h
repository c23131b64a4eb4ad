// A GET (or POST) request in flight on the shared transfer engine. It starts the moment it is created and
// moves forward only when the frame loop calls Net::poll(), so its result appears on the main
// thread between frames. Net keeps it alive until it finishes: callers may drop their pointer.
// Routines wait for one with `co_await request;`.
#pragma once
#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct WebRequestOptions {
    float timeoutSeconds = 0;  // whole transfer, 0 = no limit
    size_t maxBytes = 0;       // largest body accepted, 0 = no limit; larger ones fail
};

class WebRequest {
public:
    using Completion = std::function<void(const WebRequest&)>;

    static std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds = 0);
    static std::shared_ptr<WebRequest> get(const std::string& url, const WebRequestOptions& options);
    // Sends `body` with the given content type (analytics batches and other uploads).
    static std::shared_ptr<WebRequest> post(const std::string& url, std::string body, const std::string& contentType,
                                            const WebRequestOptions& options = {});

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const { return done_; }
    // Refused connections, unknown hosts, time-outs, oversized bodies, aborts and
    // HTTP statuses of 400 and above all count as errors.
    bool isError() const { return done_ && !error_.empty(); }
    const std::string& error() const { return error_; }
    long status() const { return status_; }  // 0 until a response arrived
    const std::string& url() const { return url_; }
    // The body; kept for HTTP error statuses, empty after transport failures.
    const std::string& text() const { return text_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Runs on the main thread inside Net::poll() when the request finishes (not after abort()).
    // Set on a finished request it runs at once.
    void onComplete(Completion callback);

    // Stops the transfer now: the request is done with the error "aborted". No effect once done.
    void abort();

private:
    friend class Net;
    struct Transfer;

    WebRequest(std::string url, WebRequestOptions options);
    void begin(const std::shared_ptr<WebRequest>& self);
    void finish(int curlCode);  // called by Net::poll with the transfer's outcome
    void fail(std::string error);
    void releaseTransfer();
    static size_t receive(char* data, size_t size, size_t count, void* self);

    std::string url_;
    WebRequestOptions options_;
    bool post_ = false;
    std::string postBody_, contentType_;
    std::unique_ptr<Transfer> transfer_;
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::string text_;
    std::vector<uint8_t> bytes_;
    bool overLimit_ = false;
    Completion onComplete_;
};

struct WebRequestAwaiter : RoutineWait {
    std::shared_ptr<WebRequest> request;
    void await_suspend(Routine::Handle h) const {
        std::shared_ptr<WebRequest> r = request;
        h.promise().ready = [r] { return !r || r->isDone(); };
    }
};
inline WebRequestAwaiter operator co_await(std::shared_ptr<WebRequest> request) {
    return WebRequestAwaiter{{}, std::move(request)};
}

}  // namespace eng
