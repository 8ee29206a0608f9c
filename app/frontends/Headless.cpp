#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iostream>
#include <memory>
#include <sstream>

#include "ads/AdsSettings.h"
#include "app/AdsBackend.h"
#include "app/frontends/FrontEnds.h"
#include "app/frontends/GameSetup.h"
#include "app/frontends/PrintingSpeech.h"
#include "app/frontends/ScreenDriver.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"
#include "platform/DataFolder.h"
#include "engine/ui/Canvas.h"
#include "platform/DiskFileSystem.h"
#include "platform/JsonPreferences.h"
#include "platform/Services.h"
#include "platform/backends/CurlHttpClient.h"
#include "platform/backends/EspeakSpeechSynthesis.h"
#include "platform/backends/TypedSpeechRecognition.h"
#include "platform/doubles/FakeAudio.h"
#include "platform/doubles/FakeDevice.h"
#include "platform/doubles/FakePermissions.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISmallScreens.h"

namespace echogrid::frontends {
namespace {

// Fixed step in seconds: 60 ticks make one second of game time, however long they really take.
constexpr double kFrame = 1.0 / 60.0;

// Log lines go to standard error so that standard output holds only speech, dumps and errors.
void LogToStandardError() {
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        const char* tag = level == engine::LogLevel::Error ? "E " : level == engine::LogLevel::Warning ? "W " : "I ";
        std::cerr << tag << engine::Log::Printable(text) << '\n';
    });
}

class HeadlessGame {
public:
    // `ads` is the advertising backend unless the options name one.
    HeadlessGame(const GameOptions& options, const std::string& ads, platform::ISpeechSynthesis* voice = nullptr)
        : options_(options),
          files_(options.dataDir),  // chosen, and held, by the front end
          prefs_(files_),
          lines_(std::make_shared<platform::QueuedLineSource>()),
          recognition_(lines_),
          speech_(std::cout, voice) {
        runtime_ = std::make_unique<engine::Runtime>();
        device_.Resize(options.width, options.height);
        if (!options.deviceLocale.empty()) device_.SetPreferredLocale(options.deviceLocale);
        scope_ = std::make_unique<platform::ServicesScope>(platform::ServiceSet{
            &speech_, &recognition_, &http_, &files_, &prefs_, &device_, &audio_, &permissions_, nullptr});
        hook_ = engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
        engine::ui::Canvas::SetScreenSize(options.width, options.height);
        device_.screenResized.Add([](int32_t w, int32_t h) { engine::ui::Canvas::SetScreenSize(w, h); });
        PrepareContent(options);
        ads_ = MakeAdsBackend(options.ads.empty() ? ads : options.ads, files_);
        InstallAds(ads_.get());
        RegisterGameScenes(options);
        engine::SceneManager::LoadSceneAsync("Start");
    }
    ~HeadlessGame() {
        engine::MainThreadQueue::RemoveFrameHook(hook_);
        runtime_.reset();  // objects go while the services they unsubscribe from still exist
    }

    void Frames(int count) {
        // The quit request is checked before each tick, so a long wait can end early; a count of
        // zero ticks nothing.
        for (int i = 0; i < count && !device_.QuitRequested(); ++i) runtime_->Tick(kFrame);
    }

    // The back office answers in real time: frames go on until the first screen is up.
    void WaitForFirstScreen() {
        // The limit is 1200 frames, 20 seconds of game time; after that the caller carries on even
        // with no screen up. Real time is spent waiting only while a request is in flight.
        for (int i = 0; i < 1200; ++i) {
            Frames(1);
            UIHandler* handler = UIHandler::Current();
            if (handler && (handler->currentUI != nullptr || handler->IsMessagePopupDisplayed())) break;
            if (http_.InFlightCount() > 0) http_.Wait(std::chrono::milliseconds(5));
        }
        Frames(2);
    }

    // Two things end the game: a quit request on the device, and the quit command, which only sets
    // quit_.
    bool quit() const { return device_.QuitRequested() || quit_; }

    // Takes the first word as the command and the remainder as its argument. A line refused for a
    // malformed argument returns without a tick, while a press or tap that fails on the screen
    // prints its reason and still ticks one frame.
    void Run(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::string rest;
        std::getline(in, rest);
        // Only leading spaces are dropped; those at the end stay and count when press compares
        // names.
        const auto first = rest.find_first_not_of(' ');
        rest = first == std::string::npos ? std::string() : rest.substr(first);
        if (command.empty() || command[0] == '#') return;
        if (command == "say") {
            // The line must be queued before listening stops, because the typed recogniser takes
            // it on release.
            lines_->Push(rest);
            recognition_.StartListening(UISpeakButton::kPrompt);
            recognition_.StopListening();
        } else if (command == "say-error") {
            recognition_.errorReceived(rest.empty() ? std::string("No match") : rest);
        } else if (command == "press") {
            if (rest.empty()) return Error("press needs a button name");
            const std::string why = PressButton(rest);
            if (!why.empty()) Error("press " + rest + ": " + why);
        } else if (command == "tap") {
            std::istringstream numbers(rest);
            int x = 0, y = 0;
            if (!(numbers >> x >> y)) return Error("tap needs a line and a column");
            const std::string why = TapCell(x, y);
            if (!why.empty()) Error("tap " + rest + ": " + why);
        } else if (command == "wait") {
            double seconds = 0;
            try {
                seconds = std::stod(rest);
            } catch (const std::exception&) {
                return Error("wait needs seconds");
            }
            // Written as a negation so that NaN, which stod accepts, is refused too. The upper
            // bound gives 2,160,000 frames, which fits an int.
            if (!(seconds >= 0) || seconds > 36000) return Error("wait needs seconds between 0 and 36000");
            // Rounds to the nearest frame: 1.5 seconds give 90 ticks, 0.005 seconds (0.3 of a
            // frame) give none. Returning here skips the extra tick below, so the count is exact.
            Frames(static_cast<int>(seconds / kFrame + 0.5));
            return;
        } else if (command == "resize") {
            std::istringstream numbers(rest);
            int w = 0, h = 0;
            if (!(numbers >> w >> h) || w < 100 || h < 100 || w > 10000 || h > 10000)
                return Error("resize needs a width and a height between 100 and 10000");
            device_.Resize(w, h);
        } else if (command == "dump") {
            // The dump shows the state before this command's own tick, which comes afterwards.
            std::cout << DumpState().dump() << std::endl;
            Screenshot();
        } else if (command == "quit") {
            quit_ = true;
            return;
        } else {
            return Error("unknown command " + command);
        }
        Frames(1);
    }

private:
    static void Error(const std::string& text) { std::cout << "error: " << text << std::endl; }

    void Screenshot() {
        if (options_.screenshotDir.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshotDir, ec);
        auto renderer = engine::render::SdlRenderer::CreateOffscreen(device_.ScreenWidth(), device_.ScreenHeight());
        if (!renderer) return Error("screenshot: no software renderer");
        engine::render::SceneDrawer drawer(*renderer);
        drawer.Draw();
        UIHandler* handler = UIHandler::Current();
        // The counter rises before the name is built, so pictures start at 1 and repeated dumps of
        // one layout get separate files within a run.
        const std::string path = options_.screenshotDir + "/" + std::to_string(++screenshots_) + "_" +
                                 (handler ? handler->CurrentLayoutName() : std::string("none")) + ".png";
        if (!renderer->SavePng(path)) Error("screenshot: cannot write " + path);
    }

    // The order of these members matters: files_ and lines_ are built before prefs_ and
    // recognition_, which take them, and destruction runs in reverse, so scope_ goes before the
    // services it points to.
    GameOptions options_;
    platform::DiskFileSystem files_;
    platform::JsonPreferences prefs_;
    std::shared_ptr<platform::QueuedLineSource> lines_;
    platform::TypedSpeechRecognition recognition_;
    PrintingSpeechSynthesis speech_;
    platform::CurlHttpClient http_;
    testing::FakeDevice device_;
    testing::FakeAudio audio_;
    testing::FakePermissions permissions_;
    std::unique_ptr<platform::IAds> ads_;
    std::unique_ptr<platform::ServicesScope> scope_;
    engine::SubscriptionToken hook_ = engine::kNoSubscription;
    bool quit_ = false;
    int screenshots_ = 0;
    std::unique_ptr<engine::Runtime> runtime_;
};

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) { stopSignal = 1; }

// Ctrl-C or a SIGTERM ends the terminal game as ":quit" does. Installed before espeak's
// output starts SDL audio, which takes only signals left at their default for a quit
// event that only the window reads.
void StopOnSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

}  // namespace

int RunTty(const std::vector<std::string>& args) {
    LogToStandardError();
    GameOptions options = ParseGameOptions(args);
    if (!CheckContentFolder(options)) return 2;
    if (options.dataDir.empty()) options.dataDir = platform::DefaultDataFolderOrLocal();  // a player's own progress
    const platform::DataFolderLock lock(options.dataDir);
    if (FolderInUse(lock, options.dataDir)) return 3;
    options.deviceLocale = SystemLocale();  // a player's terminal speaks their language at first start
    StopOnSignals();
    std::unique_ptr<platform::EspeakSpeechSynthesis> voice;
    {
        auto espeak = std::make_unique<platform::EspeakSpeechSynthesis>();
        if (espeak->HasAudioDevice()) voice = std::move(espeak);
    }
    HeadlessGame game(options, "", voice.get());
    game.WaitForFirstScreen();
    std::cout << "Type what you say; :press NAME, :tap LINE COLUMN, :dump, :quit run commands." << std::endl;
    platform::StdinLineSource input;
    std::string shown;
    bool commanded = false;
    bool ticked = true;
    auto last = std::chrono::steady_clock::now();
    auto lastRead = last - std::chrono::seconds(1);
    // The end of input quits as ":quit" does.
    while (!game.quit() && stopSignal == 0 && !input.Exhausted()) {
        bool took = false;
        if (auto line = input.TakeLine()) {
            if (!line->empty() && (*line)[0] == ':')
                game.Run(line->substr(1));
            else if (!line->empty())
                game.Run("say " + *line);
            commanded = took = true;
        }
        const auto now = std::chrono::steady_clock::now();
        const int frames = static_cast<int>(std::chrono::duration<double>(now - last).count() / kFrame);
        if (frames > 0) {
            game.Frames(std::min(frames, 6));
            last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frames * kFrame));
            ticked = true;
        }
        // Reading the screen lays it out and hit-tests every label, and it changes only in
        // frames and commands: at once after a command, at most ten times a second otherwise.
        // The timer ticks every second: the screen is printed again only when the rest changes.
        if (commanded || (ticked && now - lastRead >= std::chrono::milliseconds(100))) {
            std::string text = ScreenAsText(false);
            if (text != shown) {
                std::cout << ScreenAsText(true) << std::flush;
                shown = std::move(text);
            }
            commanded = ticked = false;
            lastRead = now;
        }
        // Lines that come together are taken 5 ms apart; otherwise nothing runs between
        // frames: wake when the next one is due or a line is typed.
        if (took)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            input.WaitForLine(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(kFrame)));
    }
    return 0;
}

int RunHeadless(const std::vector<std::string>& args) {
    LogToStandardError();
    GameOptions options = ParseGameOptions(args);
    // Scripts drive the first run themselves: the tutorial would cover it for half a minute.
    if (!options.tutorial) options.tutorial = false;
    std::ifstream script;
    if (!options.scriptFile.empty()) {
        // A folder opens as a stream that reads nothing.
        std::error_code ec;
        if (!std::filesystem::is_directory(options.scriptFile, ec)) script.open(options.scriptFile);
        if (!script.is_open()) {
            std::cout << "error: cannot read the script " << options.scriptFile << std::endl;
            return 2;
        }
    }
    if (!CheckContentFolder(options)) return 2;
    if (options.dataDir.empty()) options.dataDir = "./echogrid-data";
    const platform::DataFolderLock lock(options.dataDir);
    if (FolderInUse(lock, options.dataDir)) return 3;
    std::istream& in = script.is_open() ? static_cast<std::istream&>(script) : std::cin;
    HeadlessGame game(options, AdsSettings::kNoFillBackend);
    game.WaitForFirstScreen();
    std::string line;
    for (bool first = true; !game.quit() && std::getline(in, line); first = false) {
        // Scripts saved on Windows: a byte-order mark first, "\r\n" line ends.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        game.Run(line);
    }
    return 0;
}

}  // namespace echogrid::frontends
