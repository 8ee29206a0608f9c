/*
 * Checks the content of a grid once its structure has been read, and collects the problems as text
 * instead of stopping at the first. ReadValidGrid reads the JSON and passes the grid to
 * ValidateGrid, which runs one Checker over it; an empty list means the grid is accepted. The
 * Checker shares two tables between its steps, one marking black squares and one recording which
 * words claim each cell. The size check allocates them, the black squares are marked next, and the
 * words are then laid over both, one letter at a time.
 */
#include "model/GridValidator.h"

#include <utf8proc.h>

#include <map>
#include <nlohmann/json.hpp>

#include "model/GridFormat.h"

namespace echogrid {
namespace {

// Takes 64-bit values because the computed end of a word may lie beyond the int32_t range.
std::string At(int64_t x, int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Gives the list index as well as the id, since ids may be repeated in a grid under check.
std::string Describe(const std::vector<GridWordData>& words, std::size_t index) {
    const GridWordData& word = words[index];
    return "word #" + std::to_string(index) + " (id " + std::to_string(word._id) + ", \"" + word._upperCaseWord +
           "\")";
}

// A control or formatting character (Unicode Cc, Cf): nobody can say or type it, and a
// hint would speak nothing for its cell. `character` is one valid UTF-8 character.
bool IsInvisible(std::string_view character) {
    // U+200D, the zero width joiner, is one such character (Cf). Undecodable bytes give false;
    // CheckWord reports invalid UTF-8 by itself.
    utf8proc_int32_t c = 0;
    if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
                         static_cast<utf8proc_ssize_t>(character.size()), &c) <= 0)
        return false;
    const utf8proc_category_t category = utf8proc_category(c);
    return category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CF;
}

// Who claimed a cell first, per direction, and the letter it put there.
struct CellClaim {
    std::string letter;
    // An index of -1 means no word yet, here and in the two fields below. The owner may run in
    // either direction.
    long owner = -1;  // word index giving the letter
    long horizontal = -1;
    long vertical = -1;
};

class Checker {
public:
    explicit Checker(const GridData& grid) : grid_(grid) {}

    // Call once per Checker, as the problem list is moved out at the end. CheckSize must come
    // first because it allocates the tables, and CheckBlackSquares must precede CheckWord, which
    // reads its marks.
    std::vector<std::string> Run() {
        CheckSize();
        CheckLanguage();
        CheckBlackSquares();
        CheckIds();
        // With no word to find, a grid would end with every star at its first step.
        if (grid_._wordsDatas.empty()) problems_.push_back("the grid has no word");
        for (std::size_t i = 0; i < grid_._wordsDatas.size(); ++i) CheckWord(i);
        return std::move(problems_);
    }

private:
    bool InGrid(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < grid_._width && y < grid_._height; }
    // Cell-by-cell checks need a table; only a sane size gets one.
    bool HasTable() const {
        // The lower bound is 1, not kMinGridSize: a 1 by 1 grid is reported for its size but still
        // has its cells checked. The upper bound keeps a table to 225 entries.
        return grid_._width >= 1 && grid_._width <= kMaxGridSize && grid_._height >= 1 && grid_._height <= kMaxGridSize;
    }
    // Needs coordinates that passed InGrid. With a height of 5, (2, 3) gives 2 * 5 + 3 = 13; the
    // largest index is width * height - 1.
    std::size_t Index(int64_t x, int64_t y) const { return static_cast<std::size_t>(x * grid_._height + y); }
    std::string GridSize() const {
        return std::to_string(grid_._width) + " columns and " + std::to_string(grid_._height) + " lines";
    }

    void CheckSize() {
        const std::string range = std::to_string(kMinGridSize) + " to " + std::to_string(kMaxGridSize);
        if (grid_._width != grid_._height) {
            problems_.push_back("the grid is not square: width (\"column_nb\") " + std::to_string(grid_._width) +
                                ", height (\"line_nb\") " + std::to_string(grid_._height));
        }
        if (grid_._width < kMinGridSize || grid_._width > kMaxGridSize) {
            problems_.push_back("the grid width " + std::to_string(grid_._width) + " is outside " + range);
        }
        // The height is tested only when it differs from the width, so a 20 by 20 grid gets one
        // range problem and not two.
        if (grid_._height != grid_._width && (grid_._height < kMinGridSize || grid_._height > kMaxGridSize)) {
            problems_.push_back("the grid height " + std::to_string(grid_._height) + " is outside " + range);
        }
        if (HasTable()) {
            black_.assign(static_cast<std::size_t>(grid_._width) * static_cast<std::size_t>(grid_._height), false);
            cells_.assign(black_.size(), CellClaim{});
        }
    }

    void CheckLanguage() {
        if (grid_._languageType != ELang::French && grid_._languageType != ELang::English) {
            problems_.push_back("the grid language " + std::to_string(ToInt(grid_._languageType)) +
                                " is neither French (1) nor English (2)");
        }
    }

    void CheckBlackSquares() {
        for (std::size_t i = 0; i < grid_._blackSpotsDatas.size(); ++i) {
            const GridCoordinates& spot = grid_._blackSpotsDatas[i];
            // Bounds are checked even without a table. A square listed twice just sets the same
            // mark again and is not reported.
            if (!InGrid(spot.x, spot.y)) {
                problems_.push_back("black square #" + std::to_string(i) + " at " + At(spot.x, spot.y) +
                                    " is outside the grid of " + GridSize());
            } else if (HasTable()) {
                black_[Index(spot.x, spot.y)] = true;
            }
        }
    }

    void CheckIds() {
        // Grouping by id gives one problem per repeated id, in ascending order. Ids 7, 4, 7 give:
        // the word id 7 is used by 2 words (#0, #2).
        std::map<int32_t, std::vector<std::size_t>> byId;
        for (std::size_t i = 0; i < grid_._wordsDatas.size(); ++i) byId[grid_._wordsDatas[i]._id].push_back(i);
        for (const auto& [id, indices] : byId) {
            if (indices.size() < 2) continue;
            std::string list;
            for (std::size_t i : indices) {
                list += list.empty() ? "#" : ", #";
                list += std::to_string(i);
            }
            problems_.push_back("the word id " + std::to_string(id) + " is used by " + std::to_string(indices.size()) +
                                " words (" + list + ")");
        }
    }

    void CheckWord(std::size_t index) {
        const GridWordData& word = grid_._wordsDatas[index];
        const std::string who = Describe(grid_._wordsDatas, index);
        const bool gridFormValid = IsValidUtf8(word._upperCaseWord);
        if (!IsValidUtf8(word._word) || !gridFormValid) {
            problems_.push_back(who + ": the answer is not valid UTF-8");
        }
        // An invalid byte counts as one character, so a malformed answer still has a length and
        // goes through the placement checks.
        const std::vector<std::string> letters = SplitCharacters(word._upperCaseWord);
        const std::size_t length = letters.size();
        if (length == 0) {
            problems_.push_back(who + ": the answer has no letter");
        }
        if (gridFormValid) {
            for (std::size_t i = 0; i < letters.size(); ++i)
                if (IsInvisible(letters[i])) {
                    problems_.push_back(who + ": character " + std::to_string(i + 1) +
                                        " of the answer is a control or formatting character");
                    break;
                }
        }
        // The counts can differ even for composed text: x followed by U+0301 has no single
        // composed character, so it counts 2, while its grid format X counts 1.
        const std::size_t written = CharacterCount(word._word);
        if (written != length) {
            // Play may count either form; both must cover the same cells.
            problems_.push_back(who + ": the answer \"" + word._word + "\" has " + std::to_string(written) +
                                " characters but its grid format has " + std::to_string(length));
        }
        const bool horizontal = word._direction == E_WordDirection::Horizontal;
        // Without a known direction the word's cells cannot be worked out, so the placement checks
        // are skipped.
        if (!horizontal && word._direction != E_WordDirection::Vertical) {
            problems_.push_back(who + ": the direction " + std::to_string(ToInt(word._direction)) +
                                " is neither vertical (0) nor horizontal (1)");
            return;
        }
        if (length == 0) return;

        // 64-bit arithmetic keeps a start near the int32_t limit from overflowing when the length
        // is added.
        const int64_t x0 = word._startingCoordinates.x;
        const int64_t y0 = word._startingCoordinates.y;
        // Four letters give last = 3: from (2, 1), a horizontal word ends at (2, 4) and a vertical
        // one at (5, 1).
        const int64_t last = static_cast<int64_t>(length) - 1;
        const int64_t x1 = horizontal ? x0 : x0 + last;
        const int64_t y1 = horizontal ? y0 + last : y0;
        // Testing both ends is enough, because a straight run between two cells of a rectangle
        // stays inside it.
        if (!InGrid(x0, y0) || !InGrid(x1, y1)) {
            problems_.push_back(who + ": " + std::string(horizontal ? "horizontal" : "vertical") + " from " +
                                At(x0, y0) + " to " + At(x1, y1) + ", it runs outside the grid of " + GridSize());
        }
        if (!HasTable()) return;

        for (std::size_t i = 0; i < letters.size(); ++i) {
            const int64_t x = horizontal ? x0 : x0 + static_cast<int64_t>(i);
            const int64_t y = horizontal ? y0 + static_cast<int64_t>(i) : y0;
            // The overrun is already reported above; the letters that do fall inside are still
            // checked.
            if (!InGrid(x, y)) continue;
            const std::size_t cell = Index(x, y);
            if (black_[cell]) {
                problems_.push_back(who + ": the letter \"" + letters[i] + "\" at " + At(x, y) +
                                    " lies on a black square");
                // The letter claims nothing here, so a crossing word is reported for the black
                // square and not for a clash of letters.
                continue;
            }
            CellClaim& claim = cells_[cell];
            long& sameDirection = horizontal ? claim.horizontal : claim.vertical;
            // The first word in a direction keeps the slot, and later ones are compared with it.
            // Two horizontal words sharing three cells give three problems.
            if (sameDirection >= 0) {
                problems_.push_back(who + " and " + Describe(grid_._wordsDatas, static_cast<std::size_t>(sameDirection)) +
                                    " both run " + (horizontal ? "horizontally" : "vertically") + " through " +
                                    At(x, y));
            } else {
                sameDirection = static_cast<long>(index);
            }
            // Letters are compared whatever the directions, so one cell can yield both an overlap
            // and a letter problem. They come from the grid format, in which É and E agree.
            if (claim.owner < 0) {
                claim.owner = static_cast<long>(index);
                claim.letter = letters[i];
            } else if (claim.letter != letters[i]) {
                problems_.push_back(who + " puts \"" + letters[i] + "\" at " + At(x, y) + " where " +
                                    Describe(grid_._wordsDatas, static_cast<std::size_t>(claim.owner)) + " puts \"" +
                                    claim.letter + "\"");
            }
        }
    }

    // Held by reference: the grid must outlive the Checker and stay unchanged during Run.
    const GridData& grid_;
    std::vector<bool> black_;
    std::vector<CellClaim> cells_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> ValidateGrid(const GridData& grid) { return Checker(grid).Run(); }

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string joined;
    for (const std::string& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
    return joined;
}

// On return, problems is empty exactly when a grid is returned. A structural refusal leaves a
// single reason, while a grid that was read but rejected leaves the whole list from ValidateGrid.
std::optional<GridData> ReadValidGrid(const nlohmann::json& jsonNode, std::vector<std::string>& problems) {
    problems.clear();
    std::string why;
    std::optional<GridData> grid = GridData::CreateGridDataFromJSON(jsonNode, &why);
    if (!grid) {
        problems.push_back(why);
        return std::nullopt;
    }
    problems = ValidateGrid(*grid);
    if (!problems.empty()) return std::nullopt;
    return grid;
}

}  // namespace echogrid
