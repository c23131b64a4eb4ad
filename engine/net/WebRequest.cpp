/*
 * Carries one GET or POST through curl on the shared engine and collects its body in memory. get()
 * and post() fill the request in and begin() hands its handle to Net, after which receive()
 * gathers bytes whenever the engine runs. The request ends through finish() or abort(), or within
 * begin() when no handle can be made. Each of these endings sets done_ and releases the curl
 * transfer.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include "engine/net/Net.h"

namespace eng {

// Held on the heap through a pointer, so errorBuffer keeps one address for as long as curl may
// write to it.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, float timeoutSeconds) {
    WebRequestOptions options;
    options.timeoutSeconds = timeoutSeconds;
    return get(url, options);
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, const WebRequestOptions& options) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, options));
    request->begin(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::post(const std::string& url, std::string body, const std::string& contentType,
                                             const WebRequestOptions& options) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, options));
    request->post_ = true;
    request->postBody_ = std::move(body);
    request->contentType_ = "Content-Type: " + contentType;
    request->begin(request);
    return request;
}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : url_(std::move(url)), options_(options) {}

WebRequest::~WebRequest() { releaseTransfer(); }

void WebRequest::begin(const std::shared_ptr<WebRequest>& self) {
    Net::ensureCurl();
    CURL* easy = curl_easy_init();
    if (!easy) {
        // Fails before reaching Net, so the caller gets a request that is already done, and
        // onComplete() then calls back at once.
        fail("cannot create a transfer");
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    transfer_->easy = easy;
    Net::configure(easy, url_, options_.timeoutSeconds, options_.maxBytes, transfer_->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (post_) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying the body, so postBody_ must stay unchanged until
        // the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
        transfer_->headers = curl_slist_append(nullptr, contentType_.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    }
    // Comes last because attach() starts the transfer at once and curl may already call receive().
    Net::attach(self, easy);
}

size_t WebRequest::receive(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    // Checked before storing, so bytes_ never passes the limit: with a limit of 10 and 8 held, a
    // block of 3 is refused whole.
    const size_t limit = request->options_.maxBytes;
    if (limit > 0 && request->bytes_.size() + n > limit) {
        // Returning less than we were given makes curl stop the transfer with a write error.
        request->overLimit_ = true;
        return 0;
    }
    request->bytes_.insert(request->bytes_.end(), data, data + n);
    return n;
}

void WebRequest::finish(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    if (transfer_) {
        // Read while the handle still exists; both endings below release it.
        long status = 0;
        curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        status_ = status;
    }
    if (code == CURLE_OK) {
        text_.assign(bytes_.begin(), bytes_.end());
        done_ = true;
        if (status_ >= 400) error_ = "HTTP error " + std::to_string(status_);
        releaseTransfer();
        return;
    }
    if (overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
        fail("response larger than " + std::to_string(options_.maxBytes) + " bytes");
    } else if (transfer_ && transfer_->errorBuffer[0] != '\0') {
        // The message is copied into fail()'s parameter before releaseTransfer() frees the buffer.
        fail(transfer_->errorBuffer);
    } else {
        fail(curl_easy_strerror(code));
    }
}

void WebRequest::fail(std::string error) {
    bytes_.clear();
    text_.clear();
    error_ = std::move(error);
    done_ = true;
    releaseTransfer();
}

void WebRequest::releaseTransfer() {
    if (transfer_) {
        // The easy handle goes first, since it still refers to the header list.
        curl_easy_cleanup(transfer_->easy);
        if (transfer_->headers) curl_slist_free_all(transfer_->headers);
        transfer_.reset();
    }
}

void WebRequest::onComplete(Completion callback) {
    if (done_) {
        if (callback) callback(*this);
        return;
    }
    onComplete_ = std::move(callback);
}

void WebRequest::abort() {
    if (done_) return;
    // Net may hold the last reference; keep ourselves alive until we are done here.
    std::shared_ptr<WebRequest> keep = transfer_ ? Net::detach(transfer_->easy) : nullptr;
    // Dropping the callback here is what keeps an aborted request silent; fail() itself calls
    // nothing.
    onComplete_ = nullptr;
    fail("aborted");
}

}  // namespace eng
