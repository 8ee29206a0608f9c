/*
 * Converts between numbers and their French or English words. Text to number tries digits first,
 * then a table of homophones for 1 to 15; number to text tries the same table, then spells French
 * numbers out by groups of three digits and writes other languages as digits. The table is one
 * shared static, built on first use by EnsureTable. Lookups report a missing word as -1.
 */
#include "voice/CharacterToNumberHandler.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "model/VoiceCommandData.h"

namespace echogrid {
namespace {

using engine::Log;

// Null until Init has run, which is how EnsureTable and IsTableBuilt tell an unbuilt table from a
// built one.
std::unique_ptr<std::vector<CharacterToNumberHandler::StringsAndInt>>& Table() {
    static std::unique_ptr<std::vector<CharacterToNumberHandler::StringsAndInt>> table;
    return table;
}

bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits with an optional sign and surrounding white space, within 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsNumberWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsNumberWhiteSpace(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // An empty text, blanks alone or a lone sign is no number.
    if (begin == end) return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is accepted while "2147483648" is
    // not.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Each word carries its own trailing blank so that pieces can simply be appended, and the empty
// entry for 0 adds nothing.
constexpr std::array<const char*, 10> kUnits{"", "un ", "deux ", "trois ", "quatre ", "cinq ", "six ", "sept ", "huit ", "neuf "};
constexpr std::array<const char*, 10> kTeens{"dix ", "onze ", "douze ", "treize ", "quatorze ", "quinze ", "seize ", "dix-sept ", "dix-huit ", "dix-neuf "};
// 70 and 90 repeat the word of the ten before them because the teens complete them: 75 is
// "soixante " plus "quinze ", 97 is "quatre-vingt " plus "dix-sept ". Entry 1 is empty since the
// teens alone say 10 to 19.
constexpr std::array<const char*, 10> kTens{"", "", "vingt ", "trente ", "quarante ", "cinquante ", "soixante ", "soixante ", "quatre-vingt ", "quatre-vingt "};

// One group of three digits (0 to 999).
void AppendHundreds(std::string& out, int64_t group) {
    const auto hundreds = static_cast<std::size_t>(group / 100);
    const auto tens = static_cast<std::size_t>(group / 10 % 10);
    const auto units = static_cast<std::size_t>(group % 10);
    if (hundreds == 1) {
        out += "cent ";
    } else if (hundreds > 1) {
        out += kUnits[hundreds];
        // The plural is kept only when nothing follows inside the group: 200 gives "deux cents ",
        // 210 gives "deux cent dix ".
        out += (tens == 0 && units == 0) ? "cents " : "cent ";
    }
    out += kTens[tens];
    const bool teen = tens == 1 || tens == 7 || tens == 9;
    out += teen ? kTeens[units] : kUnits[units];
}

std::string Digits(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

}  // namespace

CharacterToNumberHandler::StringsAndInt::StringsAndInt(std::vector<std::string> homophonesFR,
                                                       std::vector<std::string> homophonesEN, int32_t matchingNb)
    : _homophonesFR(std::move(homophonesFR)), _homophonesEN(std::move(homophonesEN)), _matchingNb(matchingNb) {}

int32_t CharacterToNumberHandler::StringsAndInt::TestHomophone(std::string_view charactersStr,
                                                               ELang currentLanguage) const {
    // Both sides are lowered, so case does not matter, but the whole text must equal a listed
    // word.
    const std::string lowered = LowerCaseUtf8(charactersStr);
    auto matches = [&](const std::vector<std::string>& words) {
        for (const std::string& word : words) {
            if (LowerCaseUtf8(word) == lowered) return true;
        }
        return false;
    };
    // A language other than French or English is tested against both lists.
    const bool found = currentLanguage == ELang::French    ? matches(_homophonesFR)
                       : currentLanguage == ELang::English ? matches(_homophonesEN)
                                                           : matches(_homophonesFR) || matches(_homophonesEN);
    return found ? _matchingNb : -1;
}

void CharacterToNumberHandler::Init() {
    static const std::array<std::pair<const char*, const char*>, 15> kWords{{
        {"un", "one"}, {"deux", "two"}, {"trois", "three"}, {"quatre", "four"}, {"cinq", "five"},
        {"six", "six"}, {"sept", "seven"}, {"huit", "eight"}, {"neuf", "nine"}, {"dix", "ten"},
        {"onze", "eleven"}, {"douze", "twelve"}, {"treize", "thirteen"}, {"quatorze", "fourteen"},
        {"quinze", "fifteen"}}};
    auto table = std::make_unique<std::vector<StringsAndInt>>();
    table->reserve(kWords.size());
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        // The number is the position plus one: "trois" and "three" stand at index 2 and get 3.
        // Reordering the words would change their values.
        table->emplace_back(std::vector<std::string>{kWords[i].first}, std::vector<std::string>{kWords[i].second},
                            static_cast<int32_t>(i + 1));
    }
    // The finished table replaces the old one in a single step, which ends the life of references
    // handed out earlier by HomophonesAndNbs.
    Table() = std::move(table);
}

void CharacterToNumberHandler::EnsureTable() {
    if (!Table()) Init();
}

bool CharacterToNumberHandler::IsTableBuilt() { return Table() != nullptr; }

const std::vector<CharacterToNumberHandler::StringsAndInt>& CharacterToNumberHandler::HomophonesAndNbs() {
    EnsureTable();
    return *Table();
}

// "12" parses directly to 12; "douze" in French fails the parse and gets 12 from the table;
// "vingt" is not listed and gives -1.
int32_t CharacterToNumberHandler::ConvertCharacterToNumber(std::string_view charactersStr, ELang currentLanguage) {
    EnsureTable();
    Log::Info(">>>>> ConvertCharacterToNumber, charactersStr: " + std::string(charactersStr));
    const std::optional<int32_t> digits = ParseInt32(charactersStr);
    const int32_t result = digits ? *digits : FindNbFromHomophones(charactersStr, currentLanguage);
    Log::Info("returning -> " + std::to_string(result));
    return result;
}

// Reads the table without building it, so the answer is -1 if nothing has called EnsureTable or
// Init before.
int32_t CharacterToNumberHandler::FindNbFromHomophones(std::string_view numberStr, ELang currentLanguage) {
    if (!Table() || Table()->empty()) return -1;
    for (const StringsAndInt& entry : *Table()) {
        const int32_t nb = entry.TestHomophone(numberStr, currentLanguage);
        if (nb != -1) return nb;
    }
    return -1;
}

// 3 comes from the table as "trois" in French and "three" otherwise. 16 is past the table, so
// French spells it out and other languages return "16".
std::string CharacterToNumberHandler::ConvertNumberToWord(int32_t numberToConvert, ELang currentLanguage) {
    EnsureTable();
    for (const StringsAndInt& entry : *Table()) {
        if (entry.MatchingNb() != numberToConvert) continue;
        const auto& words = currentLanguage == ELang::French ? entry.HomophonesFR() : entry.HomophonesEN();
        if (!words.empty()) return words.front();
    }
    if (currentLanguage == ELang::French) return convertFRNumberToWord(static_cast<double>(numberToConvert));
    return std::to_string(numberToConvert);
}

// Splits the whole part into milliards, millions, thousands and a last group, and skips groups
// that are zero. 2000215 gives "deux millions " from the group 2, nothing for the thousands, then
// "deux cent quinze " from 215.
std::string CharacterToNumberHandler::convertFRNumberToWord(double chiffre) {
    // NaN and infinity stop here because converting them to an integer further down would be
    // undefined.
    if (!std::isfinite(chiffre)) {
        Log::Warning("convertFRNumberToWord: not a number, nothing to say");
        return {};
    }
    double remainder = std::floor(chiffre);
    std::string out;
    if (remainder < 0) {
        out = "moins ";
        remainder = -remainder;
    }
    // Below this bound the milliard group is at most 999, which AppendHundreds needs; larger
    // values come back as digits.
    if (remainder >= 1e12) {
        Log::Warning("convertFRNumberToWord: " + Digits(std::floor(chiffre)) + " is too large to be said in words");
        return Digits(std::floor(chiffre));
    }
    auto rest = static_cast<int64_t>(remainder);
    // Taken after the sign is written, so the check at the end sees whether any group added words.
    const std::size_t before = out.size();
    static const std::array<std::pair<int64_t, int>, 4> kGroups{
        {{1000000000, 0}, {1000000, 1}, {1000, 2}, {1, 3}}};
    for (const auto& [size, kind] : kGroups) {
        const int64_t group = rest / size;
        if (group != 0) {
            AppendHundreds(out, group);
            if (kind == 0) out += group == 1 ? "milliard " : "milliards ";
            if (kind == 1) out += group == 1 ? "million " : "millions ";
            if (kind == 2) out += "mille ";
        }
        // Taking off the part already said leaves a rest smaller than this group's size, so the
        // next group is again at most 999.
        rest -= group * size;
    }
    // Only 0 adds no words. A negative value is floored to -1 or lower, so "moins " is always
    // followed by a number.
    if (out.size() == before) return "zero";
    return out;
}

}  // namespace echogrid
