#pragma once
// Draws the distractor letters of a keyboard: A to U are likely, V to Z rare.
// Every draw goes through engine::Random.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/WordCharacterData.h"

namespace echogrid {

class RandomCharacterHandler {
public:
    std::vector<RandomCharacterData> availableRandomCharacters;

    // Fills the table (A..U High, V..Z Low); calling it again refills it.
    void Init();
    // One letter; the empty text when no letter of the table is accepted by the draw.
    std::string PickRandomCharacter() const;

    // 1..20: Low, Medium, High; 21..55: Medium, High; above: High only.
    static std::vector<E_PickChances> ConvertRandomNbToPickChances(int32_t randomNb);
    // Letters whose pick chances are accepted, in table order.
    std::vector<std::string> GetCharactersFromPickChances(const std::vector<E_PickChances>& pickChances) const;
    static bool GetAllIncludedPickChances(const std::vector<E_PickChances>& chancesToMatch, E_PickChances chanceToTest);
};

}  // namespace echogrid
