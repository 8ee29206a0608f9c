#pragma once
// HTTP double: canned responses queued per URL, every posted form captured. A request
// whose URL has a canned response completes at the next Poll after it was posted; one
// without stays in flight until a response for its URL is queued.
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace echogrid::testing {

class FakeHttpClient : public platform::IHttpClient {
public:
    struct PostedRequest {
        platform::HttpRequestId id = platform::kNoHttpRequest;
        std::string url;
        platform::Form form;
        std::string body;  // the form as it would go on the wire
        std::chrono::milliseconds timeout{0};
    };

    platform::HttpRequestId PostForm(const std::string& url, const platform::Form& form,
                                     std::chrono::milliseconds timeout, Completion onComplete) override;
    bool Cancel(platform::HttpRequestId id) override;
    void Poll() override;
    std::size_t InFlightCount() const override { return inFlight_.size(); }

    // Responses for one URL are used in the order they were queued, one per request.
    void QueueResponse(const std::string& url, platform::HttpResponse response);
    void QueueResponse(const std::string& url, int32_t status, std::string body);
    void QueueTransportFailure(const std::string& url, std::string error);
    std::size_t QueuedCount(const std::string& url) const;

    // Every request posted, in order (cancelled ones included).
    const std::vector<PostedRequest>& Requests() const { return requests_; }
    std::vector<PostedRequest> RequestsTo(const std::string& url) const;
    // The first field of that name in the request; "" when there is none (HasField
    // tells an empty value apart).
    static bool HasField(const PostedRequest& request, const std::string& name);
    static std::string FieldValue(const PostedRequest& request, const std::string& name);
    std::size_t CancelCount() const { return cancelCount_; }

private:
    struct Pending {
        platform::HttpRequestId id;
        std::string url;
        Completion onComplete;
    };
    std::vector<PostedRequest> requests_;
    std::deque<Pending> inFlight_;
    std::map<std::string, std::deque<platform::HttpResponse>> canned_;
    platform::HttpRequestId lastId_ = platform::kNoHttpRequest;
    std::size_t cancelCount_ = 0;
};

}  // namespace echogrid::testing
