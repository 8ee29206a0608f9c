// Runs the real game executable headless on a script and checks what it printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "nlohmann/json.hpp"

namespace {

struct ScriptRun {
    std::vector<std::string> speech;
    std::vector<nlohmann::json> dumps;
    std::vector<std::string> errors;
};

ScriptRun RunScript(const std::string& script, const std::string& flags) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("echogrid-headless-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const std::string source = ECHOGRID_SOURCE_DIR;
    const std::string command = std::string(ECHOGRID_EXECUTABLE) + " --headless --data-dir " + dataDir.string() +
                                " --backoffice http://127.0.0.1:9/ --script " + source + "/tests/app/headless/" +
                                script + " " + flags + " 2>/dev/null";
    ScriptRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string line;
    std::array<char, 65536> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        line += buffer.data();
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        if (line.rfind("speak: ", 0) == 0) run.speech.push_back(line.substr(7));
        else if (line.rfind("error: ", 0) == 0) run.errors.push_back(line);
        else if (!line.empty() && line[0] == '{') run.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        line.clear();
    }
    ::pclose(pipe);
    std::filesystem::remove_all(dataDir);
    return run;
}

std::string RowLetters(const nlohmann::json& dump, int line) {
    std::string letters;
    for (const auto& cell : dump["cells"])
        if (cell["x"] == line) letters += cell["letter"].get<std::string>().empty() ? "." : cell["letter"].get<std::string>();
    return letters;
}

TEST(HeadlessGame, AWordSelectedAndAnsweredByVoiceIsPlacedInTheGrid) {
    const ScriptRun run = RunScript("total_voice_answer.txt",
                              "--grid " + std::string(ECHOGRID_SOURCE_DIR) +
                                  "/content/grids/en_5x5_sun.json --nav total --voice total --lang en");
    ASSERT_EQ(run.dumps.size(), 2u) << "errors: " << (run.errors.empty() ? "" : run.errors.front());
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
    EXPECT_EQ(selected["selectedWord"]["slots"].size(), 5u);
    EXPECT_EQ(RowLetters(selected, 1), ".....");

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

TEST(HeadlessGame, BadCommandsPrintAnErrorAndTheRunGoesOn) {
    const ScriptRun run = RunScript("bad_commands.txt",
                              "--grid " + std::string(ECHOGRID_SOURCE_DIR) +
                                  "/content/grids/en_5x5_sun.json --nav partiel --voice sans --lang en");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["layout"], "PartielPortrait");
    EXPECT_EQ(run.errors.size(), 4u);
}

}  // namespace
