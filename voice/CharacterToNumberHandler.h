#pragma once
// Spoken numbers: the last word of a command ("ligne douze", "column 3") to an integer,
// and the reverse. Static; the only state is the word table built on first use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"

namespace echogrid {

class CharacterToNumberHandler {
public:
    class StringsAndInt {
    public:
        StringsAndInt(std::vector<std::string> homophonesFR, std::vector<std::string> homophonesEN, int32_t matchingNb);

        const std::vector<std::string>& HomophonesFR() const { return _homophonesFR; }
        const std::vector<std::string>& HomophonesEN() const { return _homophonesEN; }
        int32_t MatchingNb() const { return _matchingNb; }

        // MatchingNb when the lower-cased word is one of this entry's words in the
        // language (French then English for None), else -1. No trimming, no folding.
        int32_t TestHomophone(std::string_view charactersStr, ELang currentLanguage) const;

    private:
        std::vector<std::string> _homophonesFR;
        std::vector<std::string> _homophonesEN;
        int32_t _matchingNb;
    };

    // Builds the word table anew (one to fifteen).
    static void Init();
    // Digits (any 32-bit value, sign and surrounding white space allowed) or a number
    // word of the language; -1 when it is neither.
    static int32_t ConvertCharacterToNumber(std::string_view charactersStr, ELang currentLanguage);
    static int32_t FindNbFromHomophones(std::string_view numberStr, ELang currentLanguage);
    // The table's word (French or English), else French words in full or decimal digits.
    static std::string ConvertNumberToWord(int32_t numberToConvert, ELang currentLanguage);
    // French words, each piece followed by one space ("deux cent un "); "zero" for 0.
    // Negative numbers are said with "moins "; a value of a thousand milliards or more
    // comes back as digits, and one that is not finite as "", each with a warning.
    static std::string convertFRNumberToWord(double chiffre);

    static const std::vector<StringsAndInt>& HomophonesAndNbs();
    static bool IsTableBuilt();

private:
    static void EnsureTable();
};

}  // namespace echogrid
