#pragma once
// What every front end shares: the two scenes of a launch (the start scene with the
// services that outlive it; the main scene with the game manager and the screens), the
// bundled content as the first cache, and the command-line options of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "platform/DataFolder.h"

namespace echogrid {

class UIHandler;

struct GameOptions {
    std::string dataDir;
    std::string backOffice;  // base URL; empty keeps the default setting
    std::string contentDir;
    std::optional<ELang> lang;
    std::optional<uint32_t> seed;
    std::optional<ESpeechMode> nav;
    std::optional<ESpeechMode> voice;
    std::string gridFile;
    std::string screenshotDir;
    std::string scriptFile;
    // "NoFill" or "HouseAds"; empty: the front end's default.
    std::string ads;
    // The first-start tutorial; unset: the front end's default.
    std::optional<bool> tutorial;
    // The device's language ("en-US"); empty: the front end's default.
    std::string deviceLocale;
    int32_t width = 1080;
    int32_t height = 1920;
};

// Parses the game's flags after the front-end flag; bad ones print an error line and are skipped.
// A flag's value follows it ("--seed 7") or its "=" ("--seed=7").
GameOptions ParseGameOptions(const std::vector<std::string>& args);

// "--name" of "--name=value"; any other argument as it is.
std::string FlagName(const std::string& arg);
// The value of the flag at args[i], from after its "=" or the next argument (then i moves
// onto it). Missing, empty or itself a flag ("--..."): an error line and nullopt.
std::optional<std::string> TakeFlagValue(const std::vector<std::string>& args, std::size_t& i);

// False, with an error line naming the folder, when the content folder has no
// localization table: the game would start silent and empty.
bool CheckContentFolder(const GameOptions& options);

// True, after an "error:" line, when another copy of the game holds `folder`: the two
// would save over each other's progress.
bool FolderInUse(const platform::DataFolderLock& lock, const std::string& folder);

// Registers "Start" and "MainUI". The main scene builds the screens (and the first-start
// tutorial unless options.tutorial is false); with a grid file
// the first run and the menus are skipped and that grid is played at once.
void RegisterGameScenes(const GameOptions& options);

// "en-US" from the POSIX locale variables (LC_ALL, LC_MESSAGES, LANG, in that order);
// empty when none names a language.
std::string SystemLocale();

// Content folder, localization table and settings assets paths for this run.
void PrepareContent(const GameOptions& options);

// Empty caches of the save take the bundled grids, voice commands and texts, so a
// first start without the back office can still play.
void SeedCachesFromBundledContent();

}  // namespace echogrid
