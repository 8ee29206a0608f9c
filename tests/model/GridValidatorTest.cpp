/*
 * Checks which grids the validator accepts and what it says about the others. The tests start from
 * the small valid fixture, damage a copy and compare the list of problems, which is empty for a
 * valid grid. Single faults must give a single problem, while a grid with several must list them
 * all in a fixed order. The last test covers the combined entry point, where JSON that cannot be
 * read gives the reader's reason and JSON that can be read goes on to validation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "model/GridValidator.h"
#include "tests/model/GridFixtures.h"

namespace echogrid {
namespace {

using testing::MakeSmallGrid;
using testing::MakeWord;

// Each problem starts with a line break, so the list shows up indented below the assertion's own
// message; an empty list adds nothing.
std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    return all;
}

TEST(GridValidator, AcceptsTheFixture) {
    // The other tests rely on this: a fixture with a problem of its own would upset their counts.
    EXPECT_EQ(ValidateGrid(MakeSmallGrid()), std::vector<std::string>{});
}

TEST(GridValidator, EachFaultGivesItsProblem) {
    struct Case {
        const char* name;
        // Changes one thing in a fresh copy of the fixture, so cases cannot affect each other.
        std::function<void(GridData&)> breakIt;
        const char* problem;
    };
    // Each change is chosen to trip one rule alone. Width 5 breaks squareness but keeps the words
    // inside, and 16 is set on both sides so that only the size is wrong. The extra one-letter
    // words go to (1, 3), a cell where they raise no second problem. In "far away" the
    // three-letter word ends at column 2147483647 + 2 = 2147483649, which needs more than 32 bits
    // to compute and print.
    const Case cases[] = {
        {"not square", [](GridData& g) { g._width = 5; }, "the grid is not square: width (\"column_nb\") 5, height (\"line_nb\") 4"},
        {"too big", [](GridData& g) { g._width = g._height = 16; }, "the grid width 16 is outside 2 to 15"},
        {"language", [](GridData& g) { g._languageType = ELang::None; }, "the grid language 0 is neither French (1) nor English (2)"},
        {"black square outside", [](GridData& g) { g._blackSpotsDatas.push_back({9, 1}); },
         "black square #3 at (9, 1) is outside the grid of 4 columns and 4 lines"},
        {"letter on black", [](GridData& g) { g._blackSpotsDatas.push_back({1, 0}); },
         "word #1 (id 2, \"EAU\"): the letter \"A\" at (1, 0) lies on a black square"},
        {"duplicate id", [](GridData& g) { g._wordsDatas[2]._id = 1; }, "the word id 1 is used by 2 words (#0, #2)"},
        {"unknown direction", [](GridData& g) { g._wordsDatas[0]._direction = static_cast<E_WordDirection>(5); },
         "word #0 (id 1, \"ETE\"): the direction 5 is neither vertical (0) nor horizontal (1)"},
        {"no direction", [](GridData& g) { g._wordsDatas[0]._direction = E_WordDirection::None; },
         "the direction -1 is neither"},
        {"empty word", [](GridData& g) { g._wordsDatas[2] = MakeWord(3, "", 0, 2, E_WordDirection::Vertical); },
         "word #2 (id 3, \"\"): the answer has no letter"},
        {"runs out", [](GridData& g) { g._wordsDatas[2]._startingCoordinates = {2, 3}; },
         "word #2 (id 3, \"ELU\"): vertical from (2, 3) to (4, 3), it runs outside the grid of 4 columns and 4 lines"},
        {"starts before", [](GridData& g) { g._wordsDatas[2]._startingCoordinates = {0, -1}; }, "runs outside the grid"},
        {"far away", [](GridData& g) { g._wordsDatas[0]._startingCoordinates = {INT32_MAX, INT32_MAX}; },
         "horizontal from (2147483647, 2147483647) to (2147483647, 2147483649)"},
        {"crossing disagrees", [](GridData& g) { g._wordsDatas[2] = MakeWord(3, "olu", 0, 2, E_WordDirection::Vertical); },
         "word #2 (id 3, \"OLU\") puts \"O\" at (0, 2) where word #0 (id 1, \"ETE\") puts \"E\""},
        {"same direction overlap", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "t", 0, 1, E_WordDirection::Horizontal)); },
         "word #3 (id 9, \"T\") and word #0 (id 1, \"ETE\") both run horizontally through (0, 1)"},
        {"decomposed answer", [](GridData& g) { g._wordsDatas[0] = MakeWord(1, "e\xCC\x81te\xCC\x81", 0, 0, E_WordDirection::Horizontal); },
         "the answer \"e\xCC\x81te\xCC\x81\" has 5 characters but its grid format has 3"},
        {"invalid UTF-8", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "\xC3", 1, 3, E_WordDirection::Vertical)); },
         "word #3 (id 9, \"\xC3\"): the answer is not valid UTF-8"},
        // Finished with every star at once.
        {"no word", [](GridData& g) { g._wordsDatas.clear(); }, "the grid has no word"},
        // Nobody can say or type these, and a hint would speak nothing for the cell.
        {"NUL", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, std::string(1, '\0'), 1, 3, E_WordDirection::Vertical)); },
         "word #3 (id 9, \""},
        {"tab", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "\t", 1, 3, E_WordDirection::Vertical)); },
         "word #3 (id 9, \"\t\"): character 1 of the answer is a control or formatting character"},
        {"zero-width space", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "\u200B", 1, 3, E_WordDirection::Vertical)); },
         "a control or formatting character"},
        {"right-to-left override", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "\u202E", 1, 3, E_WordDirection::Vertical)); },
         "a control or formatting character"},
        {"tag letter", [](GridData& g) { g._wordsDatas.push_back(MakeWord(9, "\U000E0041", 1, 3, E_WordDirection::Vertical)); },
         "a control or formatting character"},
    };
    for (const Case& c : cases) {
        GridData grid = MakeSmallGrid();
        c.breakIt(grid);
        const std::vector<std::string> problems = ValidateGrid(grid);
        // One fault must not set off follow-up problems: a word that runs outside, for example, is
        // not reported again for its letters. Being an assertion, this also guards the access to
        // the first element below.
        ASSERT_EQ(problems.size(), 1u) << c.name << Joined(problems);
        // The expected text is a C string and ends at a NUL, so the NUL case stops right before
        // the quoted character.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << Joined(problems);
    }
}

TEST(GridValidator, AnswersWithSpacesApostrophesHyphensAndLigaturesAreKept) {
    for (const char* answer : {"l'\u0153uf", "a-b", "a b", "\u00C9t\u00E9"}) {
        GridData grid = MakeSmallGrid();
        grid._width = grid._height = 8;
        grid._wordsDatas.push_back(MakeWord(9, answer, 7, 0, E_WordDirection::Horizontal));
        EXPECT_EQ(ValidateGrid(grid), std::vector<std::string>{}) << answer;
    }
}

TEST(GridValidator, ListsEveryProblemOfAGrid) {
    GridData grid = MakeSmallGrid();
    grid._languageType = static_cast<ELang>(7);
    grid._blackSpotsDatas.push_back({-1, 0});
    grid._wordsDatas[1]._id = 3;                                                 // duplicates word 3
    grid._wordsDatas[2] = MakeWord(3, "alu", 0, 2, E_WordDirection::Vertical);  // A against E at (0, 2)
    // This word has two faults at once, and both are expected: having no letter does not stop the
    // check of its direction.
    grid._wordsDatas.push_back(MakeWord(4, "", 2, 2, E_WordDirection::None));
    const std::vector<std::string> problems = ValidateGrid(grid);
    // The order matters, as problems are matched by index: the grid's own settings first, then
    // black squares, then shared ids, then the words in turn.
    const char* expected[] = {"the grid language 7", "black square #3 at (-1, 0)", "the word id 3 is used by 2 words",
                              "puts \"A\" at (0, 2)", "word #3 (id 4, \"\"): the answer has no letter",
                              "word #3 (id 4, \"\"): the direction -1"};
    // Stops the test on a different count, so the loop cannot read past the end of the expected
    // list.
    ASSERT_EQ(problems.size(), std::size(expected)) << Joined(problems);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_NE(problems[i].find(expected[i]), std::string::npos) << Joined(problems);
    }
}

TEST(GridValidator, HugeSizesAreReportedWithoutBuildingATable) {
    GridData grid = MakeSmallGrid();
    // A table with a cell for each position would need about 4.6 quintillion entries, so the size
    // must be refused before anything is allocated from it. The fixture's words and black squares
    // still lie inside such a grid, which leaves one problem.
    grid._width = grid._height = INT32_MAX;
    const std::vector<std::string> problems = ValidateGrid(grid);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find("2147483647 is outside 2 to 15"), std::string::npos);

    grid._width = grid._height = -4;
    // The size problem and the fixture's three black squares already make 4; the lower bound
    // leaves open how many the words add.
    EXPECT_GE(ValidateGrid(grid).size(), 4u);  // size, plus every black square and word outside
}

TEST(GridValidator, ReadValidGridReportsReadingOrValidation) {
    std::vector<std::string> problems;
    EXPECT_TRUE(ReadValidGrid(nlohmann::json::parse(testing::kSmallGridJson), problems));
    EXPECT_TRUE(problems.empty());

    EXPECT_FALSE(ReadValidGrid(nlohmann::json::parse(R"({"id": "x"})"), problems));
    // A failed read ends there: the absent language and words would be problems too, but they are
    // not listed.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"id\" must be an integer"), std::string::npos);

    // Size 3 by 3 is within range, and the absent language reads as 0, so the language and the
    // empty word list are what remains to report.
    EXPECT_FALSE(ReadValidGrid(nlohmann::json::parse(R"({"column_nb": 3, "line_nb": 3})"), problems));
    // The vector still held the reading problem before this call, so finding exactly these two
    // shows that its old content is replaced, not added to.
    EXPECT_EQ(problems, (std::vector<std::string>{"the grid language 0 is neither French (1) nor English (2)",
                                                  "the grid has no word"}));
}

}  // namespace
}  // namespace echogrid
