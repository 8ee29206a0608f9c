/*
 * Tests how DatabaseHandler turns each back office operation into a form post, and each answer
 * into one call of either onComplete or onFail. An operation returns a sequence that does nothing
 * until Run takes it, and the answer is handled as frames pass. A failure carries the server's own
 * code, 0 for an unreadable answer, or -1 when there was no usable HTTP reply. The last tests
 * cover the time-out and stopping a sequence early.
 */
#include <gtest/gtest.h>

#include <optional>

#include "OnlineTestSupport.h"
#include "engine/Time.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using platform::Form;
using testing::Envelope;

class DatabaseHandlerTest : public testing::OnlineTest {
protected:
    // Counts the calls instead of storing a flag, so a callback that fires twice, or both firing
    // for one answer, is noticed.
    struct Outcome {
        int completes = 0;
        int fails = 0;
        // 99 is a code no test expects, so it shows that onFail never ran.
        int32_t code = 99;
        nlohmann::json root;
    };

    // The callbacks capture this and write to outcome, so the fixture has to outlive the sequences
    // that hold them.
    DatabaseHandler::CompleteCallback OnComplete() {
        return [this](const nlohmann::json& root) {
            ++outcome.completes;
            outcome.root = root;
        };
    }
    DatabaseHandler::FailCallback OnFail() {
        return [this](int32_t code) {
            ++outcome.fails;
            outcome.code = code;
        };
    }

    Outcome outcome;
};

TEST_F(DatabaseHandlerTest, EachOperationPostsItsFieldsInOrderToItsScript) {
    struct Case {
        engine::Sequence sequence;
        std::string script;
        Form form;
    };
    // The sequences are built here but post nothing until they are run in the loop. An absent id
    // list leaves out the grids_id field altogether, and a list is sent as JSON array text such as
    // [4,17,30].
    Case cases[] = {
        {database->CheckServerConnectionCR(OnComplete(), OnFail()), "check_connection.php", {}},
        {database->GetOwnedGridsCR(false, std::nullopt, OnComplete(), OnFail()),
         "get_owned_grids.php",
         {{"player_id", "-1"}, {"are_full_version", "0"}}},
        {database->GetOwnedGridsCR(true, std::vector<int32_t>{4, 17, 30}, OnComplete(), OnFail()),
         "get_owned_grids.php",
         {{"player_id", "-1"}, {"are_full_version", "1"}, {"grids_id", "[4,17,30]"}}},
        {database->GetCompleteGridsCR(false, std::vector<int32_t>{8}, OnComplete(), OnFail()),
         "get_complete_grids.php",
         {{"are_full_version", "0"}, {"grids_id", "[8]"}}},
        {database->GetVoiceCommands(1, OnComplete(), OnFail()), "get_localized_voice_commands.php", {{"type", "1"}}},
        {database->GetLocalizedTexts(0, OnComplete(), OnFail()), "get_localized_texts.php", {{"type", "0"}}},
    };
    for (Case& c : cases) {
        const std::size_t before = platform.http.Requests().size();
        // The sequence is moved into Run, which is why the loop takes its cases by non-const
        // reference.
        database->Run(std::move(c.sequence));
        ASSERT_EQ(platform.http.Requests().size(), before + 1) << c.script;
        const auto& posted = platform.http.Requests().back();
        // The address is spelled out instead of using Url(), so a wrong path in that helper cannot
        // hide a wrong path in the handler.
        EXPECT_EQ(posted.url, "http://backoffice.test/backoffice/php/" + c.script);
        EXPECT_EQ(posted.form, c.form) << c.script;
        EXPECT_EQ(posted.timeout, DatabaseHandler::kDefaultRequestTimeout);
    }
    // Index 3 is the fourth case, the complete grids. The encoded body shows the brackets escaped
    // as %5B and %5D.
    EXPECT_EQ(platform.http.Requests()[3].body, "are_full_version=0&grids_id=%5B8%5D");
}

TEST_F(DatabaseHandlerTest, AnswersBecomeExactlyOneCallback) {
    struct Case {
        const char* what;
        std::optional<int32_t> status;  // none: no HTTP answer at all
        std::string body;
        int32_t expectedCode;  // 1: onComplete
        std::string expectedLog;
    };
    const std::string ownedUrl = Url("get_owned_grids.php");
    // Printing or copying a tree this deep overflowed the stack.
    const std::string deep = R"({"code":2,"content":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // 300 brackets are far beyond the 64 levels allowed, but inside a string they are plain text,
    // so the depth check must skip strings. The answer then counts as an ordinary refusal with
    // code 2, its message cut to 200 characters in the log.
    const std::string bracketsInText = R"({"code":2,"content":")" + std::string(300, '[') + R"("})";
    // 4294967297 is 2^32 + 1; cut to 32 bits it would become 1 and pass for success, so it must be
    // refused as unreadable. The HTTP 500 case holds a valid success body to show that the status
    // is judged first.
    const Case cases[] = {
        {"nested 100 000 deep", 200, deep, 0, "Get owned grids failed! unreadable answer: nested deeper than 64 levels"},
        {"brackets inside a string", 200, bracketsInText, 2, "Get owned grids failed! " + std::string(200, '[') + "..."},
        {"empty list", 200, R"({"code":1,"content":[]})", 1, "script response: {\"code\":1"},
        {"server code 2", 200, R"({"code":2,"content":"not for you"})", 2, "Get owned grids failed! not for you"},
        {"HTTP 500 with a valid body", 500, R"({"code":1,"content":[]})", -1, ownedUrl + ": Error: HTTP error 500"},
        {"HTML page with status 200", 200, "<html><body>Welcome</body></html>", 0, "Get owned grids failed! unreadable"},
        {"code as text", 200, R"({"code":"1","content":[]})", 0, "Get owned grids failed! unreadable"},
        {"code beyond 32 bits", 200, R"({"code":4294967297,"content":[]})", 0, "Get owned grids failed! unreadable"},
        {"array body", 200, "[1]", 0, "Get owned grids failed! unreadable"},
        {"truncated JSON", 200, R"({"code":1,"content":[{"id":)", 0, "Get owned grids failed! unreadable"},
        {"no answer", std::nullopt, "", -1, ownedUrl + ": Error: Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Outcome and log are cleared for every case, so the counts below belong to one answer.
        outcome = {};
        log.Clear();
        if (c.status) platform.http.QueueResponse(ownedUrl, *c.status, c.body);
        else platform.http.QueueTransportFailure(ownedUrl, "Connection refused");
        database->Run(database->GetOwnedGridsCR(false, std::nullopt, OnComplete(), OnFail()));
        RunFrames(3);
        // The sum catches a missing callback, a repeated one, and both being called.
        EXPECT_EQ(outcome.completes + outcome.fails, 1);
        if (c.expectedCode == 1) {
            EXPECT_EQ(outcome.completes, 1);
            EXPECT_EQ(outcome.root["content"], nlohmann::json::array());
        } else {
            EXPECT_EQ(outcome.code, c.expectedCode);
        }
        // The body is logged once for each answer with status 200, even when it cannot be read,
        // and not at all for an HTTP error or a lost connection.
        EXPECT_EQ(log.Count(LogLevel::Info, "script response: "), c.status && *c.status == 200 ? 1 : 0);
        bool logged = false;
        for (const auto& line : log.Lines()) logged = logged || line.text.find(c.expectedLog) != std::string::npos;
        EXPECT_TRUE(logged) << c.expectedLog;
    }
}

TEST_F(DatabaseHandlerTest, OnlyTheGridVersionListLogsTheBody) {
    platform.http.QueueResponse(Url("get_owned_grids.php"), 200, Envelope(nlohmann::json::array()));
    platform.http.QueueResponse(Url("get_localized_texts.php"), 200, Envelope({{"version_nb", 2}}));
    // Passing true asks for full grids, whose answer is not logged, unlike the version list
    // requested with false.
    database->Run(database->GetOwnedGridsCR(true, std::vector<int32_t>{1}, OnComplete(), OnFail()));
    database->Run(database->GetLocalizedTexts(0, OnComplete(), OnFail()));
    RunFrames(2);
    // Both answers must have arrived; otherwise the missing log line would prove nothing.
    EXPECT_EQ(outcome.completes, 2);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "script response"));
}

TEST_F(DatabaseHandlerTest, AnUnansweredRequestFailsAtItsTimeOutEvenWithTimeFrozen) {
    database->requestTimeout = std::chrono::milliseconds(2000);
    engine::Time::SetTimeScale(0.0f);  // a paused game must not freeze the back office
    database->Run(database->CheckServerConnectionCR(OnComplete(), OnFail()));
    // The limit is also handed to the HTTP client with the request, so changing the field affects
    // requests started afterwards.
    EXPECT_EQ(platform.http.Requests().back().timeout, std::chrono::milliseconds(2000));
    // 1.9 seconds is still inside the 2000 ms limit, and 0.2 more makes 2.1. The time-out
    // therefore runs on a clock that the zero time scale does not stop.
    Advance(1.9);
    EXPECT_EQ(outcome.fails, 0);
    Advance(0.2);
    EXPECT_EQ(outcome.fails, 1);
    EXPECT_EQ(outcome.code, -1);
    // The handler also gives the request up, so it does not stay open in the client after the
    // failure was reported.
    EXPECT_EQ(platform.http.InFlightCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, Url("check_connection.php") + ": Error: no answer within 2000 ms"));
    // A late answer reaches nobody.
    platform.http.QueueResponse(Url("check_connection.php"), 200, Envelope("connected"));
    RunFrames(2);
    EXPECT_EQ(outcome.completes + outcome.fails, 1);
}

TEST_F(DatabaseHandlerTest, StoppingTheSequenceCancelsTheRequestAndCallsNothing) {
    const auto handle = database->Run(database->GetLocalizedTexts(1, OnComplete(), OnFail()));
    EXPECT_EQ(platform.http.InFlightCount(), 1u);
    EXPECT_TRUE(database->StopSequence(handle));
    // Checked before any frame runs: stopping cancels the request at once.
    EXPECT_EQ(platform.http.InFlightCount(), 0u);
    EXPECT_EQ(platform.http.CancelCount(), 1u);
    platform.http.QueueResponse(Url("get_localized_texts.php"), 200, Envelope(nlohmann::json::array()));
    RunFrames(2);
    // Neither callback is called, not even onFail, so code that stops a sequence must not wait for
    // a final report.
    EXPECT_EQ(outcome.completes + outcome.fails, 0);
}

}  // namespace
}  // namespace echogrid
