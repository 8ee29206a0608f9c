// The game screen of a 15 x 15 grid with the word-writing popup open, built as the game
// builds it over the platform doubles on a virtual clock: frame cost without and with
// software drawing, and the layout switch that a rotation triggers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "gameplay/AudioPorts.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "model/GridValidator.h"
#include "platform/doubles/FakePlatform.h"
#include "save/Tweakables.h"
#include "tests/support/ScreensContent.h"
#include "ui/screens/LayoutBuilder.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/UIHandler.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace {

using namespace echogrid;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kSize = 15;

// Black squares where line and column are both odd; a 15-letter word on every even line
// and every even column. Cell letters depend on line + column, so crossings agree.
std::shared_ptr<GridData> MakeGrid15() {
    nlohmann::json grid = {{"id", 9015},       {"column_nb", kSize},        {"line_nb", kSize},
                           {"difficulty", 3},  {"max_timer", 1800},         {"max_revealed_words_nb", 4},
                           {"language_type", 2}, {"version", 1}};
    nlohmann::json blacks = nlohmann::json::array();
    for (int x = 1; x < kSize; x += 2)
        for (int y = 1; y < kSize; y += 2) blacks.push_back({{"x", x}, {"y", y}});
    grid["black_spots"] = blacks;
    auto letters = [](int from, int line, int column, bool horizontal) {
        std::string word;
        for (int i = 0; i < kSize; ++i) {
            const int l = horizontal ? line : from + i, c = horizontal ? from + i : column;
            word += static_cast<char>('a' + (l + c) % 26);
        }
        return word;
    };
    nlohmann::json words = nlohmann::json::array();
    int id = 1;
    for (int k = 0; k < kSize; k += 2)
        for (int direction : {1, 0}) {
            const bool horizontal = direction == 1;
            words.push_back({{"id", id++},
                             {"word", letters(0, k, k, horizontal)},
                             {"definition", "A made-up word of fifteen letters"},
                             {"type", 1}, {"gender", -1}, {"number", 10},
                             {"starting_line_index", horizontal ? k : 0},
                             {"starting_column_index", horizontal ? 0 : k},
                             {"direction", direction},
                             {"homophones", nlohmann::json::array()},
                             {"additional_infos", nlohmann::json::array()}});
        }
    grid["words"] = words;
    std::vector<std::string> problems;
    auto read = ReadValidGrid(grid, problems);
    if (!read) {
        for (const auto& p : problems) engine::Log::Error("bench grid: " + p);
        std::abort();
    }
    return std::make_shared<GridData>(std::move(*read));
}

// Partiel navigation, portrait, the grid played and the word down its first column
// selected by touch.
class GameScreen {
public:
    GameScreen() {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        runtime_ = std::make_unique<engine::Runtime>();
        testing::LoadScreensContent(platform.files, catalogue_);
        auto& save = Tweakables::Instance().save;
        save.navigationMode = ESpeechMode::Partiel;
        save.voiceMode = ESpeechMode::Sans;
        save.orientation = EOrientation::Portrait;
        save.firstTime = false;
        platform.speech.SetAutoFinishOnPoll(true);
        hook_ = engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
        // As the headless front end: the device's size is the canvases' size.
        platform.device.screenResized.Add([](int32_t w, int32_t h) { engine::ui::Canvas::SetScreenSize(w, h); });
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        platform.device.Resize(1080, 1920);

        engine::SceneManager::RegisterScene("Screens", [this] {
            auto* audioObject = engine::SceneObject::Create("AudioManager");
            audio_ = audioObject->AddComponent<AudioManager>(&platform.audio, &Tweakables::Instance());
            audio_->speakerHandler = audioObject->AddComponent<SpeakerHandler>();
            auto* gridObject = engine::SceneObject::Create("GridHandler");
            grid = gridObject->AddComponent<GridHandler>();
            gridObject->AddComponent<WordWritingHandler>();
            handler = screens::BuildScreens({grid, &catalogue_});
        });
        engine::SceneManager::LoadSceneAsync("Screens");
        Frames(1);
        if (handler == nullptr) Fail("the screens were not built");
        audio_->Init();
        GameplayPorts ports = grid->Ports();
        ports.speaker = &speaker_;
        ports.sounds = &sounds_;
        grid->SetPorts(ports);
        grid->Init(MakeGrid15());
        handler->menuIndex = 4;
        handler->Init();
        handler->ChangeMode();
        Frames(2);
        UIGame* game = UIGame::Instance();
        if (game == nullptr || game->GridCells().size() != kSize) Fail("no 15 x 15 game screen");
        game->GridCells()[1][0]->OnClickCell();
        Frames(1);
        if (!PopupOpen()) Fail("the word-writing popup did not open");
    }
    ~GameScreen() {
        engine::MainThreadQueue::RemoveFrameHook(hook_);
        runtime_.reset();
        testing::DropScreensContent();
        engine::Log::SetSink(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime_->Tick(kFrame);
    }
    static bool PopupOpen() {
        UIGame* game = UIGame::Instance();
        return game && game->_wordWritingPopup && game->_wordWritingPopup->sceneObject().activeInHierarchy();
    }
    static void Fail(const char* why) {
        std::fprintf(stderr, "bench_screens: %s\n", why);
        std::abort();
    }

    testing::FakePlatform platform;
    UIHandler* handler = nullptr;
    GridHandler* grid = nullptr;

private:
    std::unique_ptr<engine::Runtime> runtime_;
    VoiceCommandsHandler catalogue_;
    AudioManager* audio_ = nullptr;
    SpeakerSentenceSink speaker_;
    AudioManagerSounds sounds_;
    engine::SubscriptionToken hook_ = engine::kNoSubscription;
};

// One iteration is one 60 fps frame of the game logic and the UI, nothing drawn.
void BM_GameFrameNoDraw(benchmark::State& state) {
    GameScreen screen;
    for (auto _ : state) screen.Frames(1);
    if (!GameScreen::PopupOpen()) state.SkipWithError("the popup closed during the run");
}
BENCHMARK(BM_GameFrameNoDraw)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The software renderer over the whole UI, texture caches warmed by a first frame.
struct Drawing {
    Drawing() : renderer(engine::render::SdlRenderer::CreateOffscreen(1080, 1920)) {
        if (!renderer) return;
        engine::ui::SetTextMetrics(renderer.get());
        drawer = std::make_unique<engine::render::SceneDrawer>(*renderer);
        drawer->Draw();
    }
    ~Drawing() { engine::ui::SetTextMetrics(nullptr); }
    std::unique_ptr<engine::render::SdlRenderer> renderer;
    std::unique_ptr<engine::render::SceneDrawer> drawer;
};

// The same frame, then the whole screen drawn on SDL's software path.
void BM_GameFrameSoftwareDraw(benchmark::State& state) {
    GameScreen screen;
    Drawing drawing;
    if (!drawing.drawer) return state.SkipWithError("no software renderer");
    for (auto _ : state) {
        screen.Frames(1);
        drawing.drawer->Draw();
    }
    if (!GameScreen::PopupOpen()) state.SkipWithError("the popup closed during the run");
}
BENCHMARK(BM_GameFrameSoftwareDraw)->Iterations(1000)->Unit(benchmark::kMillisecond);

// As the front ends run: drawn only in the frames where the UI changed.
void BM_GameFrameDrawIfChanged(benchmark::State& state) {
    GameScreen screen;
    Drawing drawing;
    if (!drawing.drawer) return state.SkipWithError("no software renderer");
    int drawn = 0;
    for (auto _ : state) {
        screen.Frames(1);
        drawn += drawing.drawer->DrawIfChanged() ? 1 : 0;
    }
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameFrameDrawIfChanged)->Iterations(1000)->Unit(benchmark::kMillisecond);

// A rotation (portrait and landscape in turn) from the device's resize to the frame at
// whose end the other layout is shown with its game screen rebuilt; with drawing, the
// first frame of the new layout is drawn too.
void RunOrientationSwitch(benchmark::State& state, bool draw) {
    GameScreen screen;
    std::unique_ptr<Drawing> drawing;
    if (draw) {
        drawing = std::make_unique<Drawing>();
        if (!drawing->drawer) return state.SkipWithError("no software renderer");
    }
    bool landscape = false;
    int frames = 0;
    for (auto _ : state) {
        landscape = !landscape;
        const char* target = UIHandler::LayoutName(landscape ? EOrientation::Landscape : EOrientation::Portrait,
                                                   ESpeechMode::Partiel);
        const int32_t w = landscape ? 1920 : 1080, h = landscape ? 1080 : 1920;
        screen.platform.device.Resize(w, h);
        // A new offscreen target: its texture caches start empty.
        if (drawing) drawing->renderer->ResizeOffscreen(w, h);
        int n = 0;
        do {
            screen.Frames(1);
            ++n;
        } while ((screen.handler->CurrentLayoutName() != target || screen.handler->ShownMenuName() != "Game") &&
                 n < 10);
        frames += n;
        if (n == 10) return state.SkipWithError("the layout did not switch");
        const UIGame* game = UIGame::Instance();
        if (game == nullptr || !game->sceneObject().activeInHierarchy() || game->GridCells().size() != kSize)
            return state.SkipWithError("no game screen on the new layout");
        if (drawing) drawing->drawer->Draw();
        state.PauseTiming();
        screen.Frames(5);  // settle, as a player would not rotate twice in a frame
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
void BM_OrientationSwitch(benchmark::State& state) { RunOrientationSwitch(state, false); }
void BM_OrientationSwitchDrawn(benchmark::State& state) { RunOrientationSwitch(state, true); }
BENCHMARK(BM_OrientationSwitch)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrientationSwitchDrawn)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// Before any SDL call: the software path needs no display.
const bool kDummyVideo = setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;

}  // namespace

BENCHMARK_MAIN();
