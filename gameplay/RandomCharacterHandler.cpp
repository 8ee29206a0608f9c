/*
 * Draws random letters with uneven odds: Init fills the pool with A to U as High and V to Z as
 * Low, and PickRandomCharacter first draws which chance levels are allowed, then one letter among
 * those that match. Init has to run first, since an empty pool gives an empty string.
 */
#include "gameplay/RandomCharacterHandler.h"

#include <algorithm>

#include "engine/Random.h"

namespace echogrid {

void RandomCharacterHandler::Init() {
    availableRandomCharacters.clear();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        availableRandomCharacters.emplace_back(std::string(1, letter),
                                               letter <= 'U' ? E_PickChances::High : E_PickChances::Low);
    }
}

std::string RandomCharacterHandler::PickRandomCharacter() const {
    const int32_t randomNb = engine::Random::Range(1, 101);
    const std::vector<std::string> candidates = GetCharactersFromPickChances(ConvertRandomNbToPickChances(randomNb));
    if (candidates.empty()) return {};
    // The size is passed as the upper bound, so Range must exclude it for the index to stay valid.
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
}

// The levels widen as the number falls: 70 allows High, 40 adds Medium and 10 adds Low, so V to Z
// can come up only for numbers up to 20.
std::vector<E_PickChances> RandomCharacterHandler::ConvertRandomNbToPickChances(int32_t randomNb) {
    if (randomNb <= 20) return {E_PickChances::Low, E_PickChances::Medium, E_PickChances::High};
    if (randomNb <= 55) return {E_PickChances::Medium, E_PickChances::High};
    return {E_PickChances::High};
}

std::vector<std::string> RandomCharacterHandler::GetCharactersFromPickChances(
    const std::vector<E_PickChances>& pickChances) const {
    std::vector<std::string> found;
    for (const RandomCharacterData& data : availableRandomCharacters) {
        if (GetAllIncludedPickChances(pickChances, data.pickChances)) found.push_back(data.character);
    }
    return found;
}

bool RandomCharacterHandler::GetAllIncludedPickChances(const std::vector<E_PickChances>& chancesToMatch,
                                                       E_PickChances chanceToTest) {
    return std::find(chancesToMatch.begin(), chancesToMatch.end(), chanceToTest) != chancesToMatch.end();
}

}  // namespace echogrid
