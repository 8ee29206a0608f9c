/*
 * Checks the queue that hands sentences one at a time to speech synthesis. A sentence stays at the
 * head until the synthesis reports its end, and a pause then separates it from the next.
 * NewSentence and PleaseRepeat cut the current speech and replace the queue, while AddSentence
 * appends to it. The tests drive virtual time frame by frame and compare what the fake synthesis
 * was asked to say with the queue's own state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "tests/voice/VoiceTestFixture.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {
namespace {

using Strings = std::vector<std::string>;

class SpeakerHandlerTest : public testing::VoiceTest {
protected:
    SpeakerHandlerTest() {
        speaker = engine::SceneObject::Create("Audio")->AddComponent<SpeakerHandler>();
        Advance(0.5);  // started, and the start-up pause is over
    }
    // The time scale is global, so a test that stops it, even one that fails halfway, must not
    // leave it at zero for the next.
    ~SpeakerHandlerTest() override { engine::Time::SetTimeScale(1.0f); }

    // Runs frames until the synthesis has been asked for `count` sentences in all;
    // the virtual time that took, or -1 when it did not happen within `limit`.
    double SecondsUntilSpoken(size_t count, double limit = 5.0) {
        // The count is a running total since the synthesis was created: to wait for the second
        // sentence a test passes 2, even when the first was spoken long before. At least one frame
        // is run before the first look.
        const double start = clock();
        while (clock() - start < limit) {
            RunFrames(1);
            if (platform.speech.Spoken().size() >= count) return clock() - start;
        }
        return -1.0;
    }

    // The queue moves once per frame, so a measured pause may exceed the nominal one by up to two
    // frames; the tiny extra absorbs rounding in the summed frame times.
    static constexpr double kSlack = 2 * kFrame + 1e-6;
    SpeakerHandler* speaker = nullptr;
};

TEST_F(SpeakerHandlerTest, AfterASilenceStartsNextFrameThenPausesHalfASecondAfterEachEnd) {
    speaker->AddSentence("un");
    speaker->AddSentence("deux");
    RunFrames(1);
    EXPECT_EQ(platform.speech.Spoken(), Strings{"un"});
    EXPECT_TRUE(speaker->speaking);

    // No end reported: the head stays and nothing else starts, however long.
    Advance(3.0);
    EXPECT_EQ(platform.speech.Spoken(), Strings{"un"});
    EXPECT_EQ(speaker->sentenceList, (Strings{"un", "deux"}));

    ASSERT_TRUE(platform.speech.FinishUtterance());
    // The report of the end, not the passing of time, removes the head. The next sentence is then
    // held back for kSentencePause.
    EXPECT_EQ(speaker->sentenceList, Strings{"deux"});
    const double pause = SecondsUntilSpoken(2);
    EXPECT_GT(pause, SpeakerHandler::kSentencePause);
    EXPECT_LE(pause, SpeakerHandler::kSentencePause + kSlack);
    EXPECT_EQ(platform.speech.Spoken(), (Strings{"un", "deux"}));
    // No sentence was handed over while another was still being spoken.
    EXPECT_EQ(platform.speech.SpeakWhileBusyCount(), 0u);

    ASSERT_TRUE(platform.speech.FinishUtterance());
    EXPECT_TRUE(speaker->sentenceList.empty());
    EXPECT_FALSE(speaker->speaking);
}

TEST_F(SpeakerHandlerTest, NewSentenceCutsAtOnceDropsTheQueueAndSpeaksAfterTheResetPause) {
    speaker->AddSentence("long instruction");
    speaker->AddSentence("dropped 1");
    speaker->AddSentence("dropped 2");
    RunFrames(1);
    ASSERT_TRUE(platform.speech.IsSpeaking());

    speaker->NewSentence("nouveau");
    speaker->AddSentence("ensuite");  // same frame: queued after it
    // The cut happens inside the call, before any frame runs, so the old speech stops at once and
    // the pause applies just to the new sentence.
    EXPECT_EQ(platform.speech.CancelCount(), 1u);
    EXPECT_FALSE(platform.speech.IsSpeaking());
    EXPECT_FALSE(speaker->speaking);
    EXPECT_EQ(speaker->sentenceList, (Strings{"nouveau", "ensuite"}));

    // Waits for 2 because "long instruction" was the first; the two dropped sentences never reach
    // the synthesis.
    const double pause = SecondsUntilSpoken(2);
    EXPECT_GT(pause, SpeakerHandler::kResetPause);
    EXPECT_LE(pause, SpeakerHandler::kResetPause + kSlack);
    platform.speech.FinishUtterance();
    ASSERT_GT(SecondsUntilSpoken(3), 0.0);
    EXPECT_EQ(platform.speech.Spoken(), (Strings{"long instruction", "nouveau", "ensuite"}));
}

TEST_F(SpeakerHandlerTest, PleaseRepeatTwiceInOneFrameQueuesTheLocalizedTextOnce) {
    speaker->AddSentence("avant");
    speaker->PleaseRepeat();
    speaker->PleaseRepeat();
    // Each call resets the queue, so the first drops "avant" and the second replaces the copy left
    // by the first.
    EXPECT_EQ(speaker->sentenceList, Strings{"Pouvez-vous répéter ?"});
    ASSERT_GT(SecondsUntilSpoken(1), 0.0);
    EXPECT_EQ(platform.speech.Spoken(), Strings{"Pouvez-vous répéter ?"});
}

TEST_F(SpeakerHandlerTest, NothingMovesWhileTheTimeScaleIsZero) {
    speaker->NewSentence("figé");
    engine::Time::SetTimeScale(0.0f);
    // Five seconds of frames go by, but the countdown uses scaled time, so the full reset pause is
    // still due when the scale returns to 1.
    Advance(5.0);
    EXPECT_TRUE(platform.speech.Spoken().empty());
    EXPECT_FLOAT_EQ(speaker->timer, SpeakerHandler::kResetPause);

    engine::Time::SetTimeScale(1.0f);
    const double pause = SecondsUntilSpoken(1);
    EXPECT_GT(pause, SpeakerHandler::kResetPause);
    EXPECT_LE(pause, SpeakerHandler::kResetPause + kSlack);
}

// A backend that, unlike ours, reports the utterance it was told to cancel, at once.
class ReportingCancelSynthesis : public testing::FakeSpeechSynthesis {
public:
    void CancelSpeech() override {
        // Read before the base call, which ends the utterance and would make the answer false.
        const bool wasSpeaking = IsSpeaking();
        FakeSpeechSynthesis::CancelSpeech();
        if (wasSpeaking && utteranceDone) {
            ++reportsDuringCancel;
            utteranceDone();
        }
    }
    int reportsDuringCancel = 0;
};

TEST_F(SpeakerHandlerTest, AnEndReportedDuringAResetRemovesNothing) {
    ReportingCancelSynthesis synthesis;
    auto* own = engine::SceneObject::Create("Speech")->AddComponent<SpeakerHandler>(&synthesis);
    own->AddSentence("coupé");
    own->AddSentence("abandonné");
    // Long enough for the start-up pause of this second queue to pass, so that "coupé" is being
    // spoken when the reset comes.
    Advance(SpeakerHandler::kResetPause + kSlack);
    ASSERT_TRUE(synthesis.IsSpeaking());

    own->NewSentence("gardé");
    EXPECT_EQ(synthesis.reportsDuringCancel, 1);
    // The end of "coupé" is reported in the middle of NewSentence. If it were treated as a normal
    // end it would remove the head of the queue, and "gardé" could be lost.
    EXPECT_EQ(own->sentenceList, Strings{"gardé"});
    EXPECT_FALSE(own->speaking);
    Advance(SpeakerHandler::kResetPause + kSlack);
    EXPECT_EQ(synthesis.Spoken(), (Strings{"coupé", "gardé"}));
}

TEST_F(SpeakerHandlerTest, ASilentServiceBlocksTheQueueUntilReInit) {
    speaker->AddSentence("jamais fini");
    speaker->AddSentence("en attente");
    Advance(2.0);
    ASSERT_EQ(platform.speech.Spoken().size(), 1u);

    // With no end report the queue would wait forever; ReInit is the way out, as it empties the
    // queue, clears the speaking flag and starts the reset pause again.
    speaker->ReInit();
    EXPECT_TRUE(speaker->sentenceList.empty());
    EXPECT_FALSE(speaker->speaking);
    EXPECT_FLOAT_EQ(speaker->timer, SpeakerHandler::kResetPause);
    speaker->AddSentence("");  // handed over like any other sentence
    // The unfinished sentence still counts as the first, hence 2. The bound also rules out the -1
    // of a timeout.
    ASSERT_GT(SecondsUntilSpoken(2), SpeakerHandler::kResetPause);
    EXPECT_EQ(platform.speech.Spoken().back(), "");
}

TEST_F(SpeakerHandlerTest, AReportAfterTheQueueIsDestroyedReachesNothing) {
    speaker->AddSentence("dernière");
    RunFrames(1);
    // The object goes away while its sentence is still being spoken, so the synthesis has an end
    // left to report.
    engine::Destroy(&speaker->sceneObject());
    RunFrames(1);
    EXPECT_TRUE(platform.speech.FinishUtterance());  // would touch freed memory without the guard
}

TEST_F(SpeakerHandlerTest, VoiceSettingsFollowTheLanguage) {
    speaker->pitchFR = 0.6f;
    speaker->rateFR_Android = 0.8f;
    speaker->rateFR_IOS = 0.1f;
    speaker->rateEN_IOS = 0.2f;
    using V = SpeakerHandler::VoiceSettings;
    // The Android rate is the one used here; the iOS rates set above must have no effect. A
    // language of None gets the English voice.
    EXPECT_EQ(speaker->VoiceSettingsFor(ELang::French), (V{"fr-FR", 0.6f, 0.8f}));
    EXPECT_EQ(speaker->VoiceSettingsFor(ELang::English), (V{"en-EN", 0.7f, 0.9f}));
    EXPECT_EQ(speaker->VoiceSettingsFor(ELang::None), (V{"en-EN", 0.7f, 0.9f}));
}

}  // namespace
}  // namespace echogrid
