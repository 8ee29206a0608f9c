/*
 * Runs the built screens, the audio manager and a grid together on the fixture's test platform, so
 * a test can play through them without a device. The constructor loads the content and sets a
 * portrait screen, then Build creates the objects in a scene and sends the grid's sentences and
 * sounds to the audio manager. PlayGrid does the same with a chosen mode, orientation and grid
 * already on display. The remaining methods act as the player or read back what the platform was
 * asked to say and play.
 */
#include "tests/ui/screens/ScreensFixture.h"

#include "audio/AudioManager.h"
#include "audio/SoundsFxHandler.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "model/GridJson.h"
#include "save/Tweakables.h"
#include "ui/screens/LayoutBuilder.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIHandler.h"
#include "voice/SpeakerHandler.h"

namespace echogrid::testing {

// The game manager's adapters from the gameplay ports to the audio manager.
struct ScreensTest::Ports {
    struct Speaker final : ISentenceSink {
        // Looked up on each call, so a sentence sent while there is no audio manager or speaker is
        // dropped instead of reaching a stale pointer.
        SpeakerHandler* Queue() const {
            auto* a = AudioManager::Instance();
            return a ? a->speakerHandler.Get() : nullptr;
        }
        void AddSentence(const std::string& s) override {
            if (auto* q = Queue()) q->AddSentence(s);
        }
        void NewSentence(const std::string& s) override {
            if (auto* q = Queue()) q->NewSentence(s);
        }
        void ResetSentence() override {
            if (auto* q = Queue()) q->ResetSentence();
        }
        void PleaseRepeat() override {
            if (auto* q = Queue()) q->PleaseRepeat();
        }
    } speaker;
    struct Sounds final : ISoundEffects {
        void PlaySound(std::string_view name) override {
            auto* a = AudioManager::Instance();
            if (a && a->soundsFxHandler) a->soundsFxHandler->PlaySound(std::string(name));
        }
    } sounds;
};

ScreensTest::ScreensTest() : ports_(std::make_unique<Ports>()) {
    LoadScreensContent(platform.files, catalogue);
    platform.speech.SetAutoFinishOnPoll(true);
    // Services are polled from the frame hook, so their progress depends on the test running
    // frames.
    pollHook_ = engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    platform.device.Resize(1080, 1920);
}

ScreensTest::~ScreensTest() { DropScreensContent(); }

void ScreensTest::Build() {
    // The lambda fills audio, grid, writing and handler when the scene loads; handler is checked
    // only after a frame has run.
    engine::SceneManager::RegisterScene("Screens", [this] {
        auto* audioObject = engine::SceneObject::Create("AudioManager");
        audio = audioObject->AddComponent<AudioManager>(&platform.audio, &Tweakables::Instance());
        audio->speakerHandler = audioObject->AddComponent<SpeakerHandler>();
        auto* gridObject = engine::SceneObject::Create("GridHandler");
        grid = gridObject->AddComponent<GridHandler>();
        writing = gridObject->AddComponent<WordWritingHandler>();
        handler = screens::BuildScreens({grid, &catalogue});
    });
    ASSERT_NE(engine::SceneManager::LoadSceneAsync("Screens"), nullptr);
    RunFrames(1);
    ASSERT_NE(handler, nullptr);
    audio->Init();
    // Starts from the grid's own ports and replaces two, so the others stay as the grid set them.
    GameplayPorts ports = grid->Ports();
    ports.speaker = &ports_->speaker;
    ports.sounds = &ports_->sounds;
    grid->SetPorts(ports);
    handler->OnChangeMode.Add([this] { ++modeChanges; });
}

void ScreensTest::PlayGrid(ESpeechMode navigation, ESpeechMode voice, EOrientation orientation,
                           const std::string& gridText) {
    auto& save = Tweakables::Instance().save;
    save.navigationMode = navigation;
    save.voiceMode = voice;
    save.orientation = orientation;
    save.firstTime = false;
    // The constructor left 1080x1920; both sizes are swapped before Build so the screens are built
    // for 1920x1080.
    if (orientation == EOrientation::Landscape) {
        platform.device.Resize(1920, 1080);
        engine::ui::Canvas::SetScreenSize(1920, 1080);
    }
    Build();
    // An empty gridText stands for the bundled 5x5 grid.
    auto read = ReadGridFromText(gridText.empty() ? ReadSourceFile("content/grids/en_5x5_sun.json") : gridText);
    ASSERT_TRUE(read.has_value());
    grid->Init(std::make_shared<GridData>(std::move(*read)));
    // Set before Init and ChangeMode, so the first layout shown already opens on this menu.
    handler->menuIndex = 4;
    handler->Init();
    handler->ChangeMode();
    RunFrames(2);
}

void ScreensTest::AnswerTheLastWord() {
    grid->DebugSetAllWordsFoundButOne();
    grid->SelectNextWord(true);
    ASSERT_NE(grid->CurrentWordData(), nullptr);
    // The current word is answered with its own text, so the answer matches.
    writing->TestCurrentWord(grid->CurrentWordData()->_word, true);
}

void ScreensTest::Say(const std::string& text) {
    platform.recognition.DeliverResult(text);
    RunFrames(1);
}

UIGame* ScreensTest::Game() const { return UIGame::Instance(); }

// Compares whole sentences with the key's text in the language current now, so one spoken before a
// change of language may not match.
bool ScreensTest::SpokenContains(const std::string& key) const {
    const std::string text = Localization::GetText(key);
    for (const auto& s : platform.speech.Spoken())
        if (s == text) return true;
    return false;
}

std::vector<std::string> ScreensTest::EffectClips() const {
    std::vector<std::string> names;
    for (const auto& play : platform.audio.PlaysOn(AudioManager::kEffectsChannel)) names.push_back(play.clip);
    return names;
}

}  // namespace echogrid::testing
