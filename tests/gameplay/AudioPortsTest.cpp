// The ports over the audio manager reach its speech queue and its effects player.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "gameplay/AudioPorts.h"
#include "platform/doubles/FakePlatform.h"
#include "save/Tweakables.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

// Each test gets one scene object carrying a real audio manager and speaker over fake platform
// services, so the queue and the plays can be read back directly.
class AudioPortsTest : public EngineTest {
protected:
    void SetUp() override {
        tweakables.save.saveFilename = "UserSave.dat";
        tweakables.sound.Sounds = {{"win", "sounds/win.wav"}, {"hint", "sounds/hint.wav"}};
        object = engine::SceneObject::Create("Audio");
        audio = object->AddComponent<AudioManager>(&platform.audio, &tweakables);
        // A failed Init ends the set-up here, and gtest then skips the test body.
        ASSERT_TRUE(audio->Init());
        speaker = object->AddComponent<SpeakerHandler>(&platform.speech);
        // The link to the speaker is set by hand; the sink, built without a manager, reaches the
        // checked queue through it.
        audio->speakerHandler = speaker;
    }

    // The components receive pointers into these two, so they are members that last as long as the
    // test.
    FakePlatform platform;
    Tweakables tweakables;
    engine::SceneObject* object = nullptr;
    AudioManager* audio = nullptr;
    SpeakerHandler* speaker = nullptr;
};

TEST_F(AudioPortsTest, SentencesAndSoundsReachTheAudioManagersServices) {
    SpeakerSentenceSink sink;  // through AudioManager::Instance()
    sink.AddSentence("one");
    sink.AddSentence("two");
    EXPECT_EQ(speaker->sentenceList, (std::vector<std::string>{"one", "two"}));
    // NewSentence replaces what is waiting: the queue of two becomes just "three", where
    // AddSentence appended.
    sink.NewSentence("three");
    EXPECT_EQ(speaker->sentenceList, (std::vector<std::string>{"three"}));
    sink.ResetSentence();
    EXPECT_TRUE(speaker->sentenceList.empty());

    AudioManagerSounds sounds;
    sounds.PlaySound(ISoundEffects::kWin);
    sounds.PlaySound(ISoundEffects::kHint);
    const auto plays = platform.audio.PlaysOn(AudioManager::kEffectsChannel);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "win");
    EXPECT_EQ(plays[1].clip, "hint");

    // Once the services are gone the ports do nothing.
    engine::Destroy(object);
    RunFrames(1);
    sink.AddSentence("lost");
    sounds.PlaySound(ISoundEffects::kWin);
    SpeakerSentenceSink explicitSink(nullptr);
    explicitSink.PleaseRepeat();
    // Still the two plays from above, so the PlaySound after Destroy added none.
    EXPECT_EQ(platform.audio.PlaysOn(AudioManager::kEffectsChannel).size(), 2u);
}

}  // namespace
}  // namespace echogrid::testing
