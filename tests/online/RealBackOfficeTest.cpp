// The real curl client against the real back office, and against a loopback server
// that misbehaves on purpose.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "BackOfficeProcess.h"
#include "MisbehavingServer.h"
#include "OnlineTestSupport.h"
#include "platform/backends/CurlHttpClient.h"

namespace echogrid {
namespace {

using namespace std::chrono_literals;
using testing::MisbehavingServer;
using engine::LogLevel;

// Runs frames in real time (the curl client's sockets pace them) until `done` or the limit.
class RealClientTest : public testing::OnlineTest {
protected:
    // The base fixture and `curlOwner` exist by the time WithCurl() runs, since bases come first
    // and members are built in the order they are declared.
    RealClientTest() : curlScope_(WithCurl()) {}

    // Replaces just the HTTP service in a copy of the fixture's set; the other services remain the
    // ones the base fixture provides.
    platform::ServiceSet WithCurl() {
        platform::ServiceSet set = platform.Set();
        set.http = curlOwner.get();
        return set;
    }

    // Returns true as soon as `done` holds, without running a frame if it held from the start, and
    // false once the limit has passed. The limit is looked at between frames, so a long frame can
    // overrun it.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        auto last = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            curl.Wait(2ms);
            const auto now = std::chrono::steady_clock::now();
            // The frame gets the real time since the previous one, so timers in the tested code
            // keep pace with the network. A fixed step would let them run ahead of or behind the
            // sockets.
            RunFrames(1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        return true;
    }

    // Can be called again within a test to move to another server, as the loops over several
    // addresses do.
    void PointAt(const std::string& baseUrl) {
        database->backOfficeBaseUrl = baseUrl;
        database->Init();
    }

    // Must stay declared above `curlScope_`, whose construction reads it. It is held by pointer so
    // that a derived fixture can destroy the client early.
    std::unique_ptr<platform::CurlHttpClient> curlOwner = std::make_unique<platform::CurlHttpClient>();
    // Refers to the object `curlOwner` holds, so it must not be used once that pointer has been
    // reset.
    platform::CurlHttpClient& curl = *curlOwner;

private:
    platform::ServicesScope curlScope_;
};

#ifdef ECHOGRID_BACKOFFICE_EXE

// Starts a back office process for each test and stops it afterwards. These tests exist just in
// builds that define the path of its executable.
class LiveBackOfficeTest : public RealClientTest {
protected:
    void SetUp() override {
        std::string why;
        // A failed start ends SetUp here and the test body is skipped, with the reason in the
        // message.
        ASSERT_TRUE(backOffice.Start(ECHOGRID_BACKOFFICE_EXE, testing::FixtureDir() + "/content", &why)) << why;
        PointAt(backOffice.BaseUrl());
    }
    void TearDown() override {
        RealClientTest::TearDown();
        // Closes the kept-alive connections first: the server waits for them when stopping.
        curlOwner.reset();
        // A server that does not end with 0 fails the test even when its body passed.
        EXPECT_EQ(backOffice.Stop(), 0);
    }
    testing::BackOfficeProcess backOffice;
};

TEST_F(LiveBackOfficeTest, AFirstStartLoadsEverythingAndTheNextStartDownloadsNothing) {
    StartSync();
    // The connection check is its own request: loading may complete before it answers.
    ASSERT_TRUE(PumpUntil([&] { return manager->LoadingComplete() && manager->ActiveServerConnection(); }));
    EXPECT_EQ(screens.changeModeCount, 1);
    ASSERT_EQ(catalog->GridsDatas().size(), 2u);
    EXPECT_EQ(catalog->GridsDatas()[0]->_id, 101);  // the back office lists by id
    EXPECT_EQ(catalog->GridsDatas()[1]->_wordsDatas.size(), 4u);
    EXPECT_EQ(save.gridsRawDatas.size(), 2u);
    EXPECT_EQ(voice.VoiceCommandsDatas().size(), 3u);
    EXPECT_EQ(save.voiceCommandsVersionNb, 1);
    EXPECT_EQ(save.localizedTextsVersionNb, 1);
    EXPECT_EQ(Localization::GetText("ONLINE_ONLY"), "Online text");
    EXPECT_TRUE(voice.TestVoiceInput("go back", E_VoiceCommand::Command_Back, ELang::English));

    // The next launch, with what this one cached: every stream current, nothing saved.
    const std::size_t writes = SaveWrites();
    // Stands in for a second launch: the manager is new, while the save, catalogue, texts and
    // voice data stay as the first run left them. The screens are not reset either, which is why
    // the mode count ends at 2.
    manager = std::make_unique<OnlineContentManager>(&save);
    manager->SetServices({catalog, &voice, &texts, &screens});
    StartSync();
    ASSERT_TRUE(PumpUntil([&] { return manager->LoadingComplete(); }));
    EXPECT_EQ(SaveWrites(), writes);
    EXPECT_EQ(catalog->GridsDatas().size(), 2u);
    EXPECT_EQ(screens.changeModeCount, 2);
}

TEST_F(LiveBackOfficeTest, AFormTheServerRefusesComesBackAsItsCode) {
    std::optional<int32_t> code;
    database->Run(database->GetOwnedGridsCR(true, std::vector<int32_t>{}, nullptr, [&](int32_t c) { code = c; }));
    ASSERT_TRUE(PumpUntil([&] { return code.has_value(); }));
    // Codes above 1 come from the server's own answer. The table in
    // EveryFailureReachesTheCallerAsItsCode shows -1 for a failed request and 0 for an unreadable
    // answer, and 1 marks a good one.
    EXPECT_GT(*code, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Get owned grids failed! "));
}

#endif

// A port that was free a moment ago: nothing listens there.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves the port at 0, which asks the system to pick a free one at bind().
    // getsockname() then reads the choice back, and has to do so before the socket is closed.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The server is a member of the derived class, so it is destroyed before the curl client in the
// base. Its destructor also releases any request still held by the slow route.
class MisbehavingServerTest : public RealClientTest {
protected:
    MisbehavingServer server;
};

TEST_F(MisbehavingServerTest, EveryFailureReachesTheCallerAsItsCode) {
    struct Case {
        std::string baseUrl;
        int32_t code;
        LogLevel level;
        std::string logged;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // Failed transfers and bad HTTP statuses give -1, a body that is not the expected JSON gives
    // 0, and a refusal gives the server's own code. The 500 route sends a body with code 1, which
    // shows that the status wins over the body.
    const Case cases[] = {
        {server.BaseUrl("status500"), -1, LogLevel::Error, ": Error: HTTP error 500"},
        {server.BaseUrl("html"), 0, LogLevel::Warning, "Get GetLocalizedTexts! unreadable answer: <html>"},
        {server.BaseUrl("code2"), 2, LogLevel::Warning, "Get GetLocalizedTexts! refused on purpose"},
        {refused, -1, LogLevel::Error, ": Error: Failed to connect"},
        {server.BaseUrl("slow"), -1, LogLevel::Error, ": Error: Operation timed out after"},
        {server.BaseUrl("truncated"), -1, LogLevel::Error, ": Error: transfer closed with"},
    };
    // Short enough for the slow route to time out well within the 5 s limit below.
    database->requestTimeout = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseUrl);
        // Without this, a line logged by an earlier case could satisfy the check for this one.
        log.Clear();
        PointAt(c.baseUrl);
        int completes = 0;
        std::vector<int32_t> fails;
        database->Run(database->GetLocalizedTexts(
            0, [&](const nlohmann::json&) { ++completes; }, [&](int32_t code) { fails.push_back(code); }));
        ASSERT_TRUE(PumpUntil([&] { return completes + fails.size() > 0; }, 5s));
        // The result is ignored because the condition is never true. These 50 ms of frames give a
        // second callback the chance to appear, and the exact comparison of `fails` would then
        // catch it.
        PumpUntil([] { return false; }, 50ms);  // nothing else arrives
        EXPECT_EQ(completes, 0);
        EXPECT_EQ(fails, std::vector<int32_t>{c.code});
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        if (c.code == -1) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.baseUrl + "backoffice/php/get_localized_texts.php: Error: "));
        }
    }
}

TEST_F(MisbehavingServerTest, WithEveryCacheAnUnreachableOrSilentBackOfficeStillLetsThePlayerIn) {
    for (const std::string& baseUrl :
         {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", server.BaseUrl("slow")}) {
        SCOPED_TRACE(baseUrl);
        // Each round starts from the same caches and a fresh screens object, so the count of 1
        // belongs to this round alone. The first address refuses at once, while the second is
        // given up after the 300 ms timeout.
        save.ResetStateBeforeLoadingSave();
        FillCaches();
        screens = {};
        PointAt(baseUrl);
        database->requestTimeout = 300ms;
        manager = std::make_unique<OnlineContentManager>(&save);
        manager->SetServices({catalog, &voice, &texts, &screens});
        StartSync();
        ASSERT_TRUE(PumpUntil([&] { return manager->LoadingComplete(); }, 5s));
        EXPECT_EQ(screens.changeModeCount, 1);
        EXPECT_TRUE(screens.messages.empty());
        EXPECT_FALSE(manager->ActiveServerConnection());
        EXPECT_EQ(catalog->GridsDatas().size(), 1u);
    }
}

TEST_F(MisbehavingServerTest, AFirstStartWithoutTheBackOfficeAsksForAConnectionOnce) {
    PointAt("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    StartSync();
    // Waiting for the third retry with nothing in flight gives repeated messages time to show, so
    // the single message below is proof against repeats.
    ASSERT_TRUE(PumpUntil([&] { return manager->CheckServerConnectionRetryNb() == 3 && curl.InFlightCount() == 0; }));
    EXPECT_EQ(screens.messages, std::vector<std::string>{"Connection needed"});
    EXPECT_FALSE(manager->LoadingComplete());
}

}  // namespace
}  // namespace echogrid
