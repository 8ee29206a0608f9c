#pragma once
// The screens built as the game builds them, over a grid handler and a word-writing
// handler, with the platform doubles, the bundled settings, skins, texts and voice
// commands, on the virtual clock. Speech ends by itself at the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ui/Geometry.h"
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

// The contrast ratio of two colours (relative luminance, 1 to 21); 3 is the least for a
// control and its caption to be told apart by a partially sighted player.
inline float ContrastRatio(engine::ui::Color a, engine::ui::Color b) {
    const auto luminance = [](engine::ui::Color c) {
        const auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float x = luminance(a);
    const float y = luminance(b);
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

class ScreensTest : public EngineTest {
protected:
    ScreensTest();
    ~ScreensTest() override;

    // Builds the main scene's screens and services (one frame).
    void Build();
    // Plays the bundled 5 x 5 English grid (SON, APRON, RADIO, ...) on the game screen, or
    // the grid JSON given.
    void PlayGrid(ESpeechMode navigation, ESpeechMode voice, EOrientation orientation = EOrientation::Portrait,
                  const std::string& gridText = "");
    void Say(const std::string& text);
    // Every word of the grid in play found but one, then that one answered by voice: the
    // score popup follows after its delay.
    void AnswerTheLastWord();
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
