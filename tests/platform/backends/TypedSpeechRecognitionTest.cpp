/*
 * Feeds a speech recogniser with lines from a queue and records the results and errors it raises.
 * A StartListening and StopListening pair makes one utterance, and its outcome reaches the
 * listeners only when Poll runs. The queue is shared with the recogniser, so a test can push a
 * line before or between utterances. The last test uses the queue alone, with a second thread that
 * pushes or closes while the first one waits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/TypedSpeechRecognition.h"

namespace echogrid::platform {
namespace {

class TypedRecognition : public ::testing::Test {
protected:
    // The body runs once all members exist, so the listeners may write to vectors declared after
    // the recogniser.
    TypedRecognition() : lines(std::make_shared<QueuedLineSource>()), recogniser(lines) {
        recogniser.resultReceived.Add([this](const std::string& t) { results.push_back(t); });
        recogniser.errorReceived.Add([this](const std::string& t) { errors.push_back(t); });
    }
    void Utter() {
        recogniser.StartListening("Speak any");
        recogniser.StopListening();
    }

    // Declared before the recogniser, which is built from this pointer: members are initialised in
    // declaration order.
    std::shared_ptr<QueuedLineSource> lines;
    TypedSpeechRecognition recogniser;
    std::vector<std::string> results;
    std::vector<std::string> errors;
};

TEST_F(TypedRecognition, TypedLineIsTheUtteranceDeliveredAtPoll) {
    // The blanks and the carriage return at the ends are dropped; the inner space and the capitals
    // stay.
    lines->Push("  Line Three \r");
    Utter();
    EXPECT_TRUE(results.empty());  // not from inside StopListening
    recogniser.Poll();
    EXPECT_EQ(results, (std::vector<std::string>{"Line Three"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TypedRecognition, NothingTypedIsAnError) {
    lines->Push("   ");
    Utter();  // blank line
    Utter();  // no line at all
    // One Poll delivers both outcomes that were waiting.
    recogniser.Poll();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(errors, (std::vector<std::string>(2, "Nothing was typed")));
}

TEST_F(TypedRecognition, StopWithoutListeningIsAcceptedAndSilent) {
    lines->Push("next word");
    recogniser.StopListening();
    recogniser.Poll();
    EXPECT_TRUE(results.empty() && errors.empty());
    Utter();  // the line is still there for the next listening
    recogniser.Poll();
    EXPECT_EQ(results, (std::vector<std::string>{"next word"}));
}

// The terminal front end sleeps in WaitForLine between frames: a line typed, or the end
// of input, wakes it at once; otherwise it sleeps until the next frame is due.
TEST(QueuedLineSourceTest, WaitForLineWakesOnALineOrTheEndOfInputElseAtTheDeadline) {
    using Clock = std::chrono::steady_clock;
    enum class Then { Push, Close, Nothing };
    struct Case {
        const char* what;
        Then then;
        std::chrono::milliseconds deadline;
    };
    const Case cases[] = {
        {"a line typed later", Then::Push, std::chrono::milliseconds(20000)},
        {"standard input ends", Then::Close, std::chrono::milliseconds(20000)},
        {"nothing comes", Then::Nothing, std::chrono::milliseconds(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueuedLineSource source;
        const auto start = Clock::now();
        // Captures by reference, so it must be joined before `source` and `c` go out of scope.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (c.then == Then::Push) source.Push("next");
            if (c.then == Then::Close) source.Close();
        });
        source.WaitForLine(start + c.deadline);
        const auto waited = Clock::now() - start;
        other.join();
        if (c.then == Then::Nothing) {
            EXPECT_GE(waited, c.deadline);
        } else {
            // The other thread acts 30 ms after it starts at the earliest, so a shorter wait would
            // mean a wake-up without a cause.
            EXPECT_GE(waited, std::chrono::milliseconds(30));
            EXPECT_LT(waited, std::chrono::milliseconds(10000));  // woken, not timed out
        }
        // After Close, or when nothing came, the queue has no line to give.
        EXPECT_EQ(source.TakeLine(), c.then == Then::Push ? std::optional<std::string>("next") : std::nullopt);
    }
    QueuedLineSource waiting;  // a line already there: no wait at all
    waiting.Push("ready");
    const auto start = Clock::now();
    waiting.WaitForLine(start + std::chrono::milliseconds(20000));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace echogrid::platform
