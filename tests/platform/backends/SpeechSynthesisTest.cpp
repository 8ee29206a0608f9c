#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <ostream>

#include "platform/backends/Espeak.h"
#include "platform/backends/EspeakSpeechSynthesis.h"
#include "tests/platform/backends/BackendsTestSupport.h"

namespace echogrid::platform::espeak {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VoiceSettings; without it a failed comparison would print less readable values.
void PrintTo(const VoiceSettings& v, std::ostream* os) {
    *os << v.voiceName << " pitch " << v.pitch << " wpm " << v.wordsPerMinute;
}
}  // namespace echogrid::platform::espeak

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;
using testing::PollUntil;

struct VoiceCase {
    const char* code;
    float pitch;
    float rate;
    espeak::VoiceSettings expected;
};

TEST(EspeakVoiceMapping, MapsLanguagePitchAndRate) {
    // A factor of 1.0 stands for pitch 50 and 175 words per minute, and results are rounded: 0.65
    // x 50 = 32.5 gives 33, and 0.87 x 175 = 152.25 gives 152. A rate of 9 would be 1575 and is
    // held at 450. Codes match whatever their case or separator, and an empty code gives the
    // English voice.
    const VoiceCase cases[] = {
        {"fr-FR", 1.0f, 1.0f, {"fr", 50, 175}},
        {"en-EN", 1.0f, 1.0f, {"en-us", 50, 175}},
        {"fr-FR", 0.65f, 0.87f, {"fr", 33, 152}},
        {"en-EN", 0.7f, 0.9f, {"en-us", 35, 158}},
        {"EN_us", 2.0f, 2.0f, {"en-us", 100, 350}},
        {"fr-FR", 3.0f, 9.0f, {"fr", 100, 450}},        // clamped at espeak-ng's maxima
        {"en-EN", -1.0f, 0.1f, {"en-us", 0, 80}},       // and minima
        {"en-EN", std::nanf(""), std::numeric_limits<float>::infinity(), {"en-us", 50, 175}},   // nonsense falls back to normal
        {"de-DE", 1.0f, 1.0f, {"de", 50, 175}},
        {"", 1.0f, 1.0f, {"en-us", 50, 175}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(espeak::MapVoice(c.code, c.pitch, c.rate), c.expected)
            << c.code << " " << c.pitch << " " << c.rate;
    }
}

class SpeechSynthesis : public ::testing::Test {
protected:
    void SetUp() override { testing::UseDummyAudio(); }

    // Clock-timed output, so the test runs the same with or without a sound card.
    EspeakSpeechSynthesis::Options Options() {
        EspeakSpeechSynthesis::Options options;
        options.useAudioDevice = false;
        // The tap only counts, so each test can turn the total into seconds of speech.
        options.pcmTap = [this](const int16_t*, size_t count) { samples += count; };
        return options;
    }

    // Atomic, because the tap adds to it while the test body reads it.
    std::atomic<size_t> samples{0};
    int done = 0;
};

TEST_F(SpeechSynthesis, UtteranceDoneOnceAfterTheSoundHasPlayed) {
    EspeakSpeechSynthesis speech(Options());
    speech.utteranceDone = [this] { ++done; };
    speech.SetVoice("en-EN", 1.0f, 1.2f);
    const auto start = std::chrono::steady_clock::now();
    speech.Speak("next word");
    ASSERT_TRUE(PollUntil([&] { speech.Poll(); }, [&] { return done > 0; }, 5s));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Samples divided by the sample rate give the length of the speech in seconds.
    const double duration = double(samples) / espeak::SampleRate();
    EXPECT_GT(duration, 0.3);
    // The notification may not come before the sound has had time to play; the 5% leaves room for
    // timing differences.
    EXPECT_GE(elapsed, duration * 0.95);

    // The condition is never met, so this polls for the full 300 ms and would catch a second
    // notification.
    PollUntil([&] { speech.Poll(); }, [] { return false; }, 300ms);
    EXPECT_EQ(done, 1);
}

TEST_F(SpeechSynthesis, CancelSilencesAndReportsNothing) {
    EspeakSpeechSynthesis speech(Options());
    speech.utteranceDone = [this] { ++done; };
    speech.Speak("this sentence is long enough to be cut off well before its end");
    // Waits for the first samples, so that the cancel hits an utterance already under way.
    PollUntil([&] { speech.Poll(); }, [&] { return samples > 0; }, 2s);
    speech.CancelSpeech();
    // Queued and cancelled before it started: also silent.
    speech.Speak("a second sentence");
    speech.CancelSpeech();
    PollUntil([&] { speech.Poll(); }, [] { return false; }, 1500ms);
    EXPECT_EQ(done, 0);

    // The next sentence after a cancel is reported as usual.
    speech.Speak("yes");
    EXPECT_TRUE(PollUntil([&] { speech.Poll(); }, [&] { return done == 1; }, 5s));
}

TEST_F(SpeechSynthesis, BadTextStillEndsTheUtterance) {
    EspeakSpeechSynthesis speech(Options());
    speech.utteranceDone = [this] { ++done; };
    // The last: stray UTF-8 bytes, which were cut one by one into 26 ms of silence each.
    const std::string texts[] = {"", "<b>[[x]]</b>|%s", std::string("ab\xff\xfe\xc3(cd\0ef", 12),
                                 std::string(4000, '\x80')};
    for (const auto& text : texts) speech.Speak(text);
    EXPECT_TRUE(PollUntil([&] { speech.Poll(); }, [&] { return done == 4; }, 10s));
}

TEST_F(SpeechSynthesis, HugeTextIsSynthesisedAsItPlaysAndCancelsAtOnce) {
    EspeakSpeechSynthesis speech(Options());
    speech.utteranceDone = [this] { ++done; };
    std::string text;
    while (text.size() < 100000) text += "the next word is on line three, column twelve. ";
    speech.Speak(text);
    ASSERT_TRUE(PollUntil([&] { speech.Poll(); }, [&] { return samples > 0; }, 2s));
    std::this_thread::sleep_for(500ms);
    // Over an hour of speech; only the piece under way and the next are synthesised.
    EXPECT_LT(double(samples) / espeak::SampleRate(), 60.0);
    speech.CancelSpeech();
    // The count is taken after the cancel, so the difference below is what still slipped through.
    const size_t atCancel = samples;
    PollUntil([&] { speech.Poll(); }, [] { return false; }, 300ms);
    EXPECT_LE(samples - atCancel, 2048u);  // at most the chunk under way
    EXPECT_EQ(done, 0);
}

TEST_F(SpeechSynthesis, PlaysThroughTheDummyDevice) {
    // Starts from the fixture's options to keep the tap, and switches only the output to the
    // device.
    EspeakSpeechSynthesis::Options options = Options();
    options.useAudioDevice = true;
    EspeakSpeechSynthesis speech(options);
    ASSERT_TRUE(speech.HasAudioDevice());
    speech.utteranceDone = [this] { ++done; };
    speech.SetVoice("fr-FR", 0.65f, 0.87f);
    speech.Speak("mot suivant");
    EXPECT_TRUE(PollUntil([&] { speech.Poll(); }, [&] { return done == 1; }, 5s));
    EXPECT_GT(samples.load(), 0u);
}

// The output queue speaks, and a press of the speak button cancels, in whatever order the
// player makes: every call in a seeded random order, beside the synthesising thread. No
// utterance's end is delivered after a cancel, none twice, the end comes on the calling
// thread, one spoken after the last cancel still ends, and letting go while speaking is
// clean.
TEST_F(SpeechSynthesis, CallsInAnyOrderEndEachUtteranceAtMostOnceOnTheCallingThread) {
    auto speech = std::make_unique<EspeakSpeechSynthesis>(Options());
    const auto caller = std::this_thread::get_id();
    size_t offThread = 0;
    speech->utteranceDone = [&] {
        ++done;
        offThread += std::this_thread::get_id() != caller;
    };
    const char* texts[] = {"a", "next word", "ligne trois", ""};
    std::mt19937 random(20270103);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    int spoken = 0;
    for (int step = 0; step < 300; ++step) {
        switch (pick(6)) {
        case 0:
        case 1:
            speech->Speak(texts[pick(std::size(texts))]);
            ++spoken;
            break;
        case 2: {
            // One that ended before the cancel but is not delivered yet is not delivered at
            // all: the output queue would take it for the end of what it speaks next.
            const int before = done;
            speech->CancelSpeech();
            speech->Poll();
            EXPECT_EQ(done, before) << "an end delivered after the cancel at step " << step;
            break;
        }
        case 3:
            speech->SetVoice(pick(2) == 0 ? "fr-FR" : "en-EN", 0.5f + 0.25f * float(pick(5)),
                             1.0f + 0.5f * float(pick(3)));
            break;
        case 4: speech->Poll(); break;
        default: std::this_thread::sleep_for(std::chrono::milliseconds(pick(30)));
        }
    }
    PollUntil([&] { speech->Poll(); }, [&] { return false; }, 200ms);
    EXPECT_LE(done, spoken);
    speech->CancelSpeech();
    const int before = done;
    speech->Speak("a");
    EXPECT_TRUE(PollUntil([&] { speech->Poll(); }, [&] { return done == before + 1; }, 10s));
    EXPECT_EQ(offThread, 0u);

    speech->Speak("the next word is on line three, column twelve");
    ASSERT_TRUE(PollUntil([&] { speech->Poll(); }, [&] { return samples > 0; }, 2s));
    speech.reset();
}

}  // namespace
}  // namespace echogrid::platform
