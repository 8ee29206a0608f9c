/*
 * Turns the command line into game options and builds the two scenes a launch goes through. A
 * front end parses the options, checks the content folder, calls PrepareContent, then
 * RegisterGameScenes, and loads "Start", whose Loading object leads on to the main scene. Scene
 * builders run after their registration, so they read the options from the copy kept by
 * StoredOptions. The main scene settles language, grid and modes in the shared user save, fills
 * its empty caches, then makes the services, the game manager and the screens in that order. A
 * port stands between manager and screens because the manager exists first.
 */
#include "app/frontends/GameSetup.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameManager.h"
#include "app/Loading.h"
#include "audio/AudioManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "model/GridJson.h"
#include "online/DatabaseHandler.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "online/OnlineContentReaders.h"
#include "online/OnlineLocalizedTextsHandler.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"
#include "ui/screens/LayoutBuilder.h"
#include "ui/screens/ScreenTutoStage.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/UIHandler.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

#ifndef ECHOGRID_DEFAULT_CONTENT_DIR
// Used when neither --content-dir nor ECHOGRID_CONTENT_DIR names a folder; a relative value is
// taken from the working directory, like the flag's.
#define ECHOGRID_DEFAULT_CONTENT_DIR "content"
#endif

namespace echogrid {

using engine::SceneObject;

namespace {

// nullopt means the file could not be opened; an empty file gives an empty string, so callers can
// tell the two apart. Binary mode keeps the bytes as stored.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Exact, lower-case match; nullopt lets the caller print its error and keep the mode it had.
std::optional<ESpeechMode> ModeFlag(const std::string& value) {
    if (value == "sans") return ESpeechMode::Sans;
    if (value == "partiel") return ESpeechMode::Partiel;
    if (value == "total") return ESpeechMode::Total;
    return std::nullopt;
}

// The game manager's screen-manager port, forwarding to the screens.
class ScreenManagerPort : public engine::Component, public IScreenManager {
public:
    // Null until BuildScreens has returned. The game manager already holds this port by then, so
    // both methods must cope with null.
    UIHandler* handler = nullptr;
    void Init() override {
        if (handler) handler->Init();
    }
    IContentLoadingScreens* LoadingScreens() override { return handler; }
};

// The voice command catalogue the game manager is given: the screens need it while
// they are built, before the game manager wakes up.
class CatalogueHolder : public engine::Component {
public:
    // Held by value: pointers to it stay good as long as this component lives.
    VoiceCommandsHandler catalogue;
};

// Plays the grid of --grid at once: modes stored, first run skipped, the game menu shown
// when the content is loaded.
class LaunchGrid : public engine::Component {
public:
    std::shared_ptr<GridData> grid;
    GridHandler* gridHandler = nullptr;
    UIHandler* handler = nullptr;

protected:
    // Does nothing without a grid, which is the case when --grid is absent or its file was
    // refused. The menu index changes only if the grid handler holds a grid after Init, so a grid
    // it did not take leaves the normal menus.
    void Start() override {
        if (!grid || !gridHandler || !handler) return;
        Tweakables::Instance().data.SelectedGridDataSO.SetCurrentGridData(grid);
        gridHandler->Init(grid);
        if (gridHandler->GridData() != nullptr) handler->menuIndex = 4;
    }
};

// One copy for the whole process, made at first use. PrepareContent and RegisterGameScenes both
// overwrite it; the scene builders and SeedCachesFromBundledContent read it.
GameOptions& StoredOptions() {
    static GameOptions options;
    return options;
}

}  // namespace

// Cuts at the first "=", so "--grid=a=b.json" gives "--grid" and the rest stays in the value. An
// argument without leading dashes, such as "a=b", comes back whole.
std::string FlagName(const std::string& arg) {
    const auto equals = arg.find('=');
    return arg.rfind("--", 0) == 0 && equals != std::string::npos ? arg.substr(0, equals) : arg;
}

// A flag name shorter than its argument means there was an "=": "--seed=7" has a name of 6
// characters, so the value starts at 7. Otherwise the next argument is taken and `i` moves onto
// it, unless it starts with "--": in "--seed --tty" the second flag is left for the caller's loop.
// A single dash passes, so "-5" counts as a value.
std::optional<std::string> TakeFlagValue(const std::vector<std::string>& args, std::size_t& i) {
    const std::string flag = FlagName(args[i]);
    std::optional<std::string> value;
    if (flag.size() < args[i].size()) value = args[i].substr(flag.size() + 1);
    else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
    // A missing value must not take the next flag as its own.
    if (!value || value->empty() || value->rfind("--", 0) == 0) {
        std::cout << "error: " << flag << " needs a value" << std::endl;
        return std::nullopt;
    }
    return value;
}

// A repeated flag overwrites the earlier one, while a bad value leaves the earlier one in place.
// The content folder is settled after the loop, so the result holds a usable path text even with
// no arguments.
GameOptions ParseGameOptions(const std::vector<std::string>& args) {
    GameOptions options;
    // Takes the index by reference: a value in the next argument moves the loop past it, or it
    // would be read again as an unknown argument.
    auto value = [&](std::size_t& i) { return TakeFlagValue(args, i); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tty" || args[i] == "--headless") continue;
        // "--flag=value" names the flag before the "="; flags without a value take no "=".
        const std::string flag = FlagName(args[i]);
        std::optional<std::string> v;
        if (flag == "--data-dir") {
            if ((v = value(i))) options.dataDir = *v;
        } else if (flag == "--backoffice") {
            if ((v = value(i))) options.backOffice = *v;
        } else if (flag == "--content-dir") {
            if ((v = value(i))) options.contentDir = *v;
        } else if (flag == "--grid") {
            if ((v = value(i))) options.gridFile = *v;
        } else if (flag == "--screenshot-dir") {
            if ((v = value(i))) options.screenshotDir = *v;
        } else if (flag == "--script") {
            if ((v = value(i))) options.scriptFile = *v;
        } else if (flag == "--ads") {
            if ((v = value(i))) {
                if (*v == "NoFill" || *v == "HouseAds") options.ads = *v;
                else std::cout << "error: --ads takes NoFill or HouseAds, not " << *v << std::endl;
            }
        } else if ((flag == "--tutorial" || flag == "--no-tutorial") && flag == args[i]) {
            // "--tutorial=no" differs from its bare flag name, fails the test above and ends as an
            // unknown argument.
            options.tutorial = flag == "--tutorial";
        } else if (flag == "--lang") {
            if ((v = value(i))) {
                if (*v == "fr") options.lang = ELang::French;
                else if (*v == "en") options.lang = ELang::English;
                else std::cout << "error: --lang takes fr or en, not " << *v << std::endl;
            }
        } else if (flag == "--nav" || flag == "--voice") {
            if ((v = value(i))) {
                const auto mode = ModeFlag(*v);
                if (!mode) std::cout << "error: " << flag << " takes sans, partiel or total, not " << *v << std::endl;
                else if (flag == "--nav") options.nav = mode;
                else options.voice = mode;
            }
        } else if (flag == "--seed") {
            if ((v = value(i))) {
                uint32_t seed = 0;
                const char* end = v->data() + v->size();
                // The number must fill the whole value: "7x" stops at the "x" and is refused, "-1"
                // does not parse as unsigned, and 4294967296 is out of range.
                const auto [at, error] = std::from_chars(v->data(), end, seed);
                if (error == std::errc() && at == end) options.seed = seed;
                else std::cout << "error: --seed takes a whole number from 0 to 4294967295, not " << *v << std::endl;
            }
        } else {
            std::cout << "error: unknown argument " << args[i] << std::endl;
        }
    }
    // The flag wins over the environment variable, which wins over the built-in default. A
    // variable that is set but empty counts as unset.
    if (options.contentDir.empty()) {
        const char* env = std::getenv("ECHOGRID_CONTENT_DIR");
        options.contentDir = env && *env ? env : ECHOGRID_DEFAULT_CONTENT_DIR;
    }
    // The file system reads relative paths from the data folder, so a relative content
    // folder is taken from where the game was started, as a player means it.
    std::error_code ec;
    // If the absolute path cannot be found the given one stays. Normalising keeps a final "/", so
    // the loop below strips it, "content/" becoming "content", because later code adds "/" itself;
    // a lone "/" is left.
    if (const auto full = std::filesystem::absolute(options.contentDir, ec); !ec)
        options.contentDir = full.lexically_normal().string();
    while (options.contentDir.size() > 1 && options.contentDir.back() == '/') options.contentDir.pop_back();
    return options;
}

bool CheckContentFolder(const GameOptions& options) {
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as having no table instead of
    // throwing.
    if (std::filesystem::is_regular_file(options.contentDir + "/localization.txt", ec)) return true;
    std::cout << "error: the content folder " << options.contentDir
              << " has no localization.txt; name the game's content folder with --content-dir DIR" << std::endl;
    return false;
}

// Takes no lock itself: the front end makes it first and must keep it for the whole run.
bool FolderInUse(const platform::DataFolderLock& lock, const std::string& folder) {
    if (!lock.HeldElsewhere()) return false;
    std::cout << "error: another copy of EchoGrid is playing from the data folder " << folder
              << "; close it, or give this one another --data-dir" << std::endl;
    return true;
}

// The first variable that is not empty decides alone: with LC_ALL=C the result is empty even if
// LANG names French.
std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string locale(value);
        // The encoding and modifier go before the comparison, so "C.UTF-8" is also seen as "C".
        // For "en_US.UTF-8" this leaves "en_US", and the dash then gives "en-US".
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX" || locale.empty()) return {};
        if (const auto bar = locale.find('_'); bar != std::string::npos) locale[bar] = '-';
        return locale;
    }
    return {};
}

// Must run before anything reads a settings asset or a text; the headless front end calls it ahead
// of MakeAdsBackend for that reason. Without a seed the generator is left as it is.
void PrepareContent(const GameOptions& options) {
    StoredOptions() = options;
    SettingsAssets::SetContentFolder(options.contentDir);
    Localization::SetResourcePath(options.contentDir + "/localization.txt");
    if (options.seed) engine::Random::Seed(*options.seed);
}

// Each of the three lists is judged alone, and one that already holds something is left untouched.
// The content folder comes from StoredOptions, so the options must be stored first.
void SeedCachesFromBundledContent() {
    UserSave& save = Tweakables::Instance().save;
    const std::string& content = StoredOptions().contentDir;
    if (save.gridsRawDatas.empty()) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        // A missing grids folder sets the error code and gives an empty loop, not an exception.
        for (const auto& entry : std::filesystem::directory_iterator(content + "/grids", ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory order is unspecified; sorting by path gives the same grid order at each start.
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::string why;
            auto text = ReadFile(path.string());
            // A file that fails is skipped by itself; the grids after it are still read.
            auto grid = text ? ReadGridFromText(*text, &why) : std::nullopt;
            if (grid)
                save.gridsRawDatas.push_back(std::make_shared<GridData>(std::move(*grid)));
            else
                engine::Log::Warning("Bundled grid " + path.string() + " skipped: " + why);
        }
    }
    // Without these the game waits for the back office as at a first start with no
    // network, so a bundled file that gives nothing is named in the log.
    if (save.voiceCommandDatas.empty()) {
        const std::string path = content + "/voice_commands.json";
        auto text = ReadFile(path);
        // An unreadable file and one without commands both give an empty list; `text` tells them
        // apart for the warning.
        auto list = text ? VoiceCommandsHandler::ReadVoiceCommandsFromText(*text) : VoiceCommandList{};
        save.voiceCommandDatas.assign(list.begin(), list.end());
        if (list.empty())
            engine::Log::Warning("Bundled voice commands " + path + (text ? " hold no command" : " cannot be read"));
    }
    if (save.localizedTextsDatas.empty()) {
        const std::string path = content + "/localized_texts.json";
        std::string why;
        if (auto text = ReadFile(path)) {
            // Stays a JSON null if parsing throws; the reader below is still called with it.
            nlohmann::json records;
            try {
                records = nlohmann::json::parse(*text);
            } catch (const nlohmann::json::exception& e) {
                why = std::string(": not JSON text: ") + e.what();
            }
            if (auto texts = ReadLocalizedTexts(records))
                save.localizedTextsDatas.assign(texts->begin(), texts->end());
            // Keeps the parse error, which says more, when there is one.
            if (why.empty() && save.localizedTextsDatas.empty()) why = " hold no text";
        } else {
            why = " cannot be read";
        }
        if (!why.empty()) engine::Log::Warning("Bundled texts " + path + why);
    }
}

// Only stores the options and the builders; no object is made until a scene is loaded. Later
// changes to the caller's options are not seen.
void RegisterGameScenes(const GameOptions& options) {
    StoredOptions() = options;
    engine::SceneManager::RegisterScene("Start", [] {
        auto* database = SceneObject::Create("DatabaseHandler")->AddComponent<DatabaseHandler>();
        if (!StoredOptions().backOffice.empty()) {
            std::string url = StoredOptions().backOffice;
            // Gives the base address exactly one closing "/" if it had none; the test on the last
            // character relies on the text not being empty.
            if (url.back() != '/') url += '/';
            database->backOfficeBaseUrl = url;
        }
        SceneObject::Create("GridsCatalogHandler")->AddComponent<GridsCatalogHandler>();
        SceneObject::Create("Loading")->AddComponent<Loading>();
    });
    engine::SceneManager::RegisterScene(Loading::kMainSceneName, [] {
        const GameOptions& opts = StoredOptions();
        UserSave& save = Tweakables::Instance().save;
        // Before any screen looks up a text: the stored or device language, or the flag's.
        Localization::Init();
        // After Init, so that the flag overrides the language Init chose.
        if (opts.lang) Localization::SetCurrentLanguage(*opts.lang);
        // Stays null if the file cannot be read or parsed: the error is printed, no mode is
        // forced, and the game starts with its usual menus.
        std::shared_ptr<GridData> grid;
        if (!opts.gridFile.empty()) {
            std::string why;
            auto text = ReadFile(opts.gridFile);
            auto read = text ? ReadGridFromText(*text, &why) : std::nullopt;
            if (!text) why = "cannot read the file";
            if (read)
                grid = std::make_shared<GridData>(std::move(*read));
            else
                std::cout << "error: --grid " << opts.gridFile << ": " << why << std::endl;
        }
        if (opts.nav) save.navigationMode = *opts.nav;
        if (opts.voice) save.voiceMode = *opts.voice;
        if (grid) {
            // Navigation comes first because voice copies it. With --grid alone on a save without
            // modes, both become Total; with --nav partiel as well, both become Partiel. Modes
            // already chosen are kept.
            if (save.navigationMode == ESpeechMode::None) save.navigationMode = ESpeechMode::Total;
            if (save.voiceMode == ESpeechMode::None) save.voiceMode = save.navigationMode;
            save.firstTime = false;
        }
        // The modes given by flags therefore last beyond this run; a launch without these flags or
        // a grid does not write here.
        if (opts.nav || opts.voice || grid) save.Save();
        SeedCachesFromBundledContent();

        auto* audioObject = SceneObject::Create("AudioManager");
        auto* audio = audioObject->AddComponent<AudioManager>();
        audio->speakerHandler = audioObject->AddComponent<SpeakerHandler>();
        SceneObject* gridObject = SceneObject::Create("GridHandler");
        auto* gridHandler = gridObject->AddComponent<GridHandler>();
        gridObject->AddComponent<WordWritingHandler>();
        auto* menu = SceneObject::Create("GridMenuHandler")->AddComponent<GridMenuHandler>();

        SceneObject* portObject = SceneObject::Create("ScreenManagerPort");
        // Made before the manager, which needs it, and before the screens it forwards to.
        auto* port = portObject->AddComponent<ScreenManagerPort>();
        auto* launch = portObject->AddComponent<LaunchGrid>();
        launch->grid = grid;
        launch->gridHandler = gridHandler;

        GameManager* manager = nullptr;
        // The scene services are assigned inside the builder, as GameManager expects them from
        // there; `manager` is captured by reference for the catalogue assignment that follows.
        SceneObject::Instantiate("GameManager", [&](SceneObject& object) {
            manager = object.AddComponent<GameManager>();
            manager->UIHandler = port;
            manager->GridHandler = gridHandler;
            manager->GridMenuHandler = menu;
            manager->AudioManager = audio;
        });
        // Made after the game manager so that it is torn down after it.
        auto* holder = SceneObject::Create("VoiceCommands")->AddComponent<CatalogueHolder>();
        // A plain pointer into the holder, without ownership. The screens get the same address
        // below, so both sides work on one catalogue.
        if (manager) manager->VoiceCommandHandler = &holder->catalogue;
        // The screens take the catalogue the game manager made.
        UIHandler* handler = screens::BuildScreens({gridHandler, &holder->catalogue});
        // From here the port's calls reach the screens. LaunchGrid needs its handler before its
        // Start, which otherwise gives up.
        port->handler = handler;
        launch->handler = handler;
        // Unset counts as yes here; the headless front end sets it to false beforehand.
        if (opts.tutorial.value_or(true)) screens::BuildTutorial(handler);
        screens::SetSpeechSetUp(&GameManager::InitVocalInputAndOuput);
    });
}

}  // namespace echogrid
