/*
 * These tests use queued text lines in place of speech: stopping a listening takes the next line,
 * and Poll delivers it as a result or an error. The fixture shares the line source with the
 * recogniser, so a test can push lines at any moment and then run one start and stop with Utter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/TypedSpeechRecognition.h"

namespace echogrid::platform {
namespace {

class TypedRecognition : public ::testing::Test {
protected:
    // Members are built in declaration order, so lines has to stay declared before recogniser,
    // which receives it.
    TypedRecognition() : lines(std::make_shared<QueuedLineSource>()), recogniser(lines) {
        recogniser.resultReceived.Add([this](const std::string& t) { results.push_back(t); });
        recogniser.errorReceived.Add([this](const std::string& t) { errors.push_back(t); });
    }
    void Utter() {
        recogniser.StartListening("Speak any");
        recogniser.StopListening();
    }

    std::shared_ptr<QueuedLineSource> lines;
    TypedSpeechRecognition recogniser;
    std::vector<std::string> results;
    std::vector<std::string> errors;
};

TEST_F(TypedRecognition, TypedLineIsTheUtteranceDeliveredAtPoll) {
    lines->Push("  Line Three \r");
    Utter();
    EXPECT_TRUE(results.empty());  // not from inside StopListening
    recogniser.Poll();
    // Outer spaces and the carriage return are trimmed; case and inner spaces stay.
    EXPECT_EQ(results, (std::vector<std::string>{"Line Three"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TypedRecognition, NothingTypedIsAnError) {
    lines->Push("   ");
    Utter();  // blank line
    Utter();  // no line at all
    recogniser.Poll();
    EXPECT_TRUE(results.empty());
    // The first Utter uses up the blank line and the second finds none, so one Poll delivers two
    // equal errors.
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

}  // namespace
}  // namespace echogrid::platform
