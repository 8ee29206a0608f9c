#include "platform/backends/Pronunciation.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace echogrid::platform::pronunciation {
namespace {

struct PhoneRule {
    std::string_view ipa;
    std::string_view phones;
};

// Longer symbols first, so "aɪ" wins over "a". French sounds the English model lacks
// take their nearest English phones (front rounded vowels, nasal vowels, uvular r).
constexpr std::array kRules = {
    PhoneRule{"aɪɚ", "AY ER"}, PhoneRule{"aɪə", "AY ER"}, PhoneRule{"aʊɚ", "AW ER"},
    PhoneRule{"ɛ̃", "EH N"},    PhoneRule{"ɑ̃", "AA N"},    PhoneRule{"ɔ̃", "OW N"},
    PhoneRule{"œ̃", "ER N"},    PhoneRule{"ã", "AA N"},    PhoneRule{"õ", "OW N"},
    PhoneRule{"aɪ", "AY"},     PhoneRule{"aʊ", "AW"},     PhoneRule{"ɔɪ", "OY"},
    PhoneRule{"eɪ", "EY"},     PhoneRule{"oʊ", "OW"},     PhoneRule{"əʊ", "OW"},
    PhoneRule{"ɪə", "IH R"},   PhoneRule{"eə", "EH R"},   PhoneRule{"ʊə", "UH R"},
    PhoneRule{"ɛɹ", "EH R"},   PhoneRule{"ɪɹ", "IH R"},   PhoneRule{"ʊɹ", "UH R"},
    PhoneRule{"ɑɹ", "AA R"},   PhoneRule{"ɔɹ", "AO R"},   PhoneRule{"oɹ", "AO R"},
    PhoneRule{"tʃ", "CH"},     PhoneRule{"dʒ", "JH"},     PhoneRule{"ɜ", "ER"},
    PhoneRule{"ɝ", "ER"},      PhoneRule{"ɚ", "ER"},      PhoneRule{"i", "IY"},
    PhoneRule{"ɪ", "IH"},      PhoneRule{"ᵻ", "IH"},      PhoneRule{"ɨ", "IH"},
    PhoneRule{"e", "EY"},      PhoneRule{"ɛ", "EH"},      PhoneRule{"æ", "AE"},
    PhoneRule{"a", "AA"},      PhoneRule{"ɑ", "AA"},      PhoneRule{"ɒ", "AA"},
    PhoneRule{"ɔ", "AO"},      PhoneRule{"o", "OW"},      PhoneRule{"ʊ", "UH"},
    PhoneRule{"u", "UW"},      PhoneRule{"ʌ", "AH"},      PhoneRule{"ə", "AH"},
    PhoneRule{"ɐ", "AH"},      PhoneRule{"y", "UW"},      PhoneRule{"ø", "ER"},
    PhoneRule{"œ", "ER"},      PhoneRule{"p", "P"},       PhoneRule{"b", "B"},
    PhoneRule{"t", "T"},       PhoneRule{"d", "D"},       PhoneRule{"k", "K"},
    PhoneRule{"g", "G"},       PhoneRule{"ɡ", "G"},       PhoneRule{"f", "F"},
    PhoneRule{"v", "V"},       PhoneRule{"θ", "TH"},      PhoneRule{"ð", "DH"},
    PhoneRule{"s", "S"},       PhoneRule{"z", "Z"},       PhoneRule{"ʃ", "SH"},
    PhoneRule{"ʒ", "ZH"},      PhoneRule{"h", "HH"},      PhoneRule{"x", "HH"},
    PhoneRule{"ç", "HH"},      PhoneRule{"m", "M"},       PhoneRule{"n", "N"},
    PhoneRule{"ŋ", "NG"},      PhoneRule{"ɲ", "N Y"},     PhoneRule{"l", "L"},
    PhoneRule{"ɫ", "L"},       PhoneRule{"r", "R"},       PhoneRule{"ɹ", "R"},
    PhoneRule{"ʁ", "R"},       PhoneRule{"ɾ", "T"},       PhoneRule{"w", "W"},
    PhoneRule{"j", "Y"},       PhoneRule{"ɥ", "W"},       PhoneRule{"\xCC\x83", "N"},
};

// Stress, length and syllable marks carry no phone of their own.
constexpr std::array<std::string_view, 5> kMarks = {"ˈ", "ˌ", "ː", "ˑ", "\xCC\xA9"};

std::string StripMarks(std::string_view token) {
    std::string out;
    size_t i = 0;
    while (i < token.size()) {
        bool mark = false;
        for (auto m : kMarks) {
            if (token.substr(i, m.size()) == m) {
                i += m.size();
                mark = true;
                break;
            }
        }
        if (!mark) out.push_back(token[i++]);
    }
    return out;
}

void AppendPhones(std::string& out, std::string_view phones) {
    if (!out.empty()) out.push_back(' ');
    out.append(phones);
}

size_t CodepointLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - at);
}

bool IsWordCharacter(utf8proc_int32_t cp) {
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ND:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<std::string> Words(std::string_view phrase) {
    utf8proc_uint8_t* folded = nullptr;
    const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(phrase.data()),
                                     static_cast<utf8proc_ssize_t>(phrase.size()), &folded,
                                     static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE |
                                                                    UTF8PROC_STABLE));
    std::vector<std::string> words;
    if (length < 0) return words;
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> hold(folded, &std::free);
    const std::string_view text(reinterpret_cast<const char*>(folded), static_cast<size_t>(length));

    std::string word;
    auto flush = [&] {
        while (!word.empty() && (word.back() == '\'' || word.back() == '-')) word.pop_back();
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t cp = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                        static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        const size_t step = n > 0 ? static_cast<size_t>(n) : 1;
        if (n > 0 && IsWordCharacter(cp)) {
            word.append(text.substr(i, step));
        } else if ((cp == '\'' || cp == 0x2019) && !word.empty()) {
            word.push_back('\'');
        } else if (cp == '-' && !word.empty()) {
            word.push_back('-');
        } else {
            flush();
        }
        i += step;
    }
    flush();
    return words;
}

std::string IpaToModelPhones(std::string_view ipa) {
    std::string out;
    size_t start = 0;
    while (start <= ipa.size()) {
        size_t end = ipa.find_first_of("_ ", start);
        if (end == std::string_view::npos) end = ipa.size();
        const std::string token = StripMarks(ipa.substr(start, end - start));
        size_t i = 0;
        while (i < token.size()) {
            const PhoneRule* best = nullptr;
            for (const auto& rule : kRules) {
                if (token.compare(i, rule.ipa.size(), rule.ipa) == 0 &&
                    (best == nullptr || rule.ipa.size() > best->ipa.size())) {
                    best = &rule;
                }
            }
            if (best != nullptr) {
                AppendPhones(out, best->phones);
                i += best->ipa.size();
            } else {
                i += CodepointLength(token, i);
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace echogrid::platform::pronunciation
