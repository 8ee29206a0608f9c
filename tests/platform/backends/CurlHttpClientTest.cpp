/*
 * Drives the curl client against a real HTTP server on a loopback port, so that both what is sent
 * and what is handed back are checked. The server answers on threads of its own and stores what is
 * posted to its echo route under a mutex; the test thread posts through the client, then polls
 * until a callback has filled in a local variable. The tests rely on callbacks running inside
 * Poll, which is why those locals have no lock and why a wait that does not poll delivers nothing.
 * A seeded random run then mixes posts, polls and cancels, and a last test probes the limit on the
 * size of an answer.
 */
#include "platform/backends/CurlHttpClient.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BackendsTestSupport.h"

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;

// A loopback server that records what reaches it.
class RecordingServer {
public:
    // The routes are set before the port is bound and the thread started, and the constructor
    // returns once the server runs, so a test can post at once.
    RecordingServer() {
        server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.body);
            contentTypes_.push_back(request.get_header_value("Content-Type"));
            response.set_content("{\"code\":1}", "application/json");
        });
        // As many bytes as the form's "bytes" asks, with a length or chunked ("chunked=1").
        server_.Post("/sized", [](const httplib::Request& request, httplib::Response& response) {
            // httplib parses a url-encoded body into parameters, so form fields are read here like
            // query ones. std::stoul throws on a missing or non-numeric "bytes".
            const size_t bytes = std::stoul(request.get_param_value("bytes"));
            if (request.get_param_value("chunked") != "1") {
                response.set_content(std::string(bytes, 'x'), "text/plain");
                return;
            }
            // httplib calls this again with the offset reached so far: 100000 bytes go out as 24
            // pieces of 4096 and one of 1696, then done(). `bytes` is captured by value because
            // the provider runs after the handler has returned.
            response.set_chunked_content_provider("text/plain", [bytes](size_t offset, httplib::DataSink& sink) {
                if (offset >= bytes) {
                    sink.done();
                    return true;
                }
                const std::string piece(std::min<size_t>(bytes - offset, 4096), 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
        server_.Post("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("gone", "text/plain");
        });
        // Binding here rather than on the thread means that port_ is final before another thread
        // or Url() can read it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() that comes before the listen loop has started is lost and the join hangs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingServer() {
        // stop() makes listen_after_bind() return, which lets the join end; destroying a thread
        // still joinable would terminate the program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // A copy made under the lock, since a handler may be appending while the test compares.
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<std::string> contentTypes_;
};

class CurlHttpClientTest : public ::testing::Test {
protected:
    // False after 5 s without `done`, so callers assert on it before they read a response.
    // PollUntil polls once more after `done` holds, so further completions may be delivered by
    // then.
    bool PumpUntil(const std::function<bool()>& done) {
        return testing::PollUntil([this] { client.Poll(); }, done, 5s);
    }

    // Declared before the client so that it is destroyed after it: requests still in flight are
    // dropped while the server is up.
    RecordingServer server;
    CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, PostsTheFormUrlEncodedInFieldOrder) {
    std::vector<HttpResponse> responses;
    client.PostForm(server.Url("/echo"), {{"player_id", "-1"}, {"grids_id", "[4,17]"}, {"name", "é t&"}}, 0ms,
                    [&](const HttpResponse& r) { responses.push_back(r); });
    EXPECT_EQ(client.InFlightCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !responses.empty(); }));
    EXPECT_FALSE(responses[0].transportFailed);
    EXPECT_EQ(responses[0].status, 200);
    EXPECT_EQ(responses[0].body, "{\"code\":1}");
    // "é" is escaped as its two UTF-8 bytes, C3 and A9, the space becomes "+", and "&" must be
    // escaped or it would start another field. A single entry also shows that the form was sent
    // once.
    EXPECT_EQ(server.Bodies(), std::vector<std::string>{"player_id=-1&grids_id=%5B4%2C17%5D&name=%C3%A9+t%26"});
    EXPECT_EQ(server.ContentTypes(), std::vector<std::string>{"application/x-www-form-urlencoded"});
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(CurlHttpClientTest, AnErrorStatusIsAnAnswerNotATransportFailure) {
    std::optional<HttpResponse> response;
    client.PostForm(server.Url("/missing"), {}, 2000ms, [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(PumpUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(response->transportFailed);
    EXPECT_EQ(response->status, 404);
    EXPECT_FALSE(response->IsHttpSuccess());
}

TEST_F(CurlHttpClientTest, CompletionsRunOnlyFromPollAndMayPostAgain) {
    int firstDone = 0;
    int secondDone = 0;
    client.PostForm(server.Url("/echo"), {{"n", "1"}}, 0ms, [&](const HttpResponse&) {
        ++firstDone;
        // Posts while Poll is still delivering the first answer, so the client has to accept a new
        // request in the middle of its own delivery.
        client.PostForm(server.Url("/echo"), {{"n", "2"}}, 0ms, [&](const HttpResponse&) { ++secondDone; });
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(firstDone, 0);  // no Poll yet: nothing is delivered
    ASSERT_TRUE(PumpUntil([&] { return secondDone == 1; }));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(server.Bodies(), (std::vector<std::string>{"n=1", "n=2"}));
}

TEST_F(CurlHttpClientTest, ACancelledRequestNeverCompletes) {
    int done = 0;
    const HttpRequestId cancelled = client.PostForm(server.Url("/echo"), {}, 0ms, [&](const HttpResponse&) { ++done; });
    // Adds 10 where the cancelled one would add 1, so the total tells who ran: 10 is this one
    // once, 11 would mean that the cancelled one completed too.
    client.PostForm(server.Url("/echo"), {}, 0ms, [&](const HttpResponse&) { done += 10; });
    EXPECT_TRUE(client.Cancel(cancelled));
    EXPECT_FALSE(client.Cancel(cancelled));
    ASSERT_TRUE(PumpUntil([&] { return done >= 10; }));
    std::this_thread::sleep_for(50ms);
    client.Poll();
    EXPECT_EQ(done, 10);
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(CurlHttpClientTest, AMalformedUrlFailsFromTheNextPollWithCurlsMessage) {
    std::optional<HttpResponse> response;
    client.PostForm("gopher://127.0.0.1/", {}, 0ms, [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(PumpUntil([&] { return response.has_value(); }));
    EXPECT_TRUE(response->transportFailed);
    EXPECT_FALSE(response->error.empty());
}

// The game's requests, in whatever order its screens and the network make them: posts to
// answers, to a missing page, to a closed port and to a bad address, cancels, polls, and
// completions that post or cancel in turn, in a seeded random order. Each request not
// cancelled completes exactly once with what its address gives; a cancelled one never does.
TEST_F(CurlHttpClientTest, RequestsAndCancelsInAnyOrderCompleteEachOnceWithTheirOwnAnswer) {
    enum class Where { Echo, Missing, Closed, Bad };
    struct Sent {
        Where where;
        bool cancelled = false;
        int completions = 0;
        HttpResponse response;
    };
    std::map<HttpRequestId, Sent> sent;
    std::vector<HttpRequestId> open;  // neither cancelled nor completed
    std::mt19937 random(20270103);
    // A number from 0 to n - 1. `n` must not be 0, as n - 1 would wrap round; hence cancelOne's
    // early return.
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::function<void()> post;
    const auto cancelOne = [&] {
        if (open.empty()) return;
        const size_t at = pick(open.size());
        const HttpRequestId id = open[at];
        EXPECT_TRUE(client.Cancel(id)) << id;
        sent[id].cancelled = true;
        open.erase(open.begin() + long(at));
    };
    post = [&] {
        const auto where = static_cast<Where>(pick(4));
        const std::string url = where == Where::Echo      ? server.Url("/echo")
                                : where == Where::Missing ? server.Url("/missing")
                                : where == Where::Closed  ? std::string("http://127.0.0.1:9/")
                                                          : std::string("gopher://127.0.0.1/");
        // The id is known only once PostForm returns; a completion never runs inside it.
        auto id = std::make_shared<HttpRequestId>(kNoHttpRequest);
        *id = client.PostForm(url, {{"n", std::to_string(sent.size())}}, 2000ms, [&, id](const HttpResponse& r) {
            Sent& s = sent[*id];
            ++s.completions;
            s.response = r;
            // Taken out before the draws below, or cancelOne could pick the request now completing
            // and expect its Cancel to succeed.
            open.erase(std::remove(open.begin(), open.end(), *id), open.end());
            // One completion in four posts again, so a chain of follow-ups dies out and the final
            // pump can empty `open`.
            if (pick(4) == 0) post();
            if (pick(6) == 0) cancelOne();
        });
        sent[*id].where = where;
        open.push_back(*id);
    };
    // Of 300 steps about 75 post, 25 try a cancel (a quarter times a third) and 150 poll.
    for (int step = 0; step < 300; ++step) {
        switch (pick(4)) {
        case 0: post(); break;
        case 1:
            if (pick(3) == 0) cancelOne();
            break;
        default: client.Poll();
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return open.empty(); }));
    EXPECT_EQ(client.InFlightCount(), 0u);
    size_t cancelled = 0;
    for (const auto& [id, s] : sent) {
        SCOPED_TRACE("request " + std::to_string(id));
        // Completed or cancelled, an id is finished by now and can't be cancelled again.
        EXPECT_FALSE(client.Cancel(id));
        if (s.cancelled) {
            ++cancelled;
            EXPECT_EQ(s.completions, 0);
            continue;
        }
        ASSERT_EQ(s.completions, 1);
        switch (s.where) {
        case Where::Echo: EXPECT_EQ(s.response.body, "{\"code\":1}"); break;
        case Where::Missing: EXPECT_EQ(s.response.status, 404); break;
        case Where::Closed:
        case Where::Bad: EXPECT_TRUE(s.response.transportFailed); break;
        }
    }
    // Both paths were taken (about 25 cancels and 45 to 60 completions here, the fewer
    // completions the busier the machine).
    EXPECT_GT(cancelled, 5u);
    EXPECT_GT(sent.size() - cancelled, 20u);
}

TEST(CurlHttpClient, AnAnswerLargerThanTheLargestTakenFailsAsATransportError) {
    RecordingServer server;
    CurlHttpClient client(100000);
    struct Case {
        size_t bytes;
        const char* chunked;
        bool taken;
    };
    // The limit is inclusive: 100000 bytes pass and 100001 fail. A chunked answer announces no
    // length, so its excess shows only as the bytes arrive.
    for (const Case c : {Case{100000, "0", true}, Case{100001, "0", false}, Case{100000, "1", true},
                         Case{3000000, "1", false}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.chunked[0] == '1' ? " chunked" : ""));
        std::optional<HttpResponse> response;
        client.PostForm(server.Url("/sized"), {{"bytes", std::to_string(c.bytes)}, {"chunked", c.chunked}}, 0ms,
                        [&](const HttpResponse& r) { response = r; });
        ASSERT_TRUE(testing::PollUntil([&] { client.Poll(); }, [&] { return response.has_value(); }, 5s));
        EXPECT_EQ(response->transportFailed, !c.taken);
        // A refused answer hands over no partial body.
        EXPECT_EQ(response->body.size(), c.taken ? c.bytes : 0u);
        EXPECT_EQ(response->error, c.taken ? "" : "the answer is larger than 100000 bytes");
    }
}

}  // namespace
}  // namespace echogrid::platform
