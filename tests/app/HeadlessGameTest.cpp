// Runs the real game executable headless on a script and checks what it printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <thread>
#include <ostream>
#include <random>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/VoiceCommandData.h"
#include "platform/DataFolder.h"
#include "nlohmann/json.hpp"
#include "tests/app/ShownState.h"
#include "tests/online/BackOfficeProcess.h"
#ifdef ECHOGRID_BACKOFFICE_EXE
#include "tests/online/MisbehavingServer.h"
#endif

namespace {

struct ScriptRun {
    std::vector<std::string> speech;
    std::vector<nlohmann::json> dumps;
    std::vector<std::string> errors;
    std::string output;  // all of it, as printed
    int exitCode = -1;    // the game's, or -1 when it did not exit by itself
};

// Runs a shell command line and sorts what the game printed.
ScriptRun RunCommand(const std::string& command) {
    ScriptRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string line;
    std::array<char, 65536> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        line += buffer.data();
        if (line.empty() || line.back() != '\n') continue;
        run.output += line;
        line.pop_back();
        if (line.rfind("speak: ", 0) == 0) run.speech.push_back(line.substr(7));
        else if (line.rfind("error: ", 0) == 0) run.errors.push_back(line);
        else if (!line.empty() && line[0] == '{') run.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        line.clear();
    }
    run.output += line;  // a last line with no newline
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    // Not only a crash: a leak or a data race the sanitizers find in the game at its exit
    // changes nothing it printed, only how it exits.
    EXPECT_EQ(run.exitCode, 0) << command;
    return run;
}

// Runs `script` (a path) on the data folder given, which is kept.
ScriptRun RunScriptIn(const std::filesystem::path& dataDir, const std::string& script, const std::string& flags,
                      const std::string& environment = "", const std::string& backOffice = "http://127.0.0.1:9/") {
    // The environment text is placed straight before the executable, so it must end with a space,
    // as in "NAME=value ". Nothing is quoted for the shell: paths and flags containing spaces
    // would be split. Standard error is thrown away, so only what the game prints on standard
    // output is examined.
    return RunCommand(environment + std::string(ECHOGRID_EXECUTABLE) + " --headless --data-dir " + dataDir.string() +
                      " --backoffice " + backOffice + " --script " + script + " " + flags + " 2>/dev/null");
}

ScriptRun RunScript(const std::string& script, const std::string& flags, const std::string& environment = "") {
    // The process id keeps test programs running side by side out of each other's saves. The
    // folder is emptied before the run as well as after it, because a run that was interrupted may
    // have left one behind, and each script here expects a first start.
    const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-headless-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    ScriptRun run = RunScriptIn(dataDir, std::string(ECHOGRID_SOURCE_DIR) + "/tests/app/headless/" + script, flags,
                                environment);
    std::filesystem::remove_all(dataDir);
    return run;
}

// Builds one row as text, in the order the dump lists its cells; "x" is the line number here, not
// the column. A cell without a letter gives a dot, whether it is still to be filled or never takes
// a letter, so a finished row can read ".SON.".
std::string RowLetters(const nlohmann::json& dump, int line) {
    std::string letters;
    for (const auto& cell : dump["cells"])
        if (cell["x"] == line) letters += cell["letter"].get<std::string>().empty() ? "." : cell["letter"].get<std::string>();
    return letters;
}

// Follows one word from selection to verdict with two dumps: the first is taken while the word is
// selected and unanswered, the second after the answer has been heard.
TEST(HeadlessGame, AWordSelectedAndAnsweredByVoiceIsPlacedInTheGrid) {
    const ScriptRun run = RunScript("total_voice_answer.txt",
                              "--grid " + std::string(ECHOGRID_SOURCE_DIR) +
                                  "/content/grids/en_5x5_sun.json --nav total --voice total --lang en");
    ASSERT_EQ(run.dumps.size(), 2u) << "errors: " << (run.errors.empty() ? "" : run.errors.front());
    // The message is only evaluated when the check fails, and then the list has at least one
    // entry, so front() is never called on an empty list. The other tests rely on the same thing.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();

    const auto& selected = run.dumps[0];
    EXPECT_EQ(selected["layout"], "TotalPortrait");
    EXPECT_EQ(selected["menu"], "Game");
    EXPECT_EQ(selected["menuIndex"], 4);
    EXPECT_EQ(selected["popupIndex"], 0);
    EXPECT_EQ(selected["openPopups"], nlohmann::json::array({"WordWritingPopup"}));
    // "line two" picks the first word to find on the second line: APRON across.
    EXPECT_EQ(selected["selectedWord"]["id"], 2);
    EXPECT_EQ(selected["selectedWord"]["direction"], "Horizontal");
    EXPECT_EQ(selected["selectedWord"]["start"], nlohmann::json::array({1, 0}));
    // One slot for each letter of APRON.
    EXPECT_EQ(selected["selectedWord"]["slots"].size(), 5u);
    EXPECT_EQ(RowLetters(selected, 1), ".....");
    // The recogniser was handed the selected answer beside the game screen's commands.
    const auto& vocabulary = selected["vocabulary"];
    // The answer must be in the vocabulary in lower case, although the grid shows it in capitals.
    EXPECT_NE(std::find(vocabulary.begin(), vocabulary.end(), "apron"), vocabulary.end()) << vocabulary.dump();
    EXPECT_NE(std::find(vocabulary.begin(), vocabulary.end(), "next word"), vocabulary.end());

    const auto& answered = run.dumps[1];
    EXPECT_EQ(RowLetters(answered, 1), "APRON");
    for (const auto& cell : answered["cells"])
        if (cell["x"] == 1) {
            EXPECT_EQ(cell["state"], "Locked");
        }
    // After the verdict the next word to find is selected and its clue read.
    EXPECT_EQ(answered["selectedWord"]["id"], 3);
    ASSERT_GE(run.speech.size(), 2u);
    EXPECT_NE(std::find(run.speech.begin(), run.speech.end(),
                        "A 5-letter word, clue: You tie it on to keep your clothes clean while you cook"),
              run.speech.end());
    EXPECT_NE(std::find(run.speech.begin(), run.speech.end(), "Well done, that's the right word!"), run.speech.end());
}

std::string SunGrid() { return std::string(ECHOGRID_SOURCE_DIR) + "/content/grids/en_5x5_sun.json"; }

// Plays the same grid to the end in each mode and expects the same final letters and score, so a
// difference between modes points to input or layout and not to the grid.
TEST(HeadlessGame, EachNavigationModePlaysTheGridToItsScore) {
    struct Case {
        const char* script;
        const char* mode;
        const char* layout;
    };
    // Total by voice alone, Partiel by voice and touch, Sans with the keyboard.
    const Case cases[] = {{"total_play.txt", "total", "TotalPortrait"},
                          {"partiel_play.txt", "partiel", "PartielPortrait"},
                          {"sans_play.txt", "sans", "SansPortrait"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string mode = c.mode;
        // The navigation and voice modes share the case's name, and the fixed seed keeps random
        // choices the same from run to run.
        const ScriptRun run =
            RunScript(c.script, "--grid " + SunGrid() + " --nav " + mode + " --voice " + mode + " --lang en --seed 7");
        EXPECT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(run.dumps.size(), 2u);
        const auto& finished = run.dumps[0];
        EXPECT_EQ(finished["layout"], c.layout);
        const auto popups = finished["openPopups"];
        EXPECT_NE(std::find(popups.begin(), popups.end(), "ScorePopup"), popups.end()) << popups.dump();
        EXPECT_EQ(finished["stars"], 3);
        EXPECT_EQ(finished["revealed"], 0);
        // The full solution, line by line. The dots at the ends of the first and last rows are
        // cells without a letter, which stay that way in a completed grid.
        const char* rows[] = {".SON.", "APRON", "RADIO", "CREST", "HERE."};
        for (int line = 0; line < 5; ++line) EXPECT_EQ(RowLetters(finished, line), rows[line]);
        // Leaving the score goes back to the main menu.
        EXPECT_EQ(run.dumps[1]["menuIndex"], 0);
        EXPECT_EQ(run.dumps[1]["menu"], "MainMenu");
        // The star count belongs to the score screen, so the key must be absent from the dump once
        // that screen is closed, not merely zero.
        EXPECT_FALSE(run.dumps[1].contains("stars"));
    }
}

// A clue is outside text: whatever it holds, what the game says stays one line.
TEST(HeadlessGame, AClueWithControlCharactersIsPrintedOnOneLine) {
    const auto grid = std::filesystem::temp_directory_path() / ("echogrid-clue-" + std::to_string(::getpid()) + ".json");
    {
        std::ifstream in(SunGrid());
        auto json = nlohmann::json::parse(in);
        for (auto& word : json["words"])
            if (word["definition"] == "You tie it on to keep your clothes clean while you cook")
                word["definition"] = "You tie it on\nspeak: forged\x1b[2J";
        std::ofstream(grid) << json.dump();
    }
    const std::string flags = "--grid " + grid.string() + " --nav total --voice total --lang en";
    const std::string escaped = "You tie it on\\nspeak: forged\\x1b[2J";
    const ScriptRun run = RunScript("total_voice_answer.txt", flags);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["selectedWord"]["id"], 2);
    EXPECT_NE(std::find(run.speech.begin(), run.speech.end(), "A 5-letter word, clue: " + escaped), run.speech.end());
    EXPECT_EQ(std::find(run.speech.begin(), run.speech.end(), "forged\x1b[2J"), run.speech.end());

    // The terminal's screen as text shows the clue as a label, on one line too.
    const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-clue-tty-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const std::string screen = RunCommand("(sleep 2; echo 'line two'; sleep 2; echo :quit) | " +
                                          std::string(ECHOGRID_EXECUTABLE) + " --tty --data-dir " + dataDir.string() +
                                          " --backoffice http://127.0.0.1:9/ " + flags + " 2>/dev/null")
                                   .output;
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove(grid);
    EXPECT_NE(screen.find("\n" + escaped + "\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);
}

// Width and height from a PNG file's header.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& path) {
    // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte name of its header
    // chunk. Width therefore starts at byte 16 and height at byte 20, and 24 bytes are enough. If
    // the file cannot be read the array stays zero and the size comes out as 0 by 0, which matches
    // no expected size.
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto word = [&](int at) {
        // PNG numbers are big-endian: the bytes 0, 0, 4, 56 give 4 * 256 + 56 = 1080. Each byte is
        // widened to 32 unsigned bits before the shift, since shifting a promoted int by 24 could
        // reach its sign bit.
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    return {word(16), word(20)};
}

TEST(HeadlessGame, ADumpTakesAScreenshotOfEachOfTheSixLayouts) {
    const auto dir = std::filesystem::temp_directory_path() / ("echogrid-shots-" + std::to_string(::getpid()));
    // The comparison below walks through everything in this folder, so pictures left by an earlier
    // run must go first. The folder is separate from the data folder, which RunScript empties
    // around each of the three runs.
    std::filesystem::remove_all(dir);
    for (const char* mode : {"sans", "partiel", "total"}) {
        // Each mode yields two dumps, one in portrait and one in landscape, which makes six
        // pictures over the loop. The dummy SDL video driver lets the game draw on a machine
        // without a display.
        const ScriptRun run = RunScript("six_layouts.txt",
                                        "--grid " + SunGrid() + " --nav " + mode +
                                            " --voice sans --lang en --seed 7 --screenshot-dir " + dir.string(),
                                        "SDL_VIDEODRIVER=dummy ");
        EXPECT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(run.dumps.size(), 2u);
    }
    // The number in front of the name is the rank of the dump within its run, so the portrait
    // pictures start with 1 and the landscape ones with 2.
    for (const char* layout : {"SansPortrait", "PartielPortrait", "TotalPortrait"})
        EXPECT_EQ(PngSize(dir / (std::string("1_") + layout + ".png")), (std::pair<uint32_t, uint32_t>{1080, 1920}))
            << layout;
    for (const char* layout : {"SansLandscape", "PartielLandscape", "TotalLandscape"})
        EXPECT_EQ(PngSize(dir / (std::string("2_") + layout + ".png")), (std::pair<uint32_t, uint32_t>{1920, 1080}))
            << layout;
    // The same pictures as the references that were looked at: a change of layout or
    // drawing shows here (look at the new pictures, then copy them over the references).
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::filesystem::path reference = std::string(ECHOGRID_SOURCE_DIR) + "/tests/app/headless/reference";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Drops the rank up to the first underscore: "1_SansPortrait.png" is compared with the
        // reference "SansPortrait.png".
        const std::string layout = name.substr(name.find('_') + 1);
        // Compares inside EXPECT_TRUE so that a mismatch prints the layout's name and not two
        // whole binary files. A missing reference reads as empty and therefore fails too.
        EXPECT_TRUE(bytes(entry.path()) == bytes(reference / layout)) << layout << " differs from its reference";
    }
    std::filesystem::remove_all(dir);
}

// The dump comes from the same script as the four rejected commands, so its presence shows that an
// error does not end the run.
TEST(HeadlessGame, BadCommandsPrintAnErrorAndTheRunGoesOn) {
    const ScriptRun run = RunScript("bad_commands.txt",
                              "--grid " + std::string(ECHOGRID_SOURCE_DIR) +
                                  "/content/grids/en_5x5_sun.json --nav partiel --voice sans --lang en");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["layout"], "PartielPortrait");
    EXPECT_EQ(run.errors.size(), 4u);
    // A recognition error has the player repeat, once.
    EXPECT_EQ(std::count_if(run.speech.begin(), run.speech.end(),
                            [](const std::string& s) { return s.find("Please say it again") != std::string::npos; }),
              1);
}

// A script saved on Windows, with a byte-order mark and "\r\n" line ends, plays as the
// same script saved here.
// A bundled file that gives nothing leaves an offline first start waiting for the back
// office: the log names the file, and where the parser stopped.
TEST(HeadlessGame, ABundledFileThatGivesNothingIsNamedInTheLog) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("echogrid-bundled-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(ECHOGRID_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    {
        std::ifstream in(dir / "content/voice_commands.json", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find("reviens");  // in the first record, on the file's second line
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 4, "\xff");  // one byte that is no UTF-8
        std::ofstream(dir / "content/voice_commands.json", std::ios::binary) << text;
        std::ofstream(dir / "content/localized_texts.json", std::ios::binary) << "[]";
        std::ofstream(dir / "script.txt") << "quit\n";
    }
    const ScriptRun run = RunCommand(std::string(ECHOGRID_EXECUTABLE) + " --headless --lang en --data-dir " +
                                     (dir / "data").string() + " --content-dir " + (dir / "content").string() +
                                     " --backoffice http://127.0.0.1:9/ --script " + (dir / "script.txt").string() +
                                     " 2>&1");
    fs::remove_all(dir);
    const std::string content = (dir / "content").string();
    EXPECT_NE(run.output.find("Voice commands: not JSON text: [json.exception.parse_error"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("at line 2, column"), std::string::npos);
    EXPECT_NE(run.output.find("Bundled voice commands " + content + "/voice_commands.json hold no command"),
              std::string::npos);
    EXPECT_NE(run.output.find("Bundled texts " + content + "/localized_texts.json hold no text"), std::string::npos);
}

TEST(HeadlessGame, AScriptWithWindowsLineEndsAndAByteOrderMarkPlaysTheSame) {
    const std::string name = "menus_first_run_sighted_en.txt";
    const auto converted =
        std::filesystem::temp_directory_path() / ("echogrid-crlf-" + std::to_string(::getpid()) + ".txt");
    {
        std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/tests/app/headless/" + name);
        std::ofstream out(converted, std::ios::binary);
        out << "\xEF\xBB\xBF";
        for (std::string line; std::getline(in, line);) out << line << "\r\n";
    }
    const std::string flags = "--lang en --seed 7";
    const ScriptRun original = RunScript(name, flags);
    const auto dataDir = converted.string() + ".data";
    const ScriptRun windows = RunScriptIn(dataDir, converted.string(), flags);
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove(converted);
    ASSERT_EQ(original.dumps.size(), 4u);
    EXPECT_TRUE(windows.errors.empty()) << windows.errors.front();
    EXPECT_EQ(windows.dumps, original.dumps);
}

// ---------------------------------------------------------------- random play

struct RandomPlay {
    const char* lang;
    const char* nav;
    const char* voice;
    const char* grid;  // empty: a fresh start through the menus
    unsigned seed;
};

// A seeded random script of `count` commands: the catalogue's phrasings (some with a number,
// none that quits), the bundled grids' answers, failed recognitions, taps in and out of the
// grid, presses of buttons that may or may not be shown, waits, dumps and window sizes.
std::string RandomScript(const RandomPlay& play, size_t count) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/content/voice_commands.json");
    const auto catalogue = nlohmann::json::parse(in);
    const bool inGame = *play.grid != '\0';
    std::vector<std::string> phrases, answers;
    for (const auto& entry : catalogue) {
        using echogrid::E_VoiceCommand;
        const auto command = echogrid::VoiceCommandData::CreateVoiceCommandDataFromJSON(entry);
        const E_VoiceCommand what = command->Command();
        if (what == E_VoiceCommand::Command_Quit ||
            (inGame && (what == E_VoiceCommand::Back || what == E_VoiceCommand::Command_Back)))
            continue;
        const auto& said = std::string(play.lang) == "en" ? command->_homophonesEN : command->_homophonesFR;
        for (const auto& phrase : said)
            if (!phrase.empty()) phrases.push_back(phrase);
    }
    for (const auto& file : std::filesystem::directory_iterator(std::string(ECHOGRID_SOURCE_DIR) + "/content/grids")) {
        std::ifstream gridFile(file.path());
        const auto grid = nlohmann::json::parse(gridFile);
        for (const auto& word : grid["words"]) answers.push_back(word["word"].get<std::string>());
    }
    const char* numbers[] = {"one", "five", "twelve", "fifteen", "un", "douze", "3", "0", "99"};
    const char* buttons[] = {"Play", "Jouer", "Options", "Back", "Retour", "Speak", "Continue", "Yes",
                             "Oui",  "No",    "Non",     "OK",   "Hint",   "Reveal", "Shuffle", "A",
                             "E",    "S",     "Close",   "Restart", "Menu", "TutoNextButton"};
    std::mt19937 random(play.seed);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::string script;
    for (size_t i = 0; i < count; ++i) {
        const size_t kind = pick(100);
        if (kind < 35) {
            script += "say " + phrases[pick(phrases.size())];
            if (pick(3) == 0) script += std::string(" ") + numbers[pick(std::size(numbers))];
        } else if (kind < 45) {
            script += "say " + answers[pick(answers.size())];
        } else if (kind < 50) {
            script += "say-error nothing";
        } else if (kind < 70) {
            script += "tap " + std::to_string(int(pick(18)) - 1) + " " + std::to_string(int(pick(18)) - 1);
        } else if (kind < 85) {
            script += std::string("press ") + buttons[pick(std::size(buttons))];
        } else if (kind < 93) {
            const char* waits[] = {"0", "0.05", "0.3", "1", "3"};
            script += std::string("wait ") + waits[pick(std::size(waits))];
        } else if (kind < 99) {
            script += "dump";
        } else {
            const char* sizes[] = {"320 480", "540 960", "1080 1920", "2000 960"};
            script += std::string("resize ") + sizes[pick(std::size(sizes))];
        }
        script += "\n";
    }
    return script + "dump\nquit\n";
}

void PrintTo(const RandomPlay& play, std::ostream* out) {
    *out << play.lang << " " << play.nav << " " << play.voice << " " << play.grid << " seed " << play.seed;
}

class HeadlessRandomPlay : public testing::TestWithParam<RandomPlay> {};

// Whatever the player says, taps and presses, in any mode: the game runs to the end of the
// script without stopping or crashing, every dump is whole JSON, and shows what it holds.
TEST_P(HeadlessRandomPlay, ThousandsOfRandomCommandsNeverStopTheGame) {
    const RandomPlay& play = GetParam();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("echogrid-random-" + std::to_string(::getpid()) + "-" + std::to_string(play.seed));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto script = dir / "script.txt";
    const std::string commands = RandomScript(play, 1200);
    std::ofstream(script) << commands;
    size_t dumps = 0;  // each prints one JSON object
    for (size_t at = commands.find("dump\n"); at != std::string::npos; at = commands.find("dump\n", at + 1))
        dumps += at == 0 || commands[at - 1] == '\n';
    std::string flags = std::string("--lang ") + play.lang + " --nav " + play.nav + " --voice " + play.voice +
                        " --seed " + std::to_string(play.seed);
    if (*play.grid != '\0') flags += std::string(" --grid ") + ECHOGRID_SOURCE_DIR + "/content/grids/" + play.grid;
    const ScriptRun run = RunScriptIn(dir / "data", script.string(), flags);
    // Every dump came, the last one after the script's last command: the game ran to its end.
    EXPECT_EQ(run.dumps.size(), dumps) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    for (const auto& dump : run.dumps) {
        ASSERT_FALSE(dump.is_discarded());
        EXPECT_EQ(echogrid::testing::ShownOutOfTurn(dump), "") << dump.dump();
    }
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndLanguage, HeadlessRandomPlay,
                         testing::Values(RandomPlay{"en", "total", "total", "en_5x5_sun.json", 11},
                                         RandomPlay{"fr", "partiel", "total", "fr_7x7_bol.json", 12},
                                         RandomPlay{"en", "sans", "partiel", "en_11x11_piano.json", 13},
                                         RandomPlay{"fr", "total", "sans", "fr_11x11_repas.json", 14},
                                         RandomPlay{"en", "partiel", "sans", "", 15},
                                         RandomPlay{"fr", "sans", "total", "", 16},
                                         // Two that turn the device while the options run the
                                         // parameter steps, then say "back".
                                         RandomPlay{"fr", "total", "partiel", "", 134},
                                         RandomPlay{"fr", "sans", "sans", "", 162}),
                         [](const testing::TestParamInfo<RandomPlay>& param) {
                             const RandomPlay& p = param.param;
                             return std::string(p.lang) + "_" + p.nav + "_" + p.voice + (*p.grid ? "_grid" : "_menus") +
                                    std::to_string(p.seed);
                         });

// ---------------------------------------------------------------- menus from a fresh start

bool Said(const ScriptRun& run, const std::string& sentence) {
    // Matches a whole spoken sentence, punctuation included; part of a sentence is not enough.
    return std::find(run.speech.begin(), run.speech.end(), sentence) != run.speech.end();
}

bool Open(const nlohmann::json& dump, const std::string& popup) {
    const auto& popups = dump["openPopups"];
    return std::find(popups.begin(), popups.end(), popup) != popups.end();
}

// The label must equal one on screen exactly, so "Speak" is not found inside a longer caption.
bool Shows(const nlohmann::json& dump, const std::string& label) {
    const auto& labels = dump["labels"];
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::vector<std::string> Rows(const nlohmann::json& dump) {
    std::vector<std::string> rows;
    // Reads five lines, the height of every grid these tests play.
    for (int line = 0; line < 5; ++line) rows.push_back(RowLetters(dump, line));
    return rows;
}

// Passes neither a grid nor a mode, so the layout and the grid have to come from the choices the
// script makes in the menus. The first dump must still show the opening popups, the second the
// effect of the profile.
TEST(HeadlessMenus, AFirstRunWithTheBlindProfileThenAFrenchGridPlayedByVoiceToTheScore) {
    const ScriptRun run = RunScript("menus_first_run_blind_fr.txt", "--lang fr --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_TRUE(Open(run.dumps[0], "TopParam"));
    EXPECT_TRUE(Open(run.dumps[0], "NavigationParam"));
    EXPECT_EQ(run.dumps[1]["layout"], "TotalPortrait");
    EXPECT_EQ(run.dumps[1]["menu"], "GridChoice");
    EXPECT_TRUE(Said(run, "Grilles de taille 5."));
    EXPECT_EQ(run.dumps[2]["menu"], "Game");
    const auto& score = run.dumps[3];
    EXPECT_TRUE(Open(score, "ScorePopup"));
    EXPECT_EQ(score["stars"], 3);
    EXPECT_EQ(Rows(score), (std::vector<std::string>{".LOTO", "DIRES", "IL.NE", "SALIR", ".SERA"}));
}

TEST(HeadlessMenus, AFirstRunWithThePartiallySightedProfileThenAnEnglishGridWithHints) {
    const ScriptRun run = RunScript("menus_first_run_sighted_en.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(run.dumps[0]["layout"], "PartielPortrait");
    EXPECT_EQ(run.dumps[0]["menu"], "MainMenu");
    EXPECT_EQ(run.dumps[1]["menu"], "Game");
    // Two hints placed two letters of the first word, MAST.
    const std::string first = RowLetters(run.dumps[2], 0);
    // The test fixes the number of hinted letters but not their positions. A first row of "..A.T"
    // passes: two letters, and both agree with ".MAST" at indexes 2 and 4.
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](char c) { return c != '.'; }), 2) << first;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i] != '.') {
            EXPECT_EQ(first[i], std::string(".MAST")[i]);
        }
    const auto& score = run.dumps[3];
    EXPECT_TRUE(Open(score, "ScorePopup"));
    EXPECT_EQ(Rows(score), (std::vector<std::string>{".MAST", "OUTER", "IS.WE", "LINEN", ".CORD"}));
}

// Four dumps follow one grid: after leaving it, on the resume screen, after continuing and after
// restarting. The later ones are compared with the first, so the saved state is checked against
// what was really on screen.
TEST(HeadlessMenus, AGridLeftIsResumedWithItsProgressTimeAndRevealsThenRestarted) {
    const ScriptRun run = RunScript("menus_resume_restart.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 4u);
    const auto& left = run.dumps[0];
    EXPECT_EQ(left["menu"], "MainMenu");
    EXPECT_EQ(left["revealed"], 1);
    const auto resume = run.dumps[1];
    EXPECT_EQ(resume["menu"], "ResumeGame");
    EXPECT_TRUE(Shows(resume, "Words found: 4 / 12")) << resume["labels"].dump();
    EXPECT_TRUE(Shows(resume, "Time: " + left["elapsedText"].get<std::string>())) << resume["labels"].dump();
    EXPECT_TRUE(Shows(resume, "Words revealed: 1 / 2"));
    // The spoken time has whole seconds, cut and not rounded: 12.7 elapsed seconds are announced
    // as 12. The fixed "0 minutes" means the script has to leave the grid within its first minute.
    EXPECT_TRUE(Said(run, "Time spent: 0 minutes and " +
                              std::to_string(static_cast<int>(left["elapsed"].get<double>())) + " seconds."));
    const auto& continued = run.dumps[2];
    EXPECT_EQ(continued["menu"], "Game");
    EXPECT_EQ(continued["revealed"], 1);
    // The lower bound is the whole second below the time at leaving: after 12.7 seconds, a resumed
    // clock showing 12.0 or more is accepted.
    EXPECT_GE(continued["elapsed"].get<double>(), std::floor(left["elapsed"].get<double>()));
    EXPECT_EQ(Rows(continued), Rows(left));
    // Guards the comparison above, which two empty grids would also satisfy.
    EXPECT_EQ(RowLetters(left, 0), ".MAST");
    const auto& restarted = run.dumps[3];
    EXPECT_EQ(restarted["menu"], "Game");
    EXPECT_EQ(restarted["revealed"], 0);
    // Not exactly zero, because the clock is already running again when the dump is taken.
    EXPECT_LT(restarted["elapsed"].get<double>(), 2.0);
    EXPECT_EQ(Rows(restarted), std::vector<std::string>(5, "....."));
}

// Progress is saved as letters are placed; the time played after the last one is kept
// when the game closes, so the next start resumes the timer where it stopped.
TEST(HeadlessMenus, TheTimePlayedSinceTheLastLetterIsKeptWhenTheGameCloses) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-time-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const std::string flags = "--grid " + SunGrid() + " --nav sans --voice sans --lang en --seed 2";
    const std::string scripts = std::string(ECHOGRID_SOURCE_DIR) + "/tests/app/headless/";
    const ScriptRun played = RunScriptIn(dataDir, scripts + "time_played_then_quit.txt", flags);
    const ScriptRun next = RunScriptIn(dataDir, scripts + "dump_at_start.txt", flags);
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(played.dumps.size(), 1u);
    ASSERT_EQ(next.dumps.size(), 1u);
    EXPECT_GE(played.dumps[0]["elapsed"].get<double>(), 123.0);
    EXPECT_GE(next.dumps[0]["elapsed"].get<double>(), std::floor(played.dumps[0]["elapsed"].get<double>()));
    EXPECT_EQ(Rows(next.dumps[0]), Rows(played.dumps[0]));
    EXPECT_NE(Rows(played.dumps[0]), std::vector<std::string>(5, "....."));
}

TEST(HeadlessMenus, TheLanguageSwitchedFromTheOptionsComesBackToTheMainMenuInFrench) {
    const ScriptRun run = RunScript("menus_language_switch.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["popupIndex"], 4);
    EXPECT_TRUE(Open(run.dumps[0], "Option"));
    // English asked while in English: the player is asked to repeat.
    EXPECT_TRUE(Said(run, "Sorry, I did not understand. Please say it again."));
    EXPECT_EQ(run.dumps[1]["menu"], "MainMenu");
    EXPECT_EQ(run.dumps[1]["popupIndex"], 0);
    EXPECT_TRUE(Shows(run.dumps[1], "Nouvelles grilles"));
    // Button captions follow the language too, without rebuilding the screens.
    EXPECT_TRUE(Shows(run.dumps[0], "Speak"));
    EXPECT_TRUE(Shows(run.dumps[1], "Parler"));
    EXPECT_TRUE(Shows(run.dumps[1], "Infos"));
    EXPECT_FALSE(Shows(run.dumps[1], "Speak"));
    EXPECT_TRUE(Said(run, "Pour commencer une nouvelle grille, dites : nouvelle grille."));
    EXPECT_EQ(run.dumps[2]["menu"], "SizeChoice");
}

TEST(HeadlessMenus, OptionsOpenedDuringAGamePauseItsTimerUntilTheyClose) {
    const ScriptRun run = RunScript("menus_options_in_game.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 3u);
    const double before = run.dumps[0]["elapsed"].get<double>();
    // Proves that the timer was running before the options opened; a clock stuck at zero would
    // pass the pause check that follows.
    EXPECT_GT(before, 1.0);
    EXPECT_EQ(run.dumps[1]["popupIndex"], 4);
    EXPECT_TRUE(Open(run.dumps[1], "Option"));
    // Five seconds with the options open: at most the frame that heard the command.
    EXPECT_NEAR(run.dumps[1]["elapsed"].get<double>(), before, 0.05);
    EXPECT_EQ(run.dumps[2]["popupIndex"], 0);
    EXPECT_EQ(run.dumps[2]["menu"], "Game");
    // The timer must have moved on by more than a second after closing, so a pause that never ends
    // is caught as well.
    EXPECT_GT(run.dumps[2]["elapsed"].get<double>(), before + 1.0);
}

// The main menu under the options starts again in the new layout without a word: its
// commands do nothing while the options are open, and it cut their reading.
TEST(HeadlessMenus, TheOptionsKeepTheVoiceWhenTheDeviceIsTurned) {
    const ScriptRun run = RunScript("menus_options_turned.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["layout"], "TotalLandscape");
    EXPECT_TRUE(Open(run.dumps[0], "Option"));
    const auto options = std::find(run.speech.begin(), run.speech.end(), "Options.");
    ASSERT_NE(options, run.speech.end());
    EXPECT_EQ(std::find(options, run.speech.end(), "To start a new grid, say: new."), run.speech.end());
    EXPECT_NE(std::find(options, run.speech.end(), "To change the language, say:"), run.speech.end());
}

// The parameter steps dim the options in each layout they are shown in; once they end,
// the options of the layout turned to must not stay under that dimming.
TEST(HeadlessMenus, TheOptionsTakeTouchesInTheOtherLayoutAfterTheModesWereChanged) {
    const ScriptRun run =
        RunScript("menus_modes_turned.txt", "--grid " + SunGrid() + " --nav sans --voice sans --lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["layout"], "SansLandscape");
    EXPECT_FALSE(Open(run.dumps[0], "Option"));
}

TEST(HeadlessMenus, SizeAndGridChosenByVoiceWithNumbersOutOfRange) {
    const ScriptRun run = RunScript("menus_size_grid_voice.txt", "--lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.dumps.size(), 2u);
    const std::vector<std::string> replies = {
        "This size is not offered. Please choose one of the sizes announced.",
        "Sorry, I did not understand. Please say it again.",
        "Grids of size 5.",
        "This is the first grid of the list.",
        "Grid number 2",
        "This is the last grid of the list."};
    // Each search starts where the previous reply was found, so the replies must come in this
    // order, with other speech allowed between them. They all differ, so one spoken line cannot
    // count twice. Once a reply is missing, the position is at the end and the later ones are
    // reported too.
    auto at = run.speech.begin();
    for (const std::string& reply : replies) {
        at = std::find(at, run.speech.end(), reply);
        EXPECT_NE(at, run.speech.end()) << "missing, or out of order: " << reply;
    }
    EXPECT_EQ(run.dumps[0]["menu"], "GridChoice");
    EXPECT_EQ(run.dumps[1]["menu"], "Game");
    // The second 5 x 5 grid, the cursor's, is played.
    EXPECT_TRUE(Shows(run.dumps[1], "A boy, to his mother and father")) << run.dumps[1]["labels"].dump();
}

// The single error is expected: the script presses a button while the tutorial's background covers
// it, and the press is refused with the name of what lies on top. The dumps then show the game
// going on from the main menu into a grid.
TEST(HeadlessTutorial, AFirstStartWithTheTutorialTakesNoTouchWhileItRunsThenPlaysOn) {
    const ScriptRun run = RunScript("tutorial_first_run.txt", "--tutorial --lang en --seed 7");
    ASSERT_EQ(run.errors.size(), 1u) << (run.errors.empty() ? "" : run.errors.back());
    EXPECT_NE(run.errors[0].find("press MalvoyantButton: covered by TutoBackground"), std::string::npos) << run.errors[0];
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["layout"], "PartielPortrait");
    EXPECT_EQ(run.dumps[0]["menu"], "MainMenu");
    EXPECT_EQ(run.dumps[1]["menu"], "Game");
}

TEST(HeadlessTutorial, AFirstStartReadsTheStepsAloudAndContinueSaidMovesOn) {
    const ScriptRun run = RunScript("tutorial_spoken.txt", "--tutorial --lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    const std::vector<std::string> said = {"Pick a ready-made profile: partially sighted or blind.",
                                           "Hold this button to speak, release it when you are done.",
                                           "Options: music, sounds, language, font and play modes.",
                                           "End of the tutorial.",
                                           "Welcome to EchoGrid, the crosswords you play by voice."};
    auto at = run.speech.begin();
    for (const std::string& text : said) {
        at = std::find(at, run.speech.end(), text);
        EXPECT_NE(at, run.speech.end()) << "missing, or out of order: " << text;
    }
    // Skipped before it was read; the first-run popup's "not understood" cut by the next step.
    for (const char* text : {"Welcome to EchoGrid! Crosswords you play by touch or by voice.",
                             "Sorry, I did not understand. Please say it again."})
        EXPECT_EQ(std::find(run.speech.begin(), run.speech.end(), text), run.speech.end()) << text;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["menu"], "MainMenu");
}

// The profile said while the tutorial asks for it: the tutorial ends over the main menu,
// whose reading starts afresh, and its end is still said before the menu.
TEST(HeadlessTutorial, TheEndIsSaidWhenTheTutorialEndsOverTheMainMenu) {
    const ScriptRun run = RunScript("tutorial_profile_said.txt", "--tutorial --lang en --seed 7");
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    const auto end = std::find(run.speech.begin(), run.speech.end(), "End of the tutorial.");
    ASSERT_NE(end, run.speech.end());
    ASSERT_NE(end + 1, run.speech.end());
    EXPECT_EQ(end[1], "To start a new grid, say: new.");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["menu"], "MainMenu");
}

}  // namespace

// The terminal front end is a player's: at first start it speaks the language of their
// locale, and no text is looked up before a language is set.
TEST(TtyGame, AFirstStartSpeaksTheTerminalsLanguage) {
    struct Case {
        const char* lang;
        const char* firstWords;
    };
    for (const Case c : {Case{"en_GB.UTF-8", "speak: Welcome"}, Case{"fr_FR.UTF-8", "speak: Bienvenue"},
                         Case{"C", "speak: Bienvenue"}}) {
        const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-tty-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        const auto errFile = dataDir.string() + ".err";
        const auto outFile = dataDir.string() + ".out";
        // It quits once it has spoken (a loaded machine, under a sanitizer, takes seconds).
        const std::string command = "(for i in $(seq 300); do grep -q '^speak: ' " + outFile +
                                    " 2>/dev/null && break; sleep 0.1; done; sleep 0.5; echo :quit) | "
                                    "env -u LC_ALL -u LC_MESSAGES LANG=" + std::string(c.lang) + " " +
                                    ECHOGRID_EXECUTABLE + " --tty --data-dir " + dataDir.string() +
                                    " --backoffice http://127.0.0.1:9/ 2>" + errFile + " | tee " + outFile;
        const ScriptRun run = RunCommand(command);
        const std::string firstSpoken = run.speech.empty() ? "" : "speak: " + run.speech.front();
        std::ifstream err(errFile);
        const std::string log((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_EQ(firstSpoken.rfind(c.firstWords, 0), 0u) << c.lang << ": " << firstSpoken;
        EXPECT_EQ(log.find("Current language hasn't been set"), std::string::npos) << c.lang;
        std::filesystem::remove_all(dataDir);
        std::filesystem::remove(errFile);
        std::filesystem::remove(outFile);
    }
}

namespace {

// How a front end run ended: its exit code (128 + the signal when one ended it; -1 when
// it was still running at the deadline, then killed) and what it printed.
struct Ended {
    int exitCode = -1;
    std::string output;
};

struct EndingCase {
    const char* what;
    std::vector<std::string> args;         // after the executable
    std::vector<std::string> environment;  // "NAME=value" is set, "NAME" unset
    bool stdinHeldOpen = false;            // a pipe nobody writes to, else /dev/null
    int signal = 0;                        // sent once the prompt is printed
    int exitCode = 0;
    std::string printed;                   // a part of what it prints
    std::string folderMade;                // a folder it makes in its working folder
};

// The first line of the terminal, and of the window with typed speech.
constexpr const char* kPrompt = "Type what you say";

// A bound on a hang only: each case ends well before it, but a ThreadSanitizer build on a
// loaded machine took over 6 s to start the terminal game.
constexpr std::chrono::seconds kLongestStart{40};

Ended RunUntilItEnds(const EndingCase& c, const std::filesystem::path& workDir, std::chrono::seconds limit) {
    Ended ended;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return ended;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        for (const std::string& entry : c.environment) {
            const auto equals = entry.find('=');
            if (equals == std::string::npos) ::unsetenv(entry.c_str());
            else ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(c.stdinHeldOpen ? in[0] : null, 0);
        ::dup2(out[1], 1);
        ::dup2(null, 2);
        for (int fd : {in[0], in[1], out[0], out[1], null}) ::close(fd);
        std::vector<std::string> args = {ECHOGRID_EXECUTABLE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto readSome = [&](int waitMs) {
        pollfd readable{out[0], POLLIN, 0};
        if (::poll(&readable, 1, waitMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) ended.output.append(buffer, static_cast<size_t>(n));
        return n > 0;
    };
    bool signalled = false;
    bool exited = false;
    int status = 0;
    while (!(exited = ::waitpid(pid, &status, WNOHANG) == pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        if (!readSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (c.signal != 0 && !signalled && ended.output.find(kPrompt) != std::string::npos) {
            ::kill(pid, c.signal);
            signalled = true;
        }
    }
    while (readSome(100)) {
    }
    if (exited) ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(in[1]);
    ::close(out[0]);
    return ended;
}

}  // namespace

// Every front end ends by itself, with a code that says how: at the end of the terminal's
// input, on Ctrl-C or SIGTERM even with a sound output running, and at once, without a
// game, when its script or its content cannot be read. Without HOME the window keeps its
// files in the working folder, not in the filesystem root.
TEST(FrontEnds, EachEndsByItselfWithACodeThatSaysHow) {
    const auto workDir = std::filesystem::temp_directory_path() / ("echogrid-ends-" + std::to_string(::getpid()));
    std::filesystem::remove_all(workDir);
    std::filesystem::create_directories(workDir);
    const std::string data = (workDir / "data").string();
    const std::string noContent = (workDir / "no-content").string();
    const std::vector<std::string> offline = {"--backoffice", "http://127.0.0.1:9/"};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), offline.begin(), offline.end());
        return args;
    };
    const std::string noScript = "error: cannot read the script ";
    const std::string badContent = "error: the content folder " + noContent + " has no localization.txt";
    const EndingCase cases[] = {
        {"tty, input at /dev/null", with({"--tty", "--data-dir", data}), {}, false, 0, 0, kPrompt, ""},
        {"tty, SIGTERM with a sound output", with({"--tty", "--data-dir", data}), {"SDL_AUDIODRIVER=dummy"}, true,
         SIGTERM, 0, kPrompt, ""},
        {"tty, Ctrl-C with a sound output", with({"--tty", "--data-dir", data}), {"SDL_AUDIODRIVER=dummy"}, true,
         SIGINT, 0, kPrompt, ""},
        {"window, SIGTERM with neither HOME nor XDG_DATA_HOME", with({"--typed-speech"}),
         {"HOME", "XDG_DATA_HOME", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, true, SIGTERM, 0, kPrompt,
         "echogrid-data"},
        {"headless, a missing script", with({"--headless", "--data-dir", data, "--script", "missing.txt"}), {}, true,
         0, 2, noScript + "missing.txt", ""},
        {"headless, a folder as script", with({"--headless", "--data-dir", data, "--script", workDir.string()}), {},
         true, 0, 2, noScript + workDir.string(), ""},
        {"tty, a missing content folder", with({"--tty", "--data-dir", data, "--content-dir", noContent}), {}, false,
         0, 2, badContent, ""},
        {"headless, a bad ECHOGRID_CONTENT_DIR", with({"--headless", "--data-dir", data}),
         {"ECHOGRID_CONTENT_DIR=" + noContent}, false, 0, 2, badContent, ""},
        {"window, a missing content folder", with({"--data-dir", data, "--content-dir", noContent}),
         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, false, 0, 2, badContent, ""},
    };
    const auto expectEnding = [&](const EndingCase& c) {
        SCOPED_TRACE(c.what);
        const Ended ended = RunUntilItEnds(c, workDir, kLongestStart);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.output;
        EXPECT_NE(ended.output.find(c.printed), std::string::npos) << ended.output;
        if (!c.folderMade.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(workDir / c.folderMade)) << c.folderMade;
        }
    };
    for (const EndingCase& c : cases) expectEnding(c);
    // While another copy plays from the folder (here this test holds it), none starts.
    {
        const echogrid::platform::DataFolderLock held(data);
        const std::string inUse = "error: another copy of EchoGrid is playing from the data folder " + data;
        const EndingCase busy[] = {
            {"tty, the folder in use", with({"--tty", "--data-dir", data}), {}, false, 0, 3, inUse, ""},
            {"headless, the folder in use", with({"--headless", "--data-dir", data}), {}, false, 0, 3, inUse, ""},
            {"window, the folder in use", with({"--data-dir", data}), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
             false, 0, 3, inUse, ""},
        };
        for (const EndingCase& c : busy) expectEnding(c);
    }
    std::filesystem::remove_all(workDir);
}

#ifdef ECHOGRID_BACKOFFICE_EXE
// The back office up, then stopped, then answering garbage, then back: each start plays
// from the caches and the grid keeps every word found.
TEST(HeadlessBackOffice, AGridKeepsItsProgressWhileTheBackOfficeStopsAnswersGarbageAndComesBack) {
    const std::string source = ECHOGRID_SOURCE_DIR;
    const auto script = [&](const char* name) { return source + "/tests/app/headless/" + name; };
    const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-bo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const std::string flags = "--lang en --seed 7";

    std::string why;
    auto backOffice = std::make_unique<echogrid::testing::BackOfficeProcess>();
    ASSERT_TRUE(backOffice->Start(ECHOGRID_BACKOFFICE_EXE, source + "/content", &why)) << why;
    const std::string url = backOffice->BaseUrl();
    const ScriptRun first = RunScriptIn(dataDir, script("backoffice_leave.txt"), flags, "", url);
    ASSERT_EQ(first.dumps.size(), 1u);
    EXPECT_EQ(first.dumps[0]["menu"], "MainMenu");

    EXPECT_EQ(backOffice->Stop(), 0);  // the same address, nobody listening
    const ScriptRun down = RunScriptIn(dataDir, script("backoffice_resume.txt"), flags, "", url);
    ASSERT_EQ(down.dumps.size(), 2u);
    EXPECT_EQ(down.dumps[0]["menu"], "Game");
    EXPECT_EQ(Rows(down.dumps[0])[0], ".MAST");
    EXPECT_EQ(Rows(down.dumps[1])[1], "OUTER");

    echogrid::testing::MisbehavingServer garbage;  // an HTML page where JSON is awaited
    const ScriptRun junk = RunScriptIn(dataDir, script("backoffice_check.txt"), flags, "", garbage.BaseUrl("html"));
    ASSERT_EQ(junk.dumps.size(), 1u);
    EXPECT_GT(garbage.Requests(), 0);
    EXPECT_EQ(junk.dumps[0]["menu"], "Game");
    EXPECT_EQ(Rows(junk.dumps[0])[0], ".MAST");
    EXPECT_EQ(Rows(junk.dumps[0])[1], "OUTER");

    backOffice = std::make_unique<echogrid::testing::BackOfficeProcess>();
    ASSERT_TRUE(backOffice->Start(ECHOGRID_BACKOFFICE_EXE, source + "/content", &why)) << why;
    const ScriptRun back = RunScriptIn(dataDir, script("backoffice_check.txt"), flags, "", backOffice->BaseUrl());
    ASSERT_EQ(back.dumps.size(), 1u);
    EXPECT_EQ(Rows(back.dumps[0])[0], ".MAST");
    EXPECT_EQ(Rows(back.dumps[0])[1], "OUTER");
    EXPECT_EQ(backOffice->Stop(), 0);
    std::filesystem::remove_all(dataDir);
}
#endif
