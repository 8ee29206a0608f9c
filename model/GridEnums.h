/*
 * Gives each kind of code a fixed int32_t enumeration and an EnumInfo specialisation that pairs
 * its enumerators with their names. The tables are compile-time arrays that specialise the
 * template from model/Enums.h, so that header has to come first. Enumerators and rows are kept in
 * step by hand: a new enumerator needs a new row and a larger array size. None, where an
 * enumeration has it, is -1.
 */
#pragma once
// Enumerations of grids, words, cells and saved progress. The values are the
// codes stored in the save file and sent by the back office.
#include "model/Enums.h"

namespace echogrid {

enum class E_CellType : int32_t { Character = 0, BlackSquare = 1 };
// Locked is the state for which GridCellData::LoadSavedState fills in the letter.
enum class E_CellState : int32_t { Interactive = 0, Locked = 1 };
enum class E_CellHighlightState : int32_t { Default = 0, Highlighted = 1 };
// Zero is Vertical, so a zeroed code reads as a vertical word and not as a missing direction.
// SortWordsFromLineToColumn drops words that hold None.
enum class E_WordDirection : int32_t { None = -1, Vertical = 0, Horizontal = 1 };
// Words start at NotFound and return to it on Reset; None also serves the word lookups as the
// filter value that lets every state through.
enum class E_WordState : int32_t { None = -1, NotFound = 0, Found = 1 };
// No enumerator is 0, yet a default-constructed GridWordData holds 0 here, and likewise for gender
// and grammatical number. That value differs from None and has no row in the name table.
enum class E_WordType : int32_t {
    None = -1,
    Noun = 1,
    Verb = 2,
    Determinant = 3,
    Adjective = 4,
    Pronoun = 5,
    Adverb = 6,
    CoordinatingConjunction = 7,
    SubordinatingConjunction = 8,
    Preposition = 9,
    DefiniteArticle = 10,
    IndefiniteArticle = 11,
    PossessiveAdjective = 12,
    DemonstrativeAdjective = 13,
};
enum class E_WordGender : int32_t { None = -1, Female = 1, Male = 2, Neutral = 3 };
// Codes jump from -1 to 10, so they cannot serve as array indexes; rows have to be found by value.
enum class E_WordGrammaticalNumber : int32_t { None = -1, Singular = 10, Plural = 11 };
// CreateEmptySave starts a grid at NeverPlayed.
enum class E_GridSavedState : int32_t { None = -1, NeverPlayed = 0, OnGoing = 1, Finished = 2 };

template <>
struct EnumInfo<E_CellType> {
    // The outer braces open std::array and the inner ones the C array inside it; both are needed
    // because each row is itself a brace list.
    static constexpr std::array<std::pair<E_CellType, std::string_view>, 2> entries{{
        {E_CellType::Character, "Character"}, {E_CellType::BlackSquare, "BlackSquare"}}};
};
template <>
struct EnumInfo<E_CellState> {
    static constexpr std::array<std::pair<E_CellState, std::string_view>, 2> entries{{
        {E_CellState::Interactive, "Interactive"}, {E_CellState::Locked, "Locked"}}};
};
template <>
struct EnumInfo<E_CellHighlightState> {
    static constexpr std::array<std::pair<E_CellHighlightState, std::string_view>, 2> entries{{
        {E_CellHighlightState::Default, "Default"},
        {E_CellHighlightState::Highlighted, "Highlighted"}}};
};
template <>
struct EnumInfo<E_WordDirection> {
    static constexpr std::array<std::pair<E_WordDirection, std::string_view>, 3> entries{{
        {E_WordDirection::None, "None"}, {E_WordDirection::Vertical, "Vertical"},
        {E_WordDirection::Horizontal, "Horizontal"}}};
};
template <>
struct EnumInfo<E_WordState> {
    // A size too small for the rows fails to compile, but one too large adds a row with code 0 and
    // an empty name, which here would be a second NotFound.
    static constexpr std::array<std::pair<E_WordState, std::string_view>, 3> entries{{
        {E_WordState::None, "None"}, {E_WordState::NotFound, "NotFound"},
        {E_WordState::Found, "Found"}}};
};
template <>
struct EnumInfo<E_WordType> {
    // Fourteen rows: None plus the codes 1 to 13.
    static constexpr std::array<std::pair<E_WordType, std::string_view>, 14> entries{{
        {E_WordType::None, "None"},
        {E_WordType::Noun, "Noun"},
        {E_WordType::Verb, "Verb"},
        {E_WordType::Determinant, "Determinant"},
        {E_WordType::Adjective, "Adjective"},
        {E_WordType::Pronoun, "Pronoun"},
        {E_WordType::Adverb, "Adverb"},
        {E_WordType::CoordinatingConjunction, "CoordinatingConjunction"},
        {E_WordType::SubordinatingConjunction, "SubordinatingConjunction"},
        {E_WordType::Preposition, "Preposition"},
        {E_WordType::DefiniteArticle, "DefiniteArticle"},
        {E_WordType::IndefiniteArticle, "IndefiniteArticle"},
        {E_WordType::PossessiveAdjective, "PossessiveAdjective"},
        {E_WordType::DemonstrativeAdjective, "DemonstrativeAdjective"},
    }};
};
template <>
struct EnumInfo<E_WordGender> {
    static constexpr std::array<std::pair<E_WordGender, std::string_view>, 4> entries{{
        {E_WordGender::None, "None"}, {E_WordGender::Female, "Female"},
        {E_WordGender::Male, "Male"}, {E_WordGender::Neutral, "Neutral"}}};
};
template <>
struct EnumInfo<E_WordGrammaticalNumber> {
    static constexpr std::array<std::pair<E_WordGrammaticalNumber, std::string_view>, 3> entries{{
        {E_WordGrammaticalNumber::None, "None"},
        {E_WordGrammaticalNumber::Singular, "Singular"},
        {E_WordGrammaticalNumber::Plural, "Plural"}}};
};
template <>
struct EnumInfo<E_GridSavedState> {
    static constexpr std::array<std::pair<E_GridSavedState, std::string_view>, 4> entries{{
        {E_GridSavedState::None, "None"}, {E_GridSavedState::NeverPlayed, "NeverPlayed"},
        {E_GridSavedState::OnGoing, "OnGoing"}, {E_GridSavedState::Finished, "Finished"}}};
};

}  // namespace echogrid
