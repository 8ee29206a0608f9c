#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/AdsBackend.h"
#include "app/frontends/FrontEnds.h"
#include "app/frontends/GameSetup.h"
#include "app/frontends/PrintingSpeech.h"
#include "app/frontends/WindowSupport.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "platform/DataFolder.h"
#include "platform/DiskFileSystem.h"
#include "platform/JsonPreferences.h"
#include "platform/Services.h"
#include "platform/backends/CurlHttpClient.h"
#include "platform/backends/EspeakSpeechSynthesis.h"
#include "platform/backends/SdlDevice.h"
#include "platform/backends/SdlMixerAudio.h"
#include "platform/backends/SdlPermissions.h"

namespace echogrid::frontends {

// The window: mouse and touch on the screens, speech spoken with espeak-ng (and printed),
// and what the player says heard by the microphone while a speak button is held, or
// typed as a line in the terminal and taken when the button is released.
// Its own flags: --typed-speech, --french-model DIR|none (the French acoustic model's
// folder; none: French through the English model), and --print-layout (a "layout: " JSON
// line on standard output whenever the screen changes, for driving the window from outside).
int RunWindow(const std::vector<std::string>& args) {
    bool typedSpeech = false;
    bool printLayout = false;
    std::optional<std::string> frenchModel;
    std::vector<std::string> gameArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--typed-speech") {
            typedSpeech = true;
        } else if (arg == "--print-layout") {
            printLayout = true;
        } else if (FlagName(arg) == "--french-model") {
            if (auto folder = TakeFlagValue(args, i)) frenchModel = *folder == "none" ? "" : *folder;
        } else {
            gameArgs.push_back(arg);
        }
    }
    GameOptions options = ParseGameOptions(gameArgs);
    if (!CheckContentFolder(options)) return 2;
    // A player's progress lives in the XDG data folder unless --data-dir says otherwise.
    const std::string dataDir = options.dataDir.empty() ? platform::DefaultDataFolderOrLocal() : options.dataDir;
    const platform::DataFolderLock lock(dataDir);
    if (FolderInUse(lock, dataDir)) return 3;
    auto window = engine::render::SdlWindow::Open("EchoGrid", 540, 960);
    if (!window) {
        std::cout << "error: no window can be opened here; use --tty or --headless" << std::endl;
        return 2;
    }
    window->renderer().SetSpriteFolder(options.contentDir);  // sprite names are relative to content/
    platform::DiskFileSystem files(dataDir);
    platform::JsonPreferences prefs(files);
    platform::CurlHttpClient http;
    platform::SdlDevice device(window->window(), "1.0.0");
    platform::SdlMixerAudio audio({options.contentDir + "/sounds"});
    platform::SdlPermissions permissions;
    platform::EspeakSpeechSynthesis voice;
    PrintingSpeechSynthesis speech(std::cout, &voice);
    RecognitionChoice recognition =
        ChooseRecognition(typedSpeech, permissions, frenchModel, dataDir + "/voice-profile.txt");
    engine::Log::Info("Speech recognition: " + recognition.why);
    platform::ServicesScope scope(
        {&speech, recognition.recognition.get(), &http, &files, &prefs, &device, &audio, &permissions, nullptr});
    if (recognition.microphone)
        std::cout << "Hold a Speak button while you speak, and let go when you are done." << std::endl;
    else
        std::cout << "Type what you say in this terminal, then press and release a Speak button." << std::endl;
    {
        auto runtime = std::make_unique<engine::Runtime>();
        const auto hook = engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
        engine::ui::Canvas::SetScreenSize(device.ScreenWidth(), device.ScreenHeight());
        PrepareContent(options);
        // The backend the ads settings name, unless --ads names one.
        const auto ads = MakeAdsBackend(options.ads, files);
        InstallAds(ads.get());
        RegisterGameScenes(options);
        engine::SceneManager::LoadSceneAsync("Start");
        auto last = std::chrono::steady_clock::now();
        std::string layout;
        for (uint64_t frame = 0; !device.QuitRequested() && window->PumpEvents(); ++frame) {
            const auto now = std::chrono::steady_clock::now();
            const double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
            last = now;
            runtime->Tick(dt);
            window->DrawIfNeeded();
            if (printLayout && frame % 6 == 0) {
                std::string line = LayoutLine();
                if (line != layout) std::cout << "layout: " << line << std::endl;
                layout = std::move(line);
            }
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
        engine::MainThreadQueue::RemoveFrameHook(hook);
        runtime.reset();  // objects go while their services still exist
    }
    return 0;
}

}  // namespace echogrid::frontends
