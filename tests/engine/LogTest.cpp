/*
 * Checks which lines reach a log capture, which levels are dropped, how lines from several threads
 * arrive and how control characters are escaped. The innermost LogCapture receives the lines while
 * it lives, and the tests read them back from it. Sink and minimum level are shared state, so a
 * test that changes them restores them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "tests/support/LogCapture.h"

using echogrid::engine::Log;
using echogrid::engine::LogLevel;

TEST(Log, CaptureSeesEachLevelAndRestoresOnExit) {
    echogrid::testing::LogCapture outer;
    {
        echogrid::testing::LogCapture inner;
        Log::Info("hello");
        Log::Warning("careful");
        Log::Error("broken grid 12");
        EXPECT_EQ(inner.Lines().size(), 3u);
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "grid 12"));
        EXPECT_FALSE(inner.Contains(LogLevel::Info, "grid 12"));
    }
    Log::Info("after");
    // The three lines logged in the inner scope went to inner alone.
    ASSERT_EQ(outer.Lines().size(), 1u);
    EXPECT_EQ(outer.Lines()[0].text, "after");
}

TEST(Log, MinimumLevelDropsLowerLines) {
    echogrid::testing::LogCapture capture;
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Warning("kept");
    // Restored before the assertions, since a fatal one would leave the raised level to later
    // tests.
    Log::SetMinimumLevel(LogLevel::Info);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
}

TEST(Log, LinesFromSeveralThreadsAllArriveWhole) {
    echogrid::testing::LogCapture capture;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([w] {
            for (int i = 0; i < 500; ++i) Log::Info("worker " + std::to_string(w) + " line " + std::to_string(i));
        });
    for (auto& t : workers) t.join();
    // Four workers with 500 lines each.
    EXPECT_EQ(capture.Lines().size(), 2000u);
    EXPECT_EQ(capture.Count(LogLevel::Info, "worker 3 line 499"), 1);
}

TEST(Log, PrintableEscapesControlCharactersAndKeepsOtherText) {
    struct Case {
        std::string in, out;
    };
    // The length 8 keeps the zero byte inside the string. \xc2\x9b encodes the control character
    // U+009B and is escaped, while \xc2\xa0, a no-break space, and a cut-off \xc2 pass unchanged.
    const std::vector<Case> cases = {
        {"clue \"Épée\" ok", "clue \"Épée\" ok"},
        {"a\nfake [error] line", "a\\nfake [error] line"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x1b[2Jwiped", "\\x1b[2Jwiped"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "2J and \xc2\xa0 kept", "csi\\u009b2J and \xc2\xa0 kept"},
        {"cut \xc2", "cut \xc2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Printable(c.in), c.out) << c.in;
}

TEST(Log, StandardErrorGetsOneLinePerMessage) {
    // With an empty sink, lines go to standard error.
    const auto previous = Log::SetSink({});
    ::testing::internal::CaptureStderr();
    Log::Warning("grid \"x\nerror: forged\"");
    const std::string written = ::testing::internal::GetCapturedStderr();
    Log::SetSink(previous);
    EXPECT_EQ(written, "[warning] grid \"x\\nerror: forged\"\n");
}
