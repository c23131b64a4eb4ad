// The process-wide transfer engine behind WebRequest and Download. The frame loop calls poll()
// once per frame on the main thread; it never blocks, and it is the only place where web
// requests finish. shutdown() aborts every request and cancels and joins every download; the
// engine starts again by itself on the next request. Both belong to the main thread, as do
// WebRequest's functions; only Download's callbacks run elsewhere.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class WebRequest;
class Download;

class Net {
public:
    static void poll();
    static void shutdown();

    static size_t requestsInFlight();
    static size_t downloadsInFlight();  // started and not yet reaped by poll()

private:
    friend class WebRequest;
    friend class Download;

    static void ensureCurl();
    // Takes over the easy handle of a starting request; Net holds the request until it ends.
    static void attach(const std::shared_ptr<WebRequest>& request, void* easy);
    // Takes a request's handle out of the engine; returns the reference Net held (or null).
    static std::shared_ptr<WebRequest> detach(void* easy);
    // Options every transfer shares: http and https only, redirects followed but never from
    // https down to http, the time and size limits, readable errors.
    static void configure(void* easy, const std::string& url, float timeoutSeconds, size_t maxBytes, char* errorBuffer);
    static void track(const std::shared_ptr<Download>& download);
};

}  // namespace eng
