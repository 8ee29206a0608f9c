// The bundled content must load through the same readers and validator as the
// back office's downloads, and the voice catalogue must route each phrasing to
// its own command.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <tuple>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/GridValidator.h"
#include "model/LocalizedTextData.h"
#include "model/VoiceCommandData.h"

namespace echogrid {
namespace {

namespace fs = std::filesystem;

// ECHOGRID_SOURCE_DIR is a macro that the build has to supply.
fs::path ContentDir() { return fs::path(ECHOGRID_SOURCE_DIR) / "content"; }

// Does not throw on a bad file. A file that cannot be opened leaves the text empty, and empty or
// broken text parses to a discarded value, so callers check is_discarded() or the type they
// expect.
nlohmann::json LoadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Keeps the records in file order, which decides in Match() between two records that accept the
// same words.
std::vector<std::shared_ptr<VoiceCommandData>> LoadCatalogue() {
    std::vector<std::shared_ptr<VoiceCommandData>> records;
    for (const auto& node : LoadJson(ContentDir() / "voice_commands.json")) {
        records.push_back(VoiceCommandData::CreateVoiceCommandDataFromJSON(node));
    }
    return records;
}

// Parameter commands are tried first, then plain ones, as the game's matcher does.
E_VoiceCommand Match(const std::vector<std::shared_ptr<VoiceCommandData>>& records, const std::string& said,
                     ELang language) {
    // Makes one pass over the catalogue per type. Within a pass the first record that accepts
    // wins, so an earlier record can hide a later one; None means that both passes found nothing.
    for (auto type : {E_VoiceCommandType::AcceptedParameters, E_VoiceCommandType::NoParameters}) {
        for (const auto& r : records) {
            if (r->Type() == type && r->TestVoiceInput(said, language)) return r->Command();
        }
    }
    return E_VoiceCommand::None;
}

TEST(Content, EveryGridReadsAndValidates) {
    // Both sets gather over all files what a single file cannot show: that ids are unique, and
    // which sizes each language offers.
    std::set<int32_t> ids;
    std::set<std::pair<int32_t, int32_t>> sizesPerLanguage;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(ContentDir() / "grids")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const nlohmann::json node = LoadJson(entry.path());
        ASSERT_FALSE(node.is_discarded());
        std::vector<std::string> problems;
        const auto grid = ReadValidGrid(node, problems);
        ASSERT_TRUE(grid.has_value());
        // Problems fail the test even when ReadValidGrid returned a grid.
        for (const auto& p : problems) ADD_FAILURE() << p;
        // insert() reports false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(grid->_id).second) << "grid id " << grid->_id << " used twice";
        sizesPerLanguage.insert({static_cast<int32_t>(grid->_languageType), grid->_width});
    }
    // Tells a folder without any grid file apart from one that merely lacks a size.
    EXPECT_GT(files, 0);
    // Eight pairs must be present: languages 1 and 2, each with widths 5, 7, 9 and 11. A size is
    // recorded by its width alone, and further sizes are allowed.
    for (int32_t lang : {1, 2}) {
        for (int32_t size : {5, 7, 9, 11}) {
            EXPECT_TRUE(sizesPerLanguage.count({lang, size})) << "language " << lang << " has no " << size << "x" << size;
        }
    }
}

TEST(Content, SampleGridHasItsFixedShape) {
    const auto node = LoadJson(ContentDir() / "grids" / "sample_fr_9x9.json");
    std::vector<std::string> problems;
    const auto grid = ReadValidGrid(node, problems);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->_id, 1);
    EXPECT_EQ(grid->_width, 9);
    EXPECT_EQ(grid->_languageType, ELang::French);
    EXPECT_EQ(grid->_maxTimer, 300);
    EXPECT_EQ(grid->_maxRevealedWords, 4);
    EXPECT_EQ(grid->_blackSpotsDatas.size(), 11u);
    std::vector<int32_t> across, down;
    for (const auto& w : grid->_wordsDatas) {
        (w._direction == E_WordDirection::Horizontal ? across : down).push_back(w._id);
    }
    // Sorted before comparing, so the order of the words in the file does not matter.
    std::sort(across.begin(), across.end());
    std::sort(down.begin(), down.end());
    // iota fills in 16 across ids, 1 to 16, and 13 down ids, 20 to 32; ids 17 to 19 stay unused.
    std::vector<int32_t> wantAcross(16), wantDown(13);
    std::iota(wantAcross.begin(), wantAcross.end(), 1);
    std::iota(wantDown.begin(), wantDown.end(), 20);
    EXPECT_EQ(across, wantAcross);
    EXPECT_EQ(down, wantDown);
}

TEST(Content, EveryPhrasingReachesItsOwnCommand) {
    const auto records = LoadCatalogue();
    std::set<E_VoiceCommand> bound;
    for (const auto& r : records) {
        bound.insert(r->Command());
        // Pairs each language with its phrasings and a spoken number. A phrasing p of a parameter
        // command is said as "p trois" in French and "p three" in English, while a plain command
        // is said as it stands.
        for (auto [language, phrasings, number] :
             {std::tuple{ELang::French, &r->_homophonesFR, "trois"}, std::tuple{ELang::English, &r->_homophonesEN, "three"}}) {
            for (const auto& p : *phrasings) {
                const std::string said = r->Type() == E_VoiceCommandType::AcceptedParameters ? p + " " + number : p;
                // Goes through the whole catalogue and not just this record, so a phrasing taken
                // by another command fails. Comparing names makes the message readable.
                EXPECT_EQ(ToString(Match(records, said, language)), ToString(r->Command())) << "\"" << said << "\"";
            }
        }
    }
    // The opposite check: every command except None must occur in the catalogue, so a new enum
    // entry without a record fails here.
    for (const auto& [command, name] : EnumInfo<E_VoiceCommand>::entries) {
        if (command != E_VoiceCommand::None) {
            EXPECT_TRUE(bound.count(command)) << name << " has no phrasing";
        }
    }
}

TEST(Content, EverydayUtterancesMatch) {
    const auto records = LoadCatalogue();
    // Mixes capitals, digits, number words and lead-ins such as "go to the". The last two must
    // find nothing: an English phrase heard as French, and "ligne" without its number.
    const struct {
        const char* said;
        ELang language;
        E_VoiceCommand want;
    } cases[] = {
        {"Mot suivant", ELang::French, E_VoiceCommand::Game_NextWord},
        {"ligne 12", ELang::French, E_VoiceCommand::Game_SelectLine},
        {"aller à la colonne quatre", ELang::French, E_VoiceCommand::Game_SelectColumn},
        {"grille suivante", ELang::French, E_VoiceCommand::NextGrid},
        {"taille neuf", ELang::French, E_VoiceCommand::Taille},
        {"go to the next word", ELang::English, E_VoiceCommand::Game_NextWord},
        {"row 7", ELang::English, E_VoiceCommand::Game_SelectLine},
        {"grid size eleven", ELang::English, E_VoiceCommand::Taille},
        {"next grid", ELang::English, E_VoiceCommand::NextGrid},
        {"next word", ELang::French, E_VoiceCommand::None},
        {"ligne", ELang::French, E_VoiceCommand::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(Match(records, c.said, c.language)), ToString(c.want)) << "\"" << c.said << "\"";
    }
}

// Each spoken prompt's "say: ..." phrases, in the order said: what follows "say:",
// "or:", "and:" (French "dites :", "ou :", "et :") up to the next comma or full stop.
std::vector<std::string> PhrasesToSay(const std::string& text) {
    // The lead-in must stand at the start or after a non-word character, so the "or" in "for:"
    // does not count. The optional space before the colon suits French spelling. "say: next grid,
    // or: play." gives "next grid" and "play"; without the comma, "say: next or: play" would give
    // just "next or", because the capture runs on to the colon.
    static const std::regex said(R"((?:^|[^\w])(?:[Ss]ay|or|and|[Dd]ites|ou|et) ?: ([^,.:]+))");
    std::vector<std::string> phrases;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), said); it != std::sregex_iterator(); ++it) {
        std::string phrase = (*it)[1];
        // The phrase is later compared letter for letter with the catalogue, so hyphens become
        // spaces first.
        std::replace(phrase.begin(), phrase.end(), '-', ' ');  // said alike
        phrases.push_back(phrase);
    }
    return phrases;
}

// A blind player does what the game says: every phrase a prompt tells them to say is a
// phrasing of a command the screen that speaks it handles. The grid list said "next",
// which is the game screen's next word; the French main menu said "nouvelle".
TEST(Content, EveryPhraseAPromptAsksForIsACommandOfItsScreen) {
    using C = E_VoiceCommand;
    // Pairs each prompt with the commands its screen takes; a phrase may belong to any one of
    // them. The table is kept by hand, so a new prompt is checked only once it is added here.
    const std::vector<std::pair<std::string, std::vector<C>>> prompts = {
        {"VOC_CROISE_NEW", {C::New}},
        {"VOC_CROISE_CONTINUE", {C::Continue}},
        {"VOC_CROISE_FINISH", {C::Finish}},
        {"VOC_CROISE_OPTION", {C::Option}},
        {"VOC_CROISE_INSTRUCTION", {C::Instructions}},
        {"VOC_PASSER", {C::Passer, C::Passer2}},
        {"VOC_SIZE", {C::Taille}},
        {"VOC_CHOICE3", {C::NextGrid, C::PreviousGrid, C::Jouer}},
        {"VOC_RESUME_GAME_COMMANDS_DESC_1", {C::Continue}},
        {"VOC_RESUME_GAME_COMMANDS_DESC_2", {C::ResumeGame_Restart}},
        {"VOC_RESUME_GAME_COMMANDS_DESC_3", {C::Back}},
        {"VOC_SCORE_POPUP_COMMANDS_DESC_1", {C::ScorePopup_Continue}},
        {"VOC_GAME_GRID_COMMANDS_DESC_4", {C::Game_SelectLine}},
        {"VOC_GAME_GRID_COMMANDS_DESC_5", {C::Game_SelectColumn}},
        {"VOC_GAME_GRID_COMMANDS_DESC_6", {C::Game_NextWord}},
        {"VOC_GAME_GRID_COMMANDS_DESC_7", {C::Game_PreviousWord}},
        {"VOC_GAME_GRID_COMMANDS_DESC_8", {C::Game_Definition}},
        {"VOC_GAME_GRID_COMMANDS_DESC_9", {C::Game_Hint}},
        {"VOC_GAME_GRID_COMMANDS_DESC_10", {C::Game_RevealWord}},
        {"VOC_GAME_GRID_COMMANDS_DESC_13", {C::Command_Back}},
        {"VOC_GAME_GRID_COMMANDS_DESC_14", {C::Command_Option}},
        {"VOC_GAME_GRID_COMMANDS_DESC_15", {C::Command_Instructions}},
        {"VOC_GAME_GRID_COMMANDS_DESC_16", {C::Command_Quit}},
        {"VOC_TUTO_FIRST", {C::Continue, C::Instructions}},
        {"VOC_TUTO_WAIT", {C::Continue}},
    };
    std::map<std::string, std::pair<std::string, std::string>> texts;  // key: French, English
    std::ifstream in(ContentDir() / "localization.txt");
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find('|');
        // Lines read key|French|English, so "K|a|b" has its bars at 1 and 3 and yields "K", "a"
        // and "b". Without any bar, first is npos and first + 1 wraps to 0; this search then finds
        // nothing either, and the line is skipped.
        const auto second = line.find('|', first + 1);
        if (first != std::string::npos && second != std::string::npos)
            texts[line.substr(0, first)] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    }
    const auto records = LoadCatalogue();
    for (const auto& [key, commands] : prompts) {
        // Must come before texts[key] below, which would quietly insert empty texts for an unknown
        // key.
        ASSERT_TRUE(texts.count(key)) << key;
        for (const auto& [language, text] :
             {std::pair{ELang::French, texts[key].first}, std::pair{ELang::English, texts[key].second}}) {
            const std::vector<std::string> phrases = PhrasesToSay(text);
            // Without this, a prompt reworded so that no lead-in is recognised would pass, since
            // the loop below would have nothing to check.
            EXPECT_FALSE(phrases.empty()) << key << ": no phrase found in \"" << text << "\"";
            for (const std::string& phrase : phrases) {
                // Looks for the whole phrase among the listed phrasings and does not use
                // TestVoiceInput, so the phrase of a parameter command is compared without a
                // number.
                const bool handled = std::any_of(commands.begin(), commands.end(), [&](C command) {
                    return std::any_of(records.begin(), records.end(), [&](const auto& r) {
                        const auto& phrasings = language == ELang::French ? r->_homophonesFR : r->_homophonesEN;
                        return r->Command() == command &&
                               std::find(phrasings.begin(), phrasings.end(), phrase) != phrasings.end();
                    });
                });
                EXPECT_TRUE(handled) << key << " asks for \"" << phrase << "\", which its screen does not take";
            }
        }
    }
}

TEST(Content, OnlineTextsHaveBothLanguages) {
    const auto node = LoadJson(ContentDir() / "localized_texts.json");
    // A missing or broken file gives a discarded value, which is no array, so the test stops here.
    ASSERT_TRUE(node.is_array());
    std::set<std::string> keys;
    for (const auto& item : node) {
        const auto text = LocalizedTextData::CreateLocalizedTextDataFromJSON(item);
        ASSERT_TRUE(text);
        EXPECT_TRUE(keys.insert(text->TextKey()).second) << text->TextKey();
        EXPECT_FALSE(text->FrText().empty()) << text->TextKey();
        EXPECT_FALSE(text->EnText().empty()) << text->TextKey();
    }
    // An empty array would pass the loop above unnoticed.
    EXPECT_FALSE(keys.empty());
}

}  // namespace
}  // namespace echogrid
