#pragma once
// IHttpClient on libcurl's multi interface. No thread of its own: Poll() advances every
// transfer without blocking and delivers the finished ones, so it runs once per frame on
// the main thread like the other backends.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace echogrid::platform {

class CurlHttpClient : public IHttpClient {
public:
    // The largest answer taken: one larger fails as a transport error rather than
    // filling the memory (a wrong address can stream a whole file; the back office's
    // largest answer, every grid at once, is a few hundred kB with the bundled content).
    static constexpr std::size_t kLargestAnswer = 64u << 20;

    explicit CurlHttpClient(std::size_t largestAnswer = kLargestAnswer);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId PostForm(const std::string& url, const Form& form, std::chrono::milliseconds timeout,
                           Completion onComplete) override;
    bool Cancel(HttpRequestId id) override;
    void Poll() override;
    std::size_t InFlightCount() const override { return requests_.size(); }

    // Sleeps until a socket is ready or `timeout` passes, for callers that have no frame
    // loop to pace them (tools, tests, benchmarks). Poll() still delivers.
    void Wait(std::chrono::milliseconds timeout);

private:
    struct Request;
    static std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* request);
    void Finish(Request& request, int curlCode);

    std::size_t largestAnswer_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    HttpRequestId lastId_ = kNoHttpRequest;
    std::map<HttpRequestId, std::unique_ptr<Request>> requests_;
    // Finished this Poll (or refused at once), in finishing order, not yet delivered.
    std::vector<HttpRequestId> finished_;
};

}  // namespace echogrid::platform
