#pragma once
// Letters of the word-writing popup: the slots of the selected word, the keys of its
// keyboard, and the table random distractor letters are drawn from.
#include <cstdint>
#include <string>
#include <utility>

#include "model/Enums.h"

namespace echogrid {

// Slots use the first three values, keys the last three.
enum class E_CharacterState : int32_t {
    EmptySlot = 0,
    FilledSlot = 1,
    LockedSlot = 2,
    Available = 3,
    Used = 4,
    Removed = 5,
};
enum class E_CharacterOriginState : int32_t { BelongsToWord = 0, Random = 1 };
enum class E_PickChances : int32_t { None = -1, Low = 0, Medium = 1, High = 2 };
enum class E_WordSearchType : int32_t { PreviousWord = 0, NextWord = 1 };

template <>
struct EnumInfo<E_CharacterState> {
    static constexpr std::array<std::pair<E_CharacterState, std::string_view>, 6> entries{{
        {E_CharacterState::EmptySlot, "EmptySlot"},
        {E_CharacterState::FilledSlot, "FilledSlot"},
        {E_CharacterState::LockedSlot, "LockedSlot"},
        {E_CharacterState::Available, "Available"},
        {E_CharacterState::Used, "Used"},
        {E_CharacterState::Removed, "Removed"},
    }};
};

// A slot, and the base of a key.
struct WordCharacterData {
    E_CharacterState state = E_CharacterState::EmptySlot;
    std::string character;  // one upper-case letter, or empty

    WordCharacterData() = default;
    WordCharacterData(std::string pCharacter, E_CharacterState pState)
        : state(pState), character(std::move(pCharacter)) {}

    E_CharacterState& State() { return state; }
    E_CharacterState State() const { return state; }
    std::string& Character() { return character; }
    const std::string& Character() const { return character; }

    bool operator==(const WordCharacterData&) const = default;
};

// A key: one of the word's letters or a distractor.
struct WordAvailableCharacterData : WordCharacterData {
    E_CharacterOriginState originState = E_CharacterOriginState::BelongsToWord;

    WordAvailableCharacterData() = default;
    WordAvailableCharacterData(std::string pCharacter, E_CharacterState pState, E_CharacterOriginState pOriginState)
        : WordCharacterData(std::move(pCharacter), pState), originState(pOriginState) {}

    E_CharacterOriginState OriginState() const { return originState; }

    bool operator==(const WordAvailableCharacterData&) const = default;
};

struct RandomCharacterData {
    E_PickChances pickChances = E_PickChances::None;
    std::string character;

    RandomCharacterData() = default;
    RandomCharacterData(std::string pCharacter, E_PickChances pPickChances)
        : pickChances(pPickChances), character(std::move(pCharacter)) {}

    E_PickChances PickChances() const { return pickChances; }
    const std::string& Character() const { return character; }
};

}  // namespace echogrid
