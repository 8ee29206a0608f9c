// Any bytes through the grid reader and the validator; a grid that passes must
// survive both JSON round trips unchanged and every index play makes into it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/GridFormat.h"
#include "model/GridJson.h"
#include "model/GridValidator.h"
#include "model/SavedJson.h"

using namespace echogrid;

namespace {

// Aborts in every build, whereas an assert would vanish under NDEBUG; libFuzzer reports the abort
// as a crash and keeps the input.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Takes the grid by value because sorting reorders its words; the caller's grid keeps its order.
void ExercisePlayIndices(GridData grid) {
    grid.SortWordsFromLineToColumn();
    const GridSavedData save = grid.CreateEmptySave();
    // Both factors are converted before multiplying, so the product is computed in size_t.
    Check(save._cellsSavedData.size() == static_cast<std::size_t>(grid._width) * static_cast<std::size_t>(grid._height));
    for (GridWordData& word : grid._wordsDatas) {
        for (int32_t i = 0; i < word.Length(); ++i) {
            // Only one coordinate moves with i: x for a Vertical word, y for a Horizontal one. A
            // Vertical word of length 3 starting at (2,1) visits (2,1), (3,1) and (4,1), and each
            // must lie inside the grid.
            const int32_t x = word._startingCoordinates.x + (word._direction == E_WordDirection::Vertical ? i : 0);
            const int32_t y = word._startingCoordinates.y + (word._direction == E_WordDirection::Horizontal ? i : 0);
            Check(x >= 0 && x < grid._width && y >= 0 && y < grid._height);
            // The cell is linked to the word only through the reference for its direction, so it
            // has to work out the character index from its own coordinates. That index must agree
            // with i.
            GridCellData cell({x, y}, E_CellType::Character);
            (word._direction == E_WordDirection::Horizontal ? cell.horizontalWordDataRef : cell.verticalWordDataRef) = &word;
            Check(cell.RetrieveCharacterData() == word.GetCharacterAt(i));
            Check(!cell.RetrieveCharacterData().empty());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string converted = ConvertWordToGridFormat(text);
    const std::string answer = ConvertWordToAnswerForm(text);
    const std::string composed = ToComposedForm(text);
    if (IsValidUtf8(text)) {
        Check(IsValidUtf8(converted));
        // Converting must be idempotent, since text already in grid format can pass through the
        // converter again.
        Check(ConvertWordToGridFormat(converted) == converted);
        // The answer form never changes how many cells a word has.
        Check(IsValidUtf8(answer) && CharacterCount(answer) == CharacterCount(converted));
        Check(ConvertWordToAnswerForm(converted) == answer);
        Check(IsValidUtf8(composed) && ToComposedForm(composed) == composed);
        // Composing accents first must not alter the result, so both spellings of an accented
        // letter end up as the same grid text.
        Check(ConvertWordToGridFormat(composed) == converted);
    } else {
        // Ill-formed UTF-8 has to come back byte for byte from all three converters.
        Check(converted == text && answer == text && composed == text);
    }

    std::string why;
    const std::optional<GridData> grid = ReadGridFromText(text, &why);
    if (!grid) {
        Check(!why.empty());
        return 0;
    }
    const std::vector<std::string> problems = ValidateGrid(*grid);
    // A grid can be readable and still break the validator's rules; the round trips below are
    // demanded only of grids without problems.
    if (!problems.empty()) return 0;

    // Goes through dumped text rather than the JSON object, so writing and parsing the characters
    // is covered too.
    const std::optional<GridData> again = ReadGridFromText(WriteGridJSON(*grid).dump());
    Check(again.has_value());
    // Homophones are written in grid format and converting twice changes nothing.
    Check(*again == *grid);

    GridData fromSave;
    Check(FromSaveJSON(nlohmann::ordered_json::parse(ToSaveJSON(*grid).dump()), fromSave));
    Check(fromSave == *grid);

    ExercisePlayIndices(*grid);
    return 0;
}
