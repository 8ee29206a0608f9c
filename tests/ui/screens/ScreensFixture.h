#pragma once
// The screens built as the game builds them, over a grid handler and a word-writing
// handler, with the platform doubles, the bundled settings, skins, texts and voice
// commands, on the virtual clock. Speech ends by itself at the next frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "gameplay/GameplayPorts.h"
#include "model/Enums.h"
#include "platform/doubles/FakePlatform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreensContent.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {
class AudioManager;
class GridHandler;
class UIGame;
class UIHandler;
class WordWritingHandler;
struct GridData;
}  // namespace echogrid

namespace echogrid::testing {

class ScreensTest : public EngineTest {
protected:
    ScreensTest();
    ~ScreensTest() override;

    // Builds the main scene's screens and services (one frame).
    void Build();
    // Plays the bundled 5 x 5 English grid (SON, APRON, RADIO, ...) on the game screen.
    void PlayGrid(ESpeechMode navigation, ESpeechMode voice, EOrientation orientation = EOrientation::Portrait);
    void Say(const std::string& text);
    UIGame* Game() const;
    std::vector<std::string> Spoken() const { return platform.speech.Spoken(); }
    bool SpokenContains(const std::string& key) const;
    // Names of the effect clips played, in order.
    std::vector<std::string> EffectClips() const;

    FakePlatform platform;
    VoiceCommandsHandler catalogue;
    UIHandler* handler = nullptr;
    GridHandler* grid = nullptr;
    WordWritingHandler* writing = nullptr;
    AudioManager* audio = nullptr;
    int modeChanges = 0;

private:
    struct Ports;
    std::unique_ptr<Ports> ports_;
    engine::SubscriptionToken pollHook_ = engine::kNoSubscription;
};

}  // namespace echogrid::testing
