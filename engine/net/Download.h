// A file download on its own worker thread, as a platform download service runs it. The body
// goes to "<destination>.part" and is renamed over the destination only once complete, so the
// destination never holds half a file and is left alone when the download fails. The
// completion callback runs on the worker thread; callers marshal to the main thread themselves.
// Net keeps a running download alive, so dropping the pointer does not stop it; cancel() does.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

struct DownloadOptions {
    float timeoutSeconds = 0;  // whole transfer, 0 = no limit
    size_t maxBytes = 0;       // largest file accepted, 0 = no limit; larger ones fail
};

class Download {
public:
    using Completion = std::function<void(bool ok, const std::string& error)>;

    static std::shared_ptr<Download> start(const std::string& url, const std::string& destinationPath,
                                           Completion onComplete, const DownloadOptions& options = {});

    ~Download();  // cancels and joins the worker
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Stops the transfer soon; the callback still runs, with ok = false and the error "cancelled".
    void cancel();
    // Blocks until the worker has finished (callback included). Not from inside the callback.
    void wait();

    bool isDone() const;  // the callback has returned
    bool succeeded() const;
    std::string error() const;
    const std::string& url() const { return url_; }
    const std::string& destination() const { return destination_; }

private:
    struct Shared;

    Download(std::string url, std::string destination);
    static void run(std::shared_ptr<Shared> shared);
    // Runs the transfer into the file sink; returns "" on success or a readable error.
    static std::string transfer(Shared& shared, void* fileSink);

    std::string url_;
    std::string destination_;
    std::shared_ptr<Shared> shared_;
    std::mutex joinMutex_;
    std::thread worker_;
};

}  // namespace eng
