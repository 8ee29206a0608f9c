/*
 * Drives the back office's HTTP server end to end over loopback. Each fixture test imports the
 * sample content into a fresh SQLite store, starts the server on the port it hands back and posts
 * forms to the script paths. Envelope() checks the status and content type of an answer and
 * returns its parsed body, so the tests compare codes and content. Raw sockets replace the httplib
 * client where a request must go out byte for byte or a connection must stay silent. The last test
 * leaves HTTP out and calls ScriptHandler directly on a store that throws.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/BackOfficeServer.h"
#include "backoffice/ContentImport.h"
#include "backoffice/SqliteContentStore.h"
#include "tests/backoffice/TempDir.h"
#include "tests/support/LogCapture.h"

using namespace echogrid::backoffice;
using echogrid::testing::FixturePath;
using echogrid::testing::TempDir;
using nlohmann::json;

namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

class BackOfficeHttp : public ::testing::Test {
protected:
    // The content is imported before the server starts, so no request meets a half-filled store. A
    // failed assertion here leaves client_ null, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
        port_ = server_.Start();
        ASSERT_GT(port_, 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_keep_alive(true);
        // Sends small requests at once; Nagle's algorithm could otherwise hold them back while
        // waiting for an acknowledgement.
        client_->set_tcp_nodelay(true);
    }

    // Puts kScriptFolder in front, so callers pass the bare script name. The result is empty after
    // a transport error and must be tested before it is dereferenced.
    httplib::Result Post(const std::string& script, const std::string& body) {
        return client_->Post((std::string(kScriptFolder) + script).c_str(), body, kForm);
    }
    // The envelope of a 200 answer.
    json Envelope(const std::string& script, const std::string& body) {
        auto res = Post(script, body);
        // ASSERT macros need a void function, so a missing answer is recorded with ADD_FAILURE and
        // a null json is returned. Indexing that temporary with "code" gives null, so a caller's
        // comparison with 1 fails too instead of crashing.
        if (!res) {
            ADD_FAILURE() << script << ": no answer: " << httplib::to_string(res.error());
            return json();
        }
        // Some tests send bodies of many kilobytes, so the message quotes the first 60 characters.
        EXPECT_EQ(res->status, 200) << script << " " << body.substr(0, 60);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
        // With exceptions off, a body that is not JSON becomes a discarded value, for which
        // is_object() is false.
        return json::parse(res->body, nullptr, false);
    }

    // The order of these members matters. The store needs the directory and the server needs the
    // store; destruction runs in reverse, so the client goes first and the directory holding bo.db
    // last.
    TempDir temp_;
    SqliteContentStore store_{(temp_ / "bo.db").string()};
    BackOfficeServer server_{store_, ServerOptions{}};
    int port_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(BackOfficeHttp, EachScriptAnswersItsEnvelope) {
    EXPECT_EQ(Envelope("check_connection.php", "")["code"], 1);

    // With are_full_version=0 the answer holds bare id and version pairs, and without a grids_id
    // field it covers both grids of the sample content.
    const json versions = Envelope("get_owned_grids.php", "player_id=-1&are_full_version=0");
    EXPECT_EQ(versions, json::parse(R"({"code":1,"content":[{"id":1,"version":1},{"id":2,"version":5}]})"));

    // The list is percent-encoded here and decodes to [2,1,77]; the get_complete_grids.php call
    // below sends a bare [1]. Both spellings must be read.
    const json some = Envelope("get_owned_grids.php", "player_id=-1&are_full_version=1&grids_id=%5B2%2C1%2C77%5D");
    ASSERT_EQ(some["code"], 1);
    ASSERT_EQ(some["content"].size(), 2u);  // unknown 77 skipped, asked order kept
    EXPECT_EQ(some["content"][0]["id"], 2);
    EXPECT_EQ(some["content"][0]["version"], 5);
    EXPECT_EQ(some["content"][0]["words"][0]["word"], "été");
    EXPECT_EQ(some["content"][1]["id"], 1);

    const json owned = Envelope("get_owned_grids.php", "player_id=12&are_full_version=1");
    EXPECT_EQ(owned["content"].size(), 2u);  // player_id changes nothing
    // This script works without a player_id, while get_owned_grids.php refuses a form that lacks
    // one.
    const json complete = Envelope("get_complete_grids.php", "are_full_version=1&grids_id=[1]");
    ASSERT_EQ(complete["content"].size(), 1u);
    EXPECT_EQ(complete["content"][0]["column_nb"], 3);
    EXPECT_EQ(Envelope("get_complete_grids.php", "are_full_version=0")["content"].size(), 2u);

    // type=0 asks for the version number of the list and type=1 for its records, here and for the
    // localized texts.
    EXPECT_EQ(Envelope("get_localized_voice_commands.php", "type=0"),
              json::parse(R"({"code":1,"content":{"version_nb":1}})"));
    const json commands = Envelope("get_localized_voice_commands.php", "type=1");
    ASSERT_EQ(commands["content"].size(), 3u);
    EXPECT_EQ(commands["content"][1], json::parse(R"({"id":2,"command":75,"parameter":1,
        "fr_language":"ligne","en_language":"line|row"})"));

    EXPECT_EQ(Envelope("get_localized_texts.php", "type=0"), json::parse(R"({"code":1,"content":{"version_nb":1}})"));
    const json texts = Envelope("get_localized_texts.php", "type=1");
    ASSERT_EQ(texts["content"].size(), 2u);
    EXPECT_EQ(texts["content"][1], json::parse(R"({"text_key":"WELCOME","fr_language":"Bienvenue",
        "en_language":"Welcome"})"));
}

// A refusal travels as HTTP 200 with a code other than 1 and a short message as content, so
// Envelope() serves these cases too.
TEST_F(BackOfficeHttp, MalformedFormsGetAFailureEnvelope) {
    // Builds [1,2,...,10000]. It is well formed, and its 38,894 digits, 9,999 commas and two
    // brackets make 48,895 characters, far below the body limit, so the refusal must come as an
    // envelope and not as a 413.
    std::string tenThousand = "[";
    for (int i = 1; i <= 10000; ++i) tenThousand += (i > 1 ? "," : "") + std::to_string(i);
    tenThousand += "]";
    struct Case {
        const char* script;
        std::string body;
    };
    // An empty list is refused, unlike a missing grids_id, which selects all grids. The SQL texts
    // come once with a raw semicolon and once with %3B, so that the decoded form is judged as
    // well.
    const Case cases[] = {
        {"get_localized_voice_commands.php", "type=2"},
        {"get_localized_voice_commands.php", "type=-1"},
        {"get_localized_voice_commands.php", ""},
        {"get_localized_texts.php", "type=one"},
        {"get_localized_texts.php", "type=%zz"},
        {"get_localized_texts.php", "kind=1"},
        {"get_owned_grids.php", "player_id=-1&are_full_version=1&grids_id=[1,x]"},
        {"get_owned_grids.php", "player_id=-1&are_full_version=1&grids_id=1;DROP TABLE grids"},
        {"get_owned_grids.php", "player_id=-1&are_full_version=1&grids_id=" + tenThousand},
        {"get_owned_grids.php", "player_id=-1&are_full_version=0&grids_id=[]"},
        {"get_owned_grids.php", "player_id=-1&are_full_version=2"},
        {"get_owned_grids.php", "player_id=-1"},
        {"get_owned_grids.php", "are_full_version=0"},
        {"get_owned_grids.php", "player_id=me&are_full_version=0"},
        {"get_complete_grids.php", "grids_id=[1]"},
        {"get_complete_grids.php", "are_full_version=1&grids_id=[1)%3B DELETE FROM grids%3B--]"},
    };
    for (const auto& c : cases) {
        const json envelope = Envelope(c.script, c.body);
        // Fatal on purpose: operator[] on a const json that is not an object is an error, so the
        // lines below may only run on an object.
        ASSERT_TRUE(envelope.is_object()) << c.script << " " << c.body.substr(0, 60);
        EXPECT_TRUE(envelope["code"].is_number_integer());
        EXPECT_NE(envelope["code"], 1) << c.script << " " << c.body.substr(0, 60);
        EXPECT_TRUE(envelope["content"].is_string());
        EXPECT_FALSE(envelope["content"].get<std::string>().empty());
        // The bound keeps a message from quoting a long body whole, such as the 10,000-number
        // list.
        EXPECT_LT(envelope["content"].get<std::string>().size(), 120u);
    }
    // Nothing reached the tables.
    EXPECT_EQ(store_.GridVersions(nullptr).size(), 2u);
}

TEST_F(BackOfficeHttp, OtherPathsAndMethodsAre404) {
    // Near misses of a real path: an unknown name, the bare folder, a missing folder level, an
    // extra segment, and an X in place of the dot, which a pattern with an unescaped dot would
    // accept.
    const char* posts[] = {"/backoffice/php/other.php", "/backoffice/php/", "/backoffice/check_connection.php",
                           "/backoffice/php/check_connection.php/x", "/backoffice/php/check_connectionXphp", "/"};
    for (const char* path : posts) {
        auto res = client_->Post(path, "type=0", kForm);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    // Their bodies were consumed: the kept-alive connection still reads clean requests.
    EXPECT_EQ(Envelope("check_connection.php", "")["code"], 1);
    // The path is a valid one here, so the 404 is due to the method alone.
    auto get = client_->Get("/backoffice/php/check_connection.php");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
}

// Honouring the header would cut the JSON short with a 206, and several ranges would turn the
// content type into multipart/byteranges. The answer must equal the one given without a Range.
TEST_F(BackOfficeHttp, ARangeHeaderStillGetsTheWholeEnvelope) {
    const std::string form = "are_full_version=1";
    const json whole = Envelope("get_complete_grids.php", form);
    ASSERT_EQ(whole["code"], 1);
    for (const char* range : {"bytes=0-9", "bytes=0-,0-,0-"}) {
        auto res = client_->Post((std::string(kScriptFolder) + "get_complete_grids.php").c_str(),
                                 httplib::Headers{{"Range", range}}, form, kForm);
        ASSERT_TRUE(res) << range;
        EXPECT_EQ(res->status, 200) << range;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << range;
        EXPECT_EQ(json::parse(res->body, nullptr, false), whole) << range;
    }
}

// A plain socket connected to the loopback port, or -1.
int ConnectLoopback(int port) {
    // If socket() fails, fd is -1 and connect() fails on it as well, so that case also ends in -1.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address must be in network byte order, hence htons and htonl.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    return -1;
}

// What a plain socket reads back for a request written byte for byte.
std::string RawExchange(int port, const std::string& request) {
    const int fd = ConnectLoopback(port);
    std::string answer;
    // A failed connection or a short write leaves the answer empty, which the callers' checks
    // reject. Reading lasts until the server closes, so requests carry "Connection: close";
    // without it the read would hang on for the keep-alive time.
    if (fd >= 0 && write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
}

// By the HTTP rules, a request with neither Content-Length nor Transfer-Encoding has no body, so
// the server must not wait for one. The requests are written by hand because httplib adds a length
// itself.
TEST_F(BackOfficeHttp, BarePostWithoutLengthHasAnEmptyBody) {
    const std::string check =
        RawExchange(port_, "POST /backoffice/php/check_connection.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // rfind with position 0 can only match at the start, which makes it a starts-with test.
    EXPECT_EQ(check.rfind("HTTP/1.1 200", 0), 0u) << check;
    EXPECT_NE(check.find(R"({"code":1,"content":"connected"})"), std::string::npos) << check;
    const std::string texts =
        RawExchange(port_, "POST /backoffice/php/get_localized_texts.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(texts.find(R"({"code":2,"content":"missing field \"type\""})"), std::string::npos) << texts;
    const std::string other = RawExchange(port_, "POST /nope.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(other.rfind("HTTP/1.1 404", 0), 0u) << other;
}

TEST_F(BackOfficeHttp, MultipartFormsAreRefusedWithAnEnvelope) {
    // type=0 would be a valid form if URL-encoded, so the encoding is the only thing to refuse. An
    // unknown script still gets 404 for the same items.
    const httplib::MultipartFormDataItems items{{"type", "0", "", ""}};
    auto res = client_->Post("/backoffice/php/get_localized_texts.php", items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body), json::parse(R"({"code":2,"content":"the form must be URL-encoded"})"));
    auto other = client_->Post("/backoffice/php/nope.php", items);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    EXPECT_EQ(Envelope("check_connection.php", "")["code"], 1);
}

TEST_F(BackOfficeHttp, BodiesOverOneMebibyteAreRefused) {
    // Just under the limit is still read and answered.
    std::string body = "type=1&pad=";
    // "type=1&pad=" has 11 characters, so 1,048,565 more bring the body to exactly 1,048,576
    // bytes, the largest size accepted. The unknown field pad does not spoil the form.
    body += std::string((size_t{1} << 20) - body.size(), 'a');
    EXPECT_EQ(Envelope("get_localized_texts.php", body)["code"], 1);

    // One byte more, 1,048,577 in all, is enough for the 413.
    body += "a";
    auto res = Post("get_localized_texts.php", body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);

    // Chunked, so no length is announced up front.
    httplib::Client chunked("127.0.0.1", port_);
    size_t sent = 0;
    auto streamed = chunked.Post(
        "/backoffice/php/get_localized_texts.php",
        [&](size_t, httplib::DataSink& sink) {
            // Pieces of 4,096 bytes go out while sent is below 1,052,672. That makes 257 pieces,
            // one more than the 256 that fill the limit. The result of sink.write is passed on, so
            // a closed connection ends the upload.
            if (sent < (size_t{1} << 20) + 4096) {
                const std::string piece(4096, 'b');
                sent += piece.size();
                return sink.write(piece.data(), piece.size());
            }
            sink.done();
            return true;
        },
        kForm);
    // The server stops reading at the limit and answers 413; the client may still be
    // writing then and see the connection close instead. Either way nothing is served.
    if (streamed) {
        EXPECT_EQ(streamed->status, 413);
    }
    EXPECT_EQ(Envelope("check_connection.php", "")["code"], 1);
}

TEST_F(BackOfficeHttp, ConcurrentClientsAllGetTheirAnswers) {
    // Eight threads raise this counter, so it is atomic. Each has its own client and asks 25
    // times; a lost, refused or mixed-up answer shows as a total below 200.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            httplib::Client c("127.0.0.1", port_);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            for (int i = 0; i < 25; ++i) {
                auto res = c.Post("/backoffice/php/get_owned_grids.php", "player_id=-1&are_full_version=1", kForm);
                if (res && res->status == 200 && json::parse(res->body)["content"].size() == 2u) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good, 8 * 25);
}

TEST(BackOfficeStop, OpenKeptAliveConnectionsDoNotDelayTheStop) {
    TempDir temp;
    SqliteContentStore store((temp / "bo.db").string());
    ASSERT_TRUE(ImportContentDir(store, FixturePath("content")).ok);
    // Held by pointer so that the test can destroy the server under the clock while the store is
    // still alive.
    auto server = std::make_unique<BackOfficeServer>(store, ServerOptions{});
    const int port = server->Start();
    ASSERT_GT(port, 0);
    // One client kept alive after its answer, one connected that never sends a byte.
    httplib::Client answered("127.0.0.1", port);
    answered.set_keep_alive(true);
    auto res = answered.Post((std::string(kScriptFolder) + "check_connection.php").c_str(), "", kForm);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const int silent = ConnectLoopback(port);
    ASSERT_GE(silent, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both now held by workers

    // A steady clock is not moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    server.reset();  // Stop, then wait for every worker
    const auto took = std::chrono::steady_clock::now() - start;
    // Closed only after the timing, so the client hanging up cannot be what frees the worker.
    close(silent);
    // Each idle worker would otherwise wait out the 5 s keep-alive time.
    EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace

namespace {

// A store whose database is gone: every read fails.
class BrokenStore final : public IContentStore {
public:
    // Each override throws, so a normal answer from a script proves that it never touched the
    // store.
    std::vector<GridVersion> GridVersions(const std::vector<int32_t>*) override { throw StoreError("disk I/O error"); }
    std::vector<std::string> GridDocuments(const std::vector<int32_t>*) override { throw StoreError("disk I/O error"); }
    std::optional<StoredGrid> FindGrid(int32_t) override { throw StoreError("disk I/O error"); }
    int32_t ListVersion(ContentList) override { throw StoreError("disk I/O error"); }
    std::vector<VoiceCommandRecord> VoiceCommands() override { throw StoreError("disk I/O error"); }
    std::vector<LocalizedTextRecord> LocalizedTexts() override { throw StoreError("disk I/O error"); }
    bool IsEmpty() override { throw StoreError("disk I/O error"); }
    void Write(const std::function<void(IContentWriter&)>&) override { throw StoreError("disk I/O error"); }
};

TEST(BackOfficeScripts, AStoreFailureIsAnEnvelopeAndALogLine) {
    // In place before the handler runs, because the error line is logged during the call.
    echogrid::testing::LogCapture log;
    BrokenStore store;
    const ScriptHandler handler(store);
    const json envelope = json::parse(handler.Handle(Script::GetLocalizedTexts, "type=0"));
    EXPECT_EQ(envelope["code"], kCodeServerError);
    EXPECT_TRUE(envelope["content"].is_string());
    EXPECT_TRUE(log.Contains(echogrid::engine::LogLevel::Error, "get_localized_texts.php: store failure: disk I/O error"));
    // The form is judged before the store is asked.
    EXPECT_EQ(json::parse(handler.Handle(Script::GetLocalizedTexts, "type=7"))["code"], kCodeBadForm);
    // The connection check answers 1 even on this store, so it says nothing about the state of the
    // database.
    EXPECT_EQ(json::parse(handler.Handle(Script::CheckConnection, ""))["code"], 1);
}

}  // namespace
