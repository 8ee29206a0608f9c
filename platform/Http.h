#pragma once
// Asynchronous HTTP form posts. Requests run in the background; completions are
// delivered only from Poll(), called once per frame on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::platform {

struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField&) const = default;
};
// Fields keep their order on the wire.
using Form = std::vector<FormField>;

// One name or value in application/x-www-form-urlencoded: RFC 3986 unreserved
// characters stay, a space becomes '+', every other byte (UTF-8 included) is %XX.
std::string UrlEncodeComponent(std::string_view text);
// "a=1&b=x+y" from the fields in order; an empty form gives an empty body.
std::string EncodeForm(const Form& form);
// The reverse of EncodeForm; nullopt for a malformed escape such as "%4" or "%zz".
std::optional<Form> DecodeForm(std::string_view body);

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

struct HttpResponse {
    // True when no HTTP answer came back (no network, refused, time-out, cancelled by
    // the backend); then `error` says why and status/body are empty.
    bool transportFailed = false;
    std::string error;
    int32_t status = 0;
    std::string body;

    bool IsHttpSuccess() const { return !transportFailed && status >= 200 && status < 300; }
};

using HttpRequestId = uint64_t;
inline constexpr HttpRequestId kNoHttpRequest = 0;

class IHttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~IHttpClient() = default;

    // Posts `form` URL-encoded to `url`. timeout zero means none. The completion runs
    // exactly once, from a later Poll(), unless the request is cancelled first.
    virtual HttpRequestId PostForm(const std::string& url, const Form& form,
                                   std::chrono::milliseconds timeout, Completion onComplete) = 0;
    // Drops a request in flight; its completion never runs. False when the id is not
    // in flight (unknown, already completed or cancelled).
    virtual bool Cancel(HttpRequestId id) = 0;
    // Delivers finished requests' completions, in the order they finished.
    virtual void Poll() = 0;
    virtual std::size_t InFlightCount() const = 0;
};

}  // namespace echogrid::platform
