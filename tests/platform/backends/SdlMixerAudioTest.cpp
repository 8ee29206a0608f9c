/*
 * Checks the SDL_mixer backend by driving a real SdlMixerAudio over the sound files in the source
 * tree. Each test builds its own mixer from the shared options, loads clips by name into ids, then
 * plays those ids on the effects or music channel. Results are read back through channel state,
 * per-voice mixer volumes and captured log lines. The audio driver has to be settled before the
 * mixer is constructed, which is why the fixture does it in SetUp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/backends/SdlMixerAudio.h"
#include "tests/platform/backends/BackendsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override { testing::UseDummyAudio(); }
    static SdlMixerAudio::Options Sounds() {
        SdlMixerAudio::Options options;
        // ECHOGRID_SOURCE_DIR comes from the build, so the clips are found whatever directory the
        // tests run in.
        options.soundsDir = std::string(ECHOGRID_SOURCE_DIR) + "/content/sounds";
        options.effectVoices = 4;
        return options;
    }
};

TEST_F(MixerAudio, EveryNamedClipLoadsOnce) {
    SdlMixerAudio audio(Sounds());
    ASSERT_TRUE(audio.HasDevice());
    for (const char* name : {"touch_btn", "listening", "win", "star1", "star2", "star3", "hint", "word_correct",
                             "word_incorrect", "music"}) {
        const AudioClipId id = audio.LoadClip(name);
        EXPECT_NE(id, kNoAudioClip) << name;
        // A second load must give the same id, so callers may ask by name repeatedly.
        EXPECT_EQ(audio.LoadClip(name), id) << name;
    }
}

TEST_F(MixerAudio, EffectsOverlapAndMuteKeepsThemPlaying) {
    SdlMixerAudio audio(Sounds());
    const AudioClipId win = audio.LoadClip("win");
    ASSERT_TRUE(audio.PlayOneShot(kEffectsChannel, win, 1.0f));
    ASSERT_TRUE(audio.PlayOneShot(kEffectsChannel, win, 0.5f));
    // Two voices of the effects group sound together.
    EXPECT_EQ(audio.MixerVolume(0), 128);
    // A voice's volume is its one-shot volume times the channel volume, scaled to 128: 0.5 * 1.0 *
    // 128 = 64.
    EXPECT_EQ(audio.MixerVolume(1), 64);
    EXPECT_TRUE(audio.IsPlaying(kEffectsChannel));
    EXPECT_FALSE(audio.IsPlaying(kMusicChannel));

    audio.SetMuted(kEffectsChannel, true);
    EXPECT_TRUE(audio.IsMuted(kEffectsChannel));
    EXPECT_TRUE(audio.IsPlaying(kEffectsChannel));
    EXPECT_EQ(audio.MixerVolume(0), 0);
    EXPECT_EQ(audio.MixerVolume(1), 0);

    audio.SetVolume(kEffectsChannel, 0.5f);
    audio.SetMuted(kEffectsChannel, false);
    // The channel volume set while muted takes effect on unmuting, and each voice keeps its own
    // share: 1.0 * 0.5 * 128 = 64 and 0.5 * 0.5 * 128 = 32.
    EXPECT_EQ(audio.MixerVolume(0), 64);
    EXPECT_EQ(audio.MixerVolume(1), 32);
    audio.Stop(kEffectsChannel);
    EXPECT_FALSE(audio.IsPlaying(kEffectsChannel));
}

TEST_F(MixerAudio, MusicLoopsAndMutingItDoesNotStopIt) {
    SdlMixerAudio audio(Sounds());
    const AudioClipId click = audio.LoadClip("touch_btn");  // far shorter than the wait below
    ASSERT_TRUE(audio.PlayLooping(kMusicChannel, click));
    audio.SetMuted(kMusicChannel, true);
    // Played once, the click would have ended by now, so still playing proves the loop.
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(audio.IsPlaying(kMusicChannel));
    EXPECT_FALSE(audio.IsPlaying(kEffectsChannel));
    audio.SetVolume(kMusicChannel, 7.0f);
    EXPECT_EQ(audio.Volume(kMusicChannel), 1.0f);
    // Effects hold voices 0 to 3, so index 4 is the music voice.
    EXPECT_EQ(audio.MixerVolume(Sounds().effectVoices), 0);  // still muted
}

TEST_F(MixerAudio, BadRequestsAreRefused) {
    testing::LogCapture log;
    SdlMixerAudio audio(Sounds());
    EXPECT_EQ(audio.LoadClip("no_such_clip"), kNoAudioClip);
    EXPECT_EQ(audio.LoadClip("no_such_clip"), kNoAudioClip);  // asked again at every hover
    EXPECT_EQ(audio.LoadClip("../sounds/win"), kNoAudioClip);
    // Two failed loads of one name leave a single warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound clip not found: no_such_clip"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sound clip name refused"));
    const AudioClipId hint = audio.LoadClip("hint");
    EXPECT_FALSE(audio.PlayOneShot(2, hint, 1.0f));
    EXPECT_FALSE(audio.PlayOneShot(kEffectsChannel, 99, 1.0f));
    EXPECT_FALSE(audio.PlayLooping(-1, hint));
    audio.SetMuted(5, true);
    EXPECT_FALSE(audio.IsMuted(5));
}

TEST_F(MixerAudio, WithoutADeviceChannelsKeepTheirStateAndPlayNothing) {
    // The last argument overwrites any driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::LogCapture log;
    SdlMixerAudio audio(Sounds());
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Audio output is unavailable"));
    const AudioClipId win = audio.LoadClip("win");
    EXPECT_NE(win, kNoAudioClip);
    EXPECT_EQ(audio.LoadClip("no_such_clip"), kNoAudioClip);
    // Accepted without a device, yet nothing is reported as playing.
    EXPECT_TRUE(audio.PlayOneShot(kEffectsChannel, win, 1.0f));
    EXPECT_FALSE(audio.IsPlaying(kEffectsChannel));
    audio.SetMuted(kMusicChannel, true);
    audio.SetVolume(kMusicChannel, 0.25f);
    EXPECT_TRUE(audio.IsMuted(kMusicChannel));
    EXPECT_EQ(audio.Volume(kMusicChannel), 0.25f);
}

}  // namespace
}  // namespace echogrid::platform
