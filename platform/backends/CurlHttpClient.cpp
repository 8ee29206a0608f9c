#include "platform/backends/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace echogrid::platform {

struct CurlHttpClient::Request {
    HttpRequestId id = kNoHttpRequest;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool attached = false;  // added to the multi handle
    std::string url;
    std::string body;  // curl reads the post fields from here until the transfer ends
    std::string received;
    std::size_t largest = 0;  // of `received`
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Completion onComplete;
    HttpResponse response;

    // Can be called again after the handles are gone, as Cancel() and the destructor do for
    // requests already finished. The order matters: an easy handle leaves the multi handle before
    // its cleanup, and the header list is freed only once no handle uses it.
    void Release(CURLM* multi) {
        if (easy != nullptr) {
            if (attached) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
            attached = false;
        }
        if (headers != nullptr) {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
    }
};

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

// Taking less than was given ends the transfer with a write error.
size_t CurlHttpClient::AppendBody(char* data, size_t size, size_t count, void* userData) {
    auto& request = *static_cast<Request*>(userData);
    const size_t bytes = size * count;
    if (bytes > request.largest - request.received.size()) {
        request.tooLarge = true;
        return 0;
    }
    request.received.append(data, bytes);
    return bytes;
}

CurlHttpClient::CurlHttpClient(std::size_t largestAnswer) : largestAnswer_(largestAnswer) {
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (multi_ == nullptr) engine::Log::Error("HTTP: libcurl could not create its multi handle");
}

CurlHttpClient::~CurlHttpClient() {
    // Easy handles must be detached before the multi handle is cleaned up. Completions still
    // pending are dropped without being called.
    for (auto& [id, request] : requests_) request->Release(Multi(multi_));
    requests_.clear();
    if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

HttpRequestId CurlHttpClient::PostForm(const std::string& url, const Form& form, std::chrono::milliseconds timeout,
                                       Completion onComplete) {
    auto request = std::make_unique<Request>();
    request->id = ++lastId_;
    request->url = url;
    request->body = EncodeForm(form);
    request->onComplete = std::move(onComplete);
    request->largest = largestAnswer_;
    const HttpRequestId id = request->id;

    CURL* easy = multi_ != nullptr ? curl_easy_init() : nullptr;
    request->easy = easy;
    bool ready = easy != nullptr;
    if (ready) {
        request->headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        // No "Expect: 100-continue" round trip before larger bodies.
        request->headers = curl_slist_append(request->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
        // Freeing a request whose name lookup is still running would otherwise wait for
        // the resolver's thread, on the main thread, for as long as the name server takes
        // (the frame of a time-out, a cancel, quitting). The thread is left to end alone.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
        if (timeout.count() > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        ready = curl_multi_add_handle(Multi(multi_), easy) == CURLM_OK;
        request->attached = ready;
    }
    Request& stored = *request;
    requests_.emplace(id, std::move(request));
    if (ready) {
        // Sends at once rather than at the next frame's Poll: a round trip then costs one
        // frame, not two. Nothing is delivered here.
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
    } else {
        // Reported from the next Poll, like any other outcome.
        stored.Release(Multi(multi_));
        stored.response.transportFailed = true;
        stored.response.error = "libcurl could not start the request";
        finished_.push_back(id);
    }
    return id;
}

bool CurlHttpClient::Cancel(HttpRequestId id) {
    auto found = requests_.find(id);
    if (found == requests_.end()) return false;
    // The request may already be finished and waiting for delivery. Its id then remains in
    // finished_, and Poll() skips it because the lookup in requests_ fails.
    found->second->Release(Multi(multi_));
    requests_.erase(found);
    return true;
}

void CurlHttpClient::Finish(Request& request, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    HttpResponse& response = request.response;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int32_t>(status);
        response.body = std::move(request.received);
    } else if (request.tooLarge) {
        response.transportFailed = true;
        response.error = "the answer is larger than " + std::to_string(request.largest) + " bytes";
    } else {
        response.transportFailed = true;
        response.error = request.errorBuffer[0] != '\0' ? std::string(request.errorBuffer) : curl_easy_strerror(code);
    }
    request.Release(Multi(multi_));
}

void CurlHttpClient::Poll() {
    if (multi_ != nullptr && !requests_.empty()) {
        int running = 0;
        const CURLMcode performed = curl_multi_perform(Multi(multi_), &running);
        if (performed != CURLM_OK) engine::Log::Warning(std::string("HTTP: ") + curl_multi_strerror(performed));
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Request* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            if (request == nullptr) continue;
            const CURLcode result = message->data.result;  // read before the handle goes
            Finish(*request, result);
            finished_.push_back(request->id);
        }
    }
    // A completion may post or cancel: posted ones wait for the next Poll, cancelled
    // ones are skipped.
    const std::vector<HttpRequestId> due = std::exchange(finished_, {});
    for (const HttpRequestId id : due) {
        auto found = requests_.find(id);
        if (found == requests_.end()) continue;
        // Taken out of the map before the call, so the completion can post or cancel without
        // disturbing this request. InFlightCount() no longer includes it, and cancelling its own
        // id returns false.
        std::unique_ptr<Request> request = std::move(found->second);
        requests_.erase(found);
        if (request->onComplete) request->onComplete(request->response);
    }
}

void CurlHttpClient::Wait(std::chrono::milliseconds timeout) {
    // With an outcome already queued there is nothing to wait for, so the caller can go straight
    // to Poll().
    if (multi_ == nullptr || !finished_.empty()) return;
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

}  // namespace echogrid::platform
