/*
 * Drives AudioManager against a fake platform and checks what reaches its channels: a music loop
 * on one, one-shot effects on the other. The fixture parses a small sound table into Tweakables,
 * and each fixture test builds a manager and calls Init itself. The assertions then read the
 * fake's record of plays, mutes and file writes, or the captured log. The registered instance and
 * the speech queue are reached through static calls, so the order of Make, Init and teardown
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SoundsFxHandler.h"
#include "engine/SceneObject.h"
#include "platform/doubles/FakePlatform.h"
#include "save/Tweakables.h"
#include "tests/support/EngineFixture.h"
#include "voice/Listener.h"

namespace echogrid {
namespace {

using engine::LogLevel;

// "hint" is left out of the table on purpose.
constexpr const char* kAsset = R"({
  "type": "Tweakables",
  "sound": {
    "music": "sounds/music.ogg",
    "Sounds": [
      {"name": "touch_btn", "clip": "sounds/touch_btn.wav"},
      {"name": "listening", "clip": "sounds/listening.wav"},
      {"name": "win", "clip": "sounds/win.wav"},
      {"name": "star1", "clip": "sounds/star1.wav"},
      {"name": "star2", "clip": "sounds/star2.wav"},
      {"name": "star2", "clip": "sounds/other.wav"},
      {"name": "word_correct", "clip": "sounds/word_correct.wav"},
      {"name": "word_incorrect", "clip": "sounds/word_incorrect.wav"}
    ]
  }
})";

class AudioManagerTest : public testing::EngineTest {
protected:
    // Table and save name are set before Make passes the address of tweakables to a manager,
    // because Init reads the save and writes it back.
    AudioManagerTest() {
        tweakables.ApplyJSON(nlohmann::ordered_json::parse(kAsset));
        tweakables.save.saveFilename = "UserSave.dat";
    }
    // The speech queue source belongs to Listener, not to the fixture. Without this reset, a
    // source set in one test would still be in place for the next one.
    ~AudioManagerTest() override { Listener::SetSpeechQueueSource({}); }

    // With a null audio argument the plays show up in platform.audio. Init is left to the caller
    // so that tests can look at the state before registration.
    AudioManager* Make(testing::FakeAudio* audio = nullptr) {
        return engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>(audio, &tweakables);
    }
    // Clip names in play order. Muted plays are listed too, since the fake records them with
    // audible set to false.
    std::vector<std::string> EffectClips() const {
        std::vector<std::string> names;
        for (const auto& play : platform.audio.PlaysOn(AudioManager::kEffectsChannel)) names.push_back(play.clip);
        return names;
    }

    testing::FakePlatform platform;
    Tweakables tweakables;
};

TEST_F(AudioManagerTest, InitRegistersTakesTheSwitchesFromTheSaveAndSaves) {
    // The two switches get opposite values, so mixing up music and sound in Init would fail the
    // checks below.
    tweakables.save.muteMusic = true;
    tweakables.save.muteSound = false;
    AudioManager* manager = Make();
    EXPECT_EQ(AudioManager::Instance(), nullptr);  // registered by Init, not on creation
    ASSERT_TRUE(manager->Init());
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(manager->audioSources, (std::vector<int32_t>{0, 1}));
    ASSERT_NE(manager->soundsFxHandler, nullptr);
    EXPECT_FLOAT_EQ(manager->musicVolume, 0.01f);
    EXPECT_FLOAT_EQ(manager->soundsVolume, 1.0f);
    EXPECT_TRUE(manager->MuteMusic());
    EXPECT_FALSE(manager->MuteSound());
    EXPECT_TRUE(platform.audio.IsMuted(AudioManager::kMusicChannel));
    EXPECT_FALSE(platform.audio.IsMuted(AudioManager::kEffectsChannel));
    EXPECT_EQ(platform.audio.LoopingClip(AudioManager::kMusicChannel), "music");
    EXPECT_EQ(platform.files.WriteCount(tweakables.save.Path()), 1u);
    EXPECT_EQ(manager->GetAudioSource(), AudioManager::kEffectsChannel);

    // A second Init is refused and leaves the first manager registered. The refused one gets no
    // effects handler, so its soundsFxHandler must not be used.
    AudioManager* second = Make();
    EXPECT_FALSE(second->Init());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "An instance of this singleton already exists."));
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(second->soundsFxHandler, nullptr);
}

TEST_F(AudioManagerTest, MutingSilencesAChannelWithoutStoppingIt) {
    AudioManager* manager = Make();
    ASSERT_TRUE(manager->Init());
    // Taken after Init, so the count already includes the music loop. An equal count later proves
    // that unmuting started nothing new.
    const size_t loopsStarted = platform.audio.Plays().size();

    manager->SetMuteMusic(true);
    EXPECT_TRUE(platform.audio.IsMuted(AudioManager::kMusicChannel));
    EXPECT_TRUE(platform.audio.IsPlaying(AudioManager::kMusicChannel));
    manager->SetMuteMusic(false);
    EXPECT_FALSE(platform.audio.IsMuted(AudioManager::kMusicChannel));
    EXPECT_EQ(platform.audio.LoopingClip(AudioManager::kMusicChannel), "music");
    EXPECT_EQ(platform.audio.Plays().size(), loopsStarted);  // the same loop, never restarted

    // Effects and UI sounds go silent; the music stays audible.
    manager->SetMuteSound(true);
    manager->soundsFxHandler->PlayWin();
    manager->PlayOnEffectsChannel("sounds/click.wav", 1.0f);
    const auto effects = platform.audio.PlaysOn(AudioManager::kEffectsChannel);
    ASSERT_EQ(effects.size(), 2u);
    for (const auto& play : effects) EXPECT_FALSE(play.audible) << play.clip;
    EXPECT_FALSE(platform.audio.IsMuted(AudioManager::kMusicChannel));
    EXPECT_TRUE(platform.audio.IsPlaying(AudioManager::kMusicChannel));
    EXPECT_TRUE(platform.audio.IsPlaying(AudioManager::kEffectsChannel));

    // Switches are applied, not stored: the options screen saves them.
    EXPECT_FALSE(tweakables.save.muteSound);
}

TEST_F(AudioManagerTest, NamedEffectsPlayTheirClipsAndOverlap) {
    AudioManager* manager = Make();
    ASSERT_TRUE(manager->Init());
    SoundsFxHandler& fx = *manager->soundsFxHandler;
    // Set after Init on purpose: the 0.5 found in each play below shows that the volume is read
    // when a sound is played.
    manager->soundsVolume = 0.5f;
    fx.PlayBtnSound();
    fx.PlayListening();
    fx.PlayStar(1);
    fx.PlayStar(2);  // first pair of that name wins
    fx.PlayCorrectWord();
    fx.PlayIncorrectWord();
    fx.PlayWin();
    fx.PlayWin();
    // These two add no play: ten calls are made up to here, but only eight clips are expected.
    fx.PlayCommandAccepted();
    fx.PlayCommandDenied();
    EXPECT_EQ(EffectClips(), (std::vector<std::string>{"touch_btn", "listening", "star1", "star2", "word_correct",
                                                       "word_incorrect", "win", "win"}));
    for (const auto& play : platform.audio.PlaysOn(AudioManager::kEffectsChannel)) {
        EXPECT_FLOAT_EQ(play.volumeScale, 0.5f);
        EXPECT_FALSE(play.looping);
    }
    // Eight one-shots sound at once, the two wins counted separately, so a new effect does not cut
    // off an earlier one.
    EXPECT_EQ(platform.audio.OneShotsPlaying(AudioManager::kEffectsChannel), 8u);

    // Neither name is in the table. PlayStar(4) looks up "star4", and a failed lookup logs a
    // warning and plays nothing, so the count stays at eight.
    fx.PlayHint();
    fx.PlayStar(4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No clip found for sound with name: hint"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No clip found for sound with name: star4"));
    EXPECT_EQ(EffectClips().size(), 8u);
}

TEST_F(AudioManagerTest, WithOneChannelTheMusicSwitchHasNothingToActOn) {
    // The single channel serves the effects, so Init still succeeds and effects still play; muting
    // the music only logs a warning.
    testing::FakeAudio oneChannel(1);
    AudioManager* manager = Make(&oneChannel);
    ASSERT_TRUE(manager->Init());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "fewer than two audio channels"));
    manager->SetMuteMusic(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no music channel to mute"));
    manager->soundsFxHandler->PlayWin();
    EXPECT_EQ(oneChannel.PlaysOn(AudioManager::kEffectsChannel).size(), 1u);
}

TEST_F(AudioManagerTest, CarriesTheSpeechQueueThatListenersAskToRepeat) {
    AudioManager* manager = Make();
    EXPECT_EQ(Listener::SpeechQueue(), nullptr);
    ASSERT_TRUE(manager->Init());
    EXPECT_EQ(Listener::SpeechQueue(), nullptr);  // none set on the scene yet
    auto* speaker = manager->sceneObject().AddComponent<SpeakerHandler>();
    // Assigned after Init and still found by Listener, so the source reads this field on each call
    // instead of keeping the value it had at Init.
    manager->speakerHandler = speaker;
    EXPECT_EQ(Listener::SpeechQueue(), speaker);
}

TEST(AudioManagerClipName, ContentPathToClipName) {
    EXPECT_EQ(AudioManager::ClipName("sounds/star2.wav"), "star2");
    EXPECT_EQ(AudioManager::ClipName("music.ogg"), "music");
    // Both kinds of slash separate folders, and only the last extension goes: "c.d.wav" is left
    // after the backslash and becomes "c.d".
    EXPECT_EQ(AudioManager::ClipName("a/b\\c.d.wav"), "c.d");
    // A dot at the very start of the name does not begin an extension, so the name stays whole.
    EXPECT_EQ(AudioManager::ClipName("sounds/.hidden"), ".hidden");
    EXPECT_EQ(AudioManager::ClipName(""), "");
}

}  // namespace
}  // namespace echogrid
