/*
 * Matches posted requests with canned responses by URL, without any network. PostForm writes each
 * request twice: to a permanent log for inspection and to the in-flight queue that holds its
 * completion. Poll walks that queue in posting order, takes the oldest response for the URL and
 * runs the completion; Cancel drops the entry, so its completion is never called.
 */
#include "platform/doubles/FakeHttpClient.h"

#include <algorithm>
#include <utility>

namespace echogrid::testing {

platform::HttpRequestId FakeHttpClient::PostForm(const std::string& url, const platform::Form& form,
                                                 std::chrono::milliseconds timeout, Completion onComplete) {
    // Incremented before use, so no request gets the starting value kNoHttpRequest.
    const platform::HttpRequestId id = ++lastId_;
    requests_.push_back({id, url, form, platform::EncodeForm(form), timeout});
    inFlight_.push_back({id, url, std::move(onComplete)});
    return id;
}

bool FakeHttpClient::Cancel(platform::HttpRequestId id) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == inFlight_.end()) return false;
    inFlight_.erase(it);
    ++cancelCount_;
    return true;
}

void FakeHttpClient::Poll() {
    // Requests posted by a completion wait for the next Poll, like a real frame.
    std::vector<platform::HttpRequestId> due;
    // Ids are copied because a completion may post or cancel, which changes inFlight_ and would
    // invalidate iterators into it. Each id is looked up again below.
    for (const Pending& p : inFlight_) due.push_back(p.id);
    for (platform::HttpRequestId id : due) {
        auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [id](const Pending& p) { return p.id == id; });
        if (it == inFlight_.end()) continue;  // cancelled by an earlier completion
        auto canned = canned_.find(it->url);
        // With two requests to one URL and a single response, the older one completes and the
        // other stays in flight.
        if (canned == canned_.end() || canned->second.empty()) continue;
        platform::HttpResponse response = std::move(canned->second.front());
        canned->second.pop_front();
        Completion onComplete = std::move(it->onComplete);
        // Removed before the call, so inside its own completion a request no longer counts as in
        // flight and Cancel on it returns false. The response and callback were moved out first
        // because erasing invalidates the iterator.
        inFlight_.erase(it);
        if (onComplete) onComplete(response);
    }
}

void FakeHttpClient::QueueResponse(const std::string& url, platform::HttpResponse response) {
    canned_[url].push_back(std::move(response));
}

void FakeHttpClient::QueueResponse(const std::string& url, int32_t status, std::string body) {
    platform::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    QueueResponse(url, std::move(response));
}

void FakeHttpClient::QueueTransportFailure(const std::string& url, std::string error) {
    platform::HttpResponse response;
    response.transportFailed = true;
    response.error = std::move(error);
    QueueResponse(url, std::move(response));
}

std::size_t FakeHttpClient::QueuedCount(const std::string& url) const {
    auto it = canned_.find(url);
    // Looked up with find, since operator[] would add an entry and cannot be used in a const
    // method.
    return it == canned_.end() ? 0 : it->second.size();
}

std::vector<FakeHttpClient::PostedRequest> FakeHttpClient::RequestsTo(const std::string& url) const {
    std::vector<PostedRequest> out;
    for (const PostedRequest& r : requests_) {
        if (r.url == url) out.push_back(r);
    }
    return out;
}

bool FakeHttpClient::HasField(const PostedRequest& request, const std::string& name) {
    return std::any_of(request.form.begin(), request.form.end(),
                       [&](const platform::FormField& f) { return f.name == name; });
}

std::string FakeHttpClient::FieldValue(const PostedRequest& request, const std::string& name) {
    for (const platform::FormField& f : request.form) {
        if (f.name == name) return f.value;
    }
    return {};
}

}  // namespace echogrid::testing
