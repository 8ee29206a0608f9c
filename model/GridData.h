#pragma once
// A crossword grid, its words and the cells of a grid in play.
//
// Coordinates are (x, y): x the line from the top, y the column from the left,
// both from 0. Horizontal words run along y, vertical words along x.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/Enums.h"
#include "model/GridEnums.h"
#include "model/GridSavedData.h"

namespace echogrid {

// Sizes a playable grid may have (it is square).
inline constexpr int32_t kMinGridSize = 2;
inline constexpr int32_t kMaxGridSize = 15;

struct GridCoordinates {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const GridCoordinates&) const = default;
};

struct GridWordData {
    int32_t _id = 0;
    std::string _word;
    std::string _upperCaseWord;
    std::string _definition;
    E_WordType _type = static_cast<E_WordType>(0);
    E_WordGender _gender = static_cast<E_WordGender>(0);
    E_WordGrammaticalNumber _grammaticalNumber = static_cast<E_WordGrammaticalNumber>(0);
    GridCoordinates _startingCoordinates;
    E_WordDirection _direction = E_WordDirection::Vertical;
    std::vector<std::string> _homophones;
    std::vector<std::string> _additionalInfos;
    E_WordState _state = E_WordState::NotFound;  // play state, never persisted

    // Fields as stored; used when a record is read back from the save.
    GridWordData() = default;
    // Both derive the grid format of the word and of every homophone; state NotFound.
    GridWordData(int32_t id, std::string word, std::string definition, E_WordType type, E_WordGender gender,
                 E_WordGrammaticalNumber grammaticalNumber, GridCoordinates startingCoordinates,
                 E_WordDirection direction, std::vector<std::string> homophones = {},
                 std::vector<std::string> additionalInfos = {});
    GridWordData(int32_t id, std::string word, std::string definition, E_WordType type, E_WordGender gender,
                 E_WordGrammaticalNumber grammaticalNumber, int32_t lineIndex, int32_t columnIndex,
                 E_WordDirection direction, std::vector<std::string> homophones = {},
                 std::vector<std::string> additionalInfos = {});

    // Reads one word object of the grid JSON format; nullopt with the reason on refusal.
    static std::optional<GridWordData> CreateGridWordDataFromJSON(const nlohmann::json& jsonNode,
                                                                  std::string* whyRefused = nullptr);
    static std::optional<GridWordData> CreateGridWordDataFromJSON(const nlohmann::ordered_json& jsonNode,
                                                                  std::string* whyRefused = nullptr);

    static std::string ConvertWordToGridFormat(std::string_view theWord);
    static std::string RemoveDiacritics(std::string_view text);

    int32_t& Id() { return _id; }
    int32_t Id() const { return _id; }
    std::string& Word() { return _word; }
    const std::string& Word() const { return _word; }
    std::string& Definition() { return _definition; }
    const std::string& Definition() const { return _definition; }
    E_WordType& Type() { return _type; }
    E_WordType Type() const { return _type; }
    E_WordGender& Gender() { return _gender; }
    E_WordGender Gender() const { return _gender; }
    E_WordGrammaticalNumber& GrammaticalNumber() { return _grammaticalNumber; }
    E_WordGrammaticalNumber GrammaticalNumber() const { return _grammaticalNumber; }
    GridCoordinates& StartingCoordinates() { return _startingCoordinates; }
    const GridCoordinates& StartingCoordinates() const { return _startingCoordinates; }
    E_WordDirection& Direction() { return _direction; }
    E_WordDirection Direction() const { return _direction; }
    E_WordState& State() { return _state; }
    E_WordState State() const { return _state; }
    const std::string& UpperCaseWord() const { return _upperCaseWord; }
    const std::vector<std::string>& Homophones() const { return _homophones; }
    const std::vector<std::string>& AdditionalInfos() const { return _additionalInfos; }
    // The additional infos joined with ", ".
    std::string AdditionalInfosToStr() const;

    // Number of characters (code points) of _upperCaseWord: the cells the word covers.
    int32_t Length() const;

    GridWordData Clone() const;
    void ConvertHomophonesToGridFormat();
    // Whether the input is the word, or one of its homophones when asked, in answer form.
    bool CheckWordInput(std::string_view wordInput, bool checkHomophones) const;
    // One upper-case character of _upperCaseWord, or "" outside the word.
    std::string GetCharacterAt(int32_t characterIndex) const;
    // Play order within a direction: -1, 0 or 1; words of different directions are equal.
    int CompareTo(const GridWordData& other) const;
    void LoadSavedState(const GridWordSavedData& savedData);
    void Reset();

    // Compares the persisted fields and the state.
    bool operator==(const GridWordData&) const = default;
};

// A cell of a grid in play; refers to its words (owned by the grid), never persisted.
struct GridCellData {
    GridCoordinates coordinates;
    E_CellType type = E_CellType::Character;
    std::string character;
    E_CellState state = E_CellState::Interactive;
    E_CellHighlightState highlightState = E_CellHighlightState::Default;
    GridWordData* horizontalWordDataRef = nullptr;
    GridWordData* verticalWordDataRef = nullptr;

    GridCellData() = default;
    GridCellData(GridCoordinates coordinates_, E_CellType type_);
    GridCellData(GridCoordinates coordinates_, E_CellType type_, GridWordData* horizontalWord,
                 GridWordData* verticalWord);

    GridCoordinates& Coordinates() { return coordinates; }
    const GridCoordinates& Coordinates() const { return coordinates; }
    E_CellType& Type() { return type; }
    E_CellType Type() const { return type; }
    std::string& Character() { return character; }
    const std::string& Character() const { return character; }
    E_CellState& State() { return state; }
    E_CellState State() const { return state; }
    E_CellHighlightState& HighlightState() { return highlightState; }
    E_CellHighlightState HighlightState() const { return highlightState; }
    GridWordData*& HorizontalWordDataRef() { return horizontalWordDataRef; }
    GridWordData* HorizontalWordDataRef() const { return horizontalWordDataRef; }
    GridWordData*& VerticalWordDataRef() { return verticalWordDataRef; }
    GridWordData* VerticalWordDataRef() const { return verticalWordDataRef; }

    void Reset();
    void LoadSavedState(const GridCellSavedData& savedData);
    // The letter of this cell from its horizontal word, else its vertical word, else "".
    std::string RetrieveCharacterData() const;
};

struct GridData {
    int32_t _id = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _difficulty = 0;
    int32_t _maxTimer = 0;
    int32_t _maxRevealedWords = 0;
    std::vector<GridWordData> _wordsDatas;
    std::vector<GridCoordinates> _blackSpotsDatas;
    int32_t _localId = 0;
    ELang _languageType = ELang::None;
    int32_t _versionNb = 0;

    // Reads one grid object of the grid JSON format. Structure only (types, ranges,
    // required "word"); check the content with ValidateGrid before playing it.
    static std::optional<GridData> CreateGridDataFromJSON(const nlohmann::json& jsonNode,
                                                          std::string* whyRefused = nullptr);
    static std::optional<GridData> CreateGridDataFromJSON(const nlohmann::ordered_json& jsonNode,
                                                          std::string* whyRefused = nullptr);

    int32_t& Id() { return _id; }
    int32_t Id() const { return _id; }
    int32_t& Width() { return _width; }
    int32_t Width() const { return _width; }
    int32_t& Height() { return _height; }
    int32_t Height() const { return _height; }
    int32_t& Difficulty() { return _difficulty; }
    int32_t Difficulty() const { return _difficulty; }
    int32_t& MaxTimer() { return _maxTimer; }
    int32_t MaxTimer() const { return _maxTimer; }
    int32_t& MaxRevealedWords() { return _maxRevealedWords; }
    int32_t MaxRevealedWords() const { return _maxRevealedWords; }
    std::vector<GridWordData>& WordsDatas() { return _wordsDatas; }
    const std::vector<GridWordData>& WordsDatas() const { return _wordsDatas; }
    std::vector<GridCoordinates>& BlackSpotsDatas() { return _blackSpotsDatas; }
    const std::vector<GridCoordinates>& BlackSpotsDatas() const { return _blackSpotsDatas; }
    int32_t& LocalId() { return _localId; }
    int32_t LocalId() const { return _localId; }
    ELang& LanguageType() { return _languageType; }
    ELang LanguageType() const { return _languageType; }
    int32_t& VersionNb() { return _versionNb; }
    int32_t VersionNb() const { return _versionNb; }

    // Copies every field (the id only when updateId); words are cloned, so NotFound.
    void UpdateFromAnotherGridData(const GridData& anotherGridData, bool updateId);
    // Horizontal words by line then column, then vertical words by column then line;
    // words without a direction are dropped. Invalidates pointers into _wordsDatas.
    void SortWordsFromLineToColumn();
    // E_WordState::None as the filter keeps every state.
    std::vector<GridWordData*> GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter);
    std::vector<const GridWordData*> GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter) const;
    std::vector<GridWordData*> GetWordsFromColumnIndex(int32_t columnIndex, E_WordState stateFilter);
    std::vector<const GridWordData*> GetWordsFromColumnIndex(int32_t columnIndex, E_WordState stateFilter) const;
    void ResetDynamicDatas();
    GridSavedData CreateEmptySave() const;
    std::string GetInfo() const;

    bool operator==(const GridData&) const = default;
};

// The grid selected for play, shared with the catalogue that holds it.
struct GridDataSO {
    std::shared_ptr<::echogrid::GridData> gridData;

    const std::shared_ptr<::echogrid::GridData>& GridData() const { return gridData; }
    void SetCurrentGridData(std::shared_ptr<::echogrid::GridData> pGridData) { gridData = std::move(pGridData); }
};

}  // namespace echogrid
