// A name server that does not answer. libcurl's threaded resolver runs getaddrinfo on a
// thread of its own; freeing a request whose lookup is still running must not wait for it
// on the game's main thread.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/backends/CurlHttpClient.h"

namespace {

constexpr unsigned kStallSeconds = 6;

}  // namespace

// Every lookup of this program comes here. Names under "stall.test" (a domain that never
// exists) take kStallSeconds and then fail, as with a resolver that gets no answer; the
// others go to the system's getaddrinfo.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
    using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    const std::size_t length = node != nullptr ? std::strlen(node) : 0;
    constexpr std::string_view stalled = ".stall.test";
    if (length >= stalled.size() && std::string_view(node + length - stalled.size()) == stalled) {
        ::sleep(kStallSeconds);
        return EAI_AGAIN;
    }
    return real(node, service, hints, res);
}

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr const char* kStalledUrl = "http://backoffice.stall.test/backoffice/php/check_connection.php";

// Each case returns the longest the main thread was held by one call: the frame that
// delivers curl's own time-out, a cancel (the back office's deadline), quitting with the
// request in flight. Any of them taking as long as the lookup freezes the game.
TEST(CurlHttpClient, NoCallWaitsForANameServerThatDoesNotAnswer) {
    const struct {
        const char* call;
        std::function<double()> longest;
    } cases[] = {
        {"the Poll that delivers the time-out",
         [] {
             CurlHttpClient client;
             std::optional<HttpResponse> response;
             client.PostForm(kStalledUrl, {}, 300ms, [&](const HttpResponse& r) { response = r; });
             double longest = 0;
             const auto start = Clock::now();
             while (!response && SecondsSince(start) < 2 * kStallSeconds) {
                 const auto before = Clock::now();
                 client.Poll();
                 longest = std::max(longest, SecondsSince(before));
                 std::this_thread::sleep_for(16ms);
             }
             EXPECT_TRUE(response && response->transportFailed);
             return longest;
         }},
        {"Cancel",
         [] {
             CurlHttpClient client;
             const HttpRequestId id = client.PostForm(kStalledUrl, {}, 15000ms, nullptr);
             client.Poll();
             const auto before = Clock::now();
             EXPECT_TRUE(client.Cancel(id));
             return SecondsSince(before);
         }},
        {"the destructor",
         [] {
             auto client = std::make_unique<CurlHttpClient>();
             client->PostForm(kStalledUrl, {}, 15000ms, nullptr);
             client->Poll();
             const auto before = Clock::now();
             client.reset();
             return SecondsSince(before);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // A bound far from both: the lookup takes kStallSeconds, the call itself microseconds.
        EXPECT_LT(c.longest(), kStallSeconds / 3.0);
    }
}

}  // namespace
}  // namespace echogrid::platform
