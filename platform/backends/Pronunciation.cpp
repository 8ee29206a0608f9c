#include "platform/backends/Pronunciation.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <type_traits>
#include <utility>

namespace echogrid::platform::pronunciation {
namespace {

// One IPA symbol and the phones it may stand for, '|' between the choices, likeliest
// first; an empty choice drops the sound.
struct PhoneRule {
    // UTF-8, compared byte for byte. It must not be empty: Segments() advances by its length and
    // would otherwise never get past the match.
    std::string_view ipa;
    // A choice can be a bare figure: in "R 38|29|HH 24|G 7" the second one drops the sound, at 29
    // percent.
    std::string_view phones;
};

// English IPA onto the English model. Vowels espeak-ng reduces or colours differently
// from the dictionary get a second choice. The centring diphthongs are British (the
// American voice says "ɛɹ"), so they keep no r. A plain "a" is British too, and AA first:
// the dictionary already says AE.
constexpr std::array kEnglishRules = {
    PhoneRule{"aɪɚ", "AY ER"}, PhoneRule{"aɪə", "AY ER|AY AH"}, PhoneRule{"aʊɚ", "AW ER"},
    PhoneRule{"aɪ", "AY"},     PhoneRule{"aʊ", "AW"},     PhoneRule{"ɔɪ", "OY"},
    PhoneRule{"eɪ", "EY"},     PhoneRule{"oʊ", "OW"},     PhoneRule{"əʊ", "OW"},
    PhoneRule{"ɪə", "IH AH|IH R"}, PhoneRule{"eə", "EH|EH R"}, PhoneRule{"ʊə", "UH AH|UH R"},
    PhoneRule{"ɛɹ", "EH R"},   PhoneRule{"ɪɹ", "IH R|IY R"}, PhoneRule{"ʊɹ", "UH R"},
    PhoneRule{"ɑɹ", "AA R"},   PhoneRule{"ɔɹ", "AO R"},   PhoneRule{"oɹ", "AO R"},
    PhoneRule{"tʃ", "CH"},     PhoneRule{"dʒ", "JH"},     PhoneRule{"ɜ", "ER"},
    PhoneRule{"ɝ", "ER"},      PhoneRule{"ɚ", "ER|AH R"}, PhoneRule{"i", "IY|IH"},
    PhoneRule{"ɪ", "IH|IY"},   PhoneRule{"ᵻ", "IH|AH"},   PhoneRule{"ɨ", "IH"},
    PhoneRule{"e", "EY|EH"},   PhoneRule{"ɛ", "EH"},      PhoneRule{"æ", "AE"},
    PhoneRule{"a", "AA|AE"},   PhoneRule{"ɑ", "AA|AO"},   PhoneRule{"ɒ", "AA|AO"},
    PhoneRule{"ɔ", "AO|AA"},   PhoneRule{"o", "OW"},      PhoneRule{"ʊ", "UH|UW"},
    PhoneRule{"u", "UW"},      PhoneRule{"ʌ", "AH"},      PhoneRule{"ə", "AH|IH"},
    PhoneRule{"ɐ", "AH|AA"},   PhoneRule{"y", "UW"},      PhoneRule{"ø", "ER"},
    PhoneRule{"œ", "ER"},      PhoneRule{"p", "P"},       PhoneRule{"b", "B"},
    PhoneRule{"t", "T"},       PhoneRule{"d", "D"},       PhoneRule{"k", "K"},
    PhoneRule{"g", "G"},       PhoneRule{"ɡ", "G"},       PhoneRule{"f", "F"},
    PhoneRule{"v", "V"},       PhoneRule{"θ", "TH"},      PhoneRule{"ð", "DH"},
    PhoneRule{"s", "S"},       PhoneRule{"z", "Z"},       PhoneRule{"ʃ", "SH"},
    PhoneRule{"ʒ", "ZH"},      PhoneRule{"h", "HH"},      PhoneRule{"x", "HH|K"},
    PhoneRule{"ç", "HH"},      PhoneRule{"m", "M"},       PhoneRule{"n", "N"},
    PhoneRule{"ŋ", "NG"},      PhoneRule{"ɲ", "N Y"},     PhoneRule{"l", "L"},
    PhoneRule{"ɫ", "L"},       PhoneRule{"r", "R"},       PhoneRule{"ɹ", "R"},
    PhoneRule{"ʁ", "R"},       PhoneRule{"ɾ", "T|D"},     PhoneRule{"w", "W"},
    PhoneRule{"j", "Y"},       PhoneRule{"ɥ", "W"},       PhoneRule{"ʔ", ""},
    PhoneRule{"ɛ̃", "EH N"},    PhoneRule{"ɑ̃", "AA N"},    PhoneRule{"ɔ̃", "OW N"},
    PhoneRule{"œ̃", "ER N"},    PhoneRule{"\xCC\x83", "N"},
};

// French IPA onto the English model. French vowels are pure and its nasal vowels have
// no closing N, so the plain vowel is a choice too; the uvular r sounds to the English
// model like R, HH or nothing; front rounded vowels fall between English vowels. The
// figures are how often the model heard each choice in synthesised French, learnt by
// bench/recognition/learn_phone_map.py; unfigured choices go by rank.
constexpr std::array kFrenchRules = {
    PhoneRule{"ɑ̃", "AO 53|AO N 35|AA N 5|AA 4|OW N 3"}, PhoneRule{"ɔ̃", "OW 39|AO 34|OW N 24"},
    PhoneRule{"ɛ̃", "AA N 32|AH N 30|AE 20|EH 9|AE N 8"}, PhoneRule{"œ̃", "ER 36|ER N 25|AH 21|AH N 16"},
    PhoneRule{"\xCC\x83", "N"},                     PhoneRule{"a", "AA 86|AE 8|AH 6"},
    PhoneRule{"ɑ", "AA|AO|AH"},                     PhoneRule{"e", "IY 51|EY 41|IH 7"},
    PhoneRule{"ɛ", "EH 51|EY 40|AH 6|AE 3"},        PhoneRule{"i", "IY 93|IH 7"},
    PhoneRule{"o", "OW 63|AO 22|UH 15"},            PhoneRule{"ɔ", "OW 53|AO 33|AA 7|AH 6"},
    PhoneRule{"u", "UW 89|OW 6|UH 5"},              PhoneRule{"y", "IY 41|UW 35|IH 15|Y UW 6|UH 3"},
    PhoneRule{"ø", "UW 44|UH 34|AH 15|ER 7"},       PhoneRule{"œ", "ER|AH|UH|EH"},
    PhoneRule{"ə", "UH 36|IH 35|AH 27"},            PhoneRule{"ɐ", "AH|AA"},
    PhoneRule{"ʁ", "R 38|29|HH 24|G 7"},            PhoneRule{"r", "R"},
    PhoneRule{"j", "IY 50|Y 49"},                   PhoneRule{"ɥ", "W|Y|UW"},
    PhoneRule{"w", "W 99"},                         PhoneRule{"ɲ", "N Y 63|N 37"},
    PhoneRule{"ʒ", "JH 47|SH 29|ZH 24"},            PhoneRule{"ʃ", "SH 100"},
    PhoneRule{"tʃ", "CH"},                          PhoneRule{"dʒ", "JH"},
    PhoneRule{"p", "P 100"},                        PhoneRule{"b", "B 100"},
    PhoneRule{"t", "T 100"},                        PhoneRule{"d", "D 100"},
    PhoneRule{"k", "K 100"},                        PhoneRule{"g", "G"},
    PhoneRule{"ɡ", "G 100"},                        PhoneRule{"f", "F 100"},
    PhoneRule{"v", "V 100"},                        PhoneRule{"s", "S 100"},
    PhoneRule{"z", "Z 100"},                        PhoneRule{"m", "M 100"},
    PhoneRule{"n", "N 100"},                        PhoneRule{"ŋ", "NG"},
    PhoneRule{"l", "L 58|42"},                      PhoneRule{"h", "HH"},
    PhoneRule{"x", "HH|K"},                         PhoneRule{"ʔ", ""},
};

// French sounds heard otherwise at the start of a word. "un" alone is mostly heard as AA,
// but "aucun" ending in AA is "total" to the English model, so AA is kept to this place.
constexpr std::array kFrenchWordStartRules = {
    PhoneRule{"œ̃", "ER 27|AA 26|ER N 23|AH 14|AA N 6|AH N 4"},
};

// Any IPA onto the phones of a French Sphinx model.
constexpr std::array kFrenchModelRules = {
    PhoneRule{"ɑ̃", "an"}, PhoneRule{"ɔ̃", "on"}, PhoneRule{"ɛ̃", "in"},  PhoneRule{"œ̃", "un|in"},
    PhoneRule{"a", "aa"},  PhoneRule{"ɑ", "aa"},  PhoneRule{"e", "ei|ai"}, PhoneRule{"ɛ", "ai|ei"},
    PhoneRule{"i", "ii"},  PhoneRule{"ɪ", "ii"},  PhoneRule{"o", "au|oo"}, PhoneRule{"ɔ", "oo|au"},
    PhoneRule{"u", "ou"},  PhoneRule{"ʊ", "ou"},  PhoneRule{"y", "uu"},    PhoneRule{"ø", "eu|oe"},
    PhoneRule{"œ", "oe|eu"}, PhoneRule{"ə", "ee|eu"}, PhoneRule{"ʌ", "oe"}, PhoneRule{"æ", "ai"},
    PhoneRule{"ʁ", "rr"},  PhoneRule{"r", "rr"},  PhoneRule{"ɹ", "rr"},    PhoneRule{"j", "yy"},
    PhoneRule{"ɥ", "uy"},  PhoneRule{"w", "ww"},  PhoneRule{"ɲ", "gn"},    PhoneRule{"ʒ", "jj"},
    PhoneRule{"ʃ", "ch"},  PhoneRule{"p", "pp"},  PhoneRule{"b", "bb"},    PhoneRule{"t", "tt"},
    PhoneRule{"d", "dd"},  PhoneRule{"k", "kk"},  PhoneRule{"g", "gg"},    PhoneRule{"ɡ", "gg"},
    PhoneRule{"f", "ff"},  PhoneRule{"v", "vv"},  PhoneRule{"s", "ss"},    PhoneRule{"z", "zz"},
    PhoneRule{"m", "mm"},  PhoneRule{"n", "nn"},  PhoneRule{"ŋ", "nn gg"}, PhoneRule{"l", "ll"},
    PhoneRule{"θ", "ss"},  PhoneRule{"ð", "zz"},  PhoneRule{"h", ""},      PhoneRule{"ʔ", ""},
};

// Stress, length and syllable marks carry no phone of their own.
constexpr std::array<std::string_view, 5> kMarks = {"ˈ", "ˌ", "ː", "ˑ", "\xCC\xA9"};

// Marks go before rules are matched because one may stand between two symbols of a rule: "ɔːɹ" has
// to become "ɔɹ" to be read as AO R. Comparing bytes is enough, since in valid UTF-8 a mark's lead
// byte cannot occur inside another character.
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

// Read off the lead byte: "ɛ" starts with 0xC9, which is below 0xE0, so it takes two bytes. The
// clamp keeps a sequence cut short at the end of the text from stepping past it.
size_t CodepointLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - at);
}

// Letters, combining marks and decimal digits make up words. Nonspacing marks count because some
// letters have no composed form with their accent, and the word would otherwise break in the
// middle.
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


// Empty text is not a number, so an empty choice keeps its cost by rank and "()" is not taken for
// an alternate's suffix.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One way to say a rule's sound and what it costs against the likeliest way.
struct Choice {
    // A view into the rule's own text, with the figure cut off; empty when the choice drops the
    // sound.
    std::string_view phones;
    double cost = 0;
};

// The choices of one rule, split at '|'. A choice may end in how often, in percent, the
// acoustic model heard the sound that way ("AO N 39"); its cost is then -ln of that
// against the likeliest choice's. Without figures, a choice costs its rank.
std::vector<Choice> Choices(std::string_view phones) {
    // Traced on "R 38|29|HH 24|G 7": -ln gives 0.97, 1.24, 1.43 and 2.66, and taking off the least
    // leaves 0, 0.27, 0.46 and 1.69. Unfigured "AA|AO|AH" costs 0, 1 and 2.
    std::vector<Choice> out;
    size_t start = 0;
    for (;;) {
        const size_t bar = phones.find('|', start);
        std::string_view text =
            phones.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        const size_t space = text.find_last_of(' ');
        const std::string_view last = space == std::string_view::npos ? text : text.substr(space + 1);
        // The rank is the number of choices already read, so the first costs 0. A figure at the
        // end of the choice replaces it.
        double cost = static_cast<double>(out.size());
        if (AllDigits(last)) {
            // At least 1 percent, so that a figure of 0 costs about 4.6 before the shift below
            // instead of infinity.
            cost = -std::log(std::max(1, std::atoi(std::string(last).c_str())) / 100.0);
            text = space == std::string_view::npos ? std::string_view() : text.substr(0, space);
        }
        out.push_back({text, cost});
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // Costs from figures are measured from the likeliest choice.
    double least = out.front().cost;
    for (const auto& c : out) least = std::min(least, c.cost);
    // The likeliest choice ends at 0, so a sound with a single choice adds nothing, whatever its
    // figure: "W 99" is as free as "P 100". Costs by rank already start at 0 and stay as they are.
    for (auto& c : out) c.cost -= least;
    return out;
}

// Length decides, not the order of the table, so "tʃ" wins over "t" wherever it stands; between
// equal lengths the first listed wins. Null when no rule fits. `at` may equal the token's size but
// not exceed it, or compare() throws. The result points into `rules`, so the table has to outlive
// it.
template <size_t N>
const PhoneRule* LongestRule(const std::array<PhoneRule, N>& rules, const std::string& token, size_t at) {
    const PhoneRule* best = nullptr;
    for (const auto& rule : rules) {
        if (token.compare(at, rule.ipa.size(), rule.ipa) == 0 && (best == nullptr || rule.ipa.size() > best->ipa.size()))
            best = &rule;
    }
    return best;
}

// The IPA cut into the rules that read it, in order.
template <size_t N, size_t M = 0>
std::vector<const PhoneRule*> Segments(std::string_view ipa, const std::array<PhoneRule, N>& rules,
                                       const std::array<PhoneRule, M>& wordStart = {}) {
    // The pointers lead into the rule tables, which are constants and so outlast the list.
    std::vector<const PhoneRule*> out;
    size_t start = 0;
    // An empty last piece is still visited when the text ends in a separator, and adds nothing.
    // The step to end + 1 then passes the size and ends the loop.
    while (start <= ipa.size()) {
        // A rule cannot reach across a separator: "tʃ" is read as CH, but "t_ʃ" as T and then SH.
        size_t end = ipa.find_first_of("_ -", start);
        if (end == std::string_view::npos) end = ipa.size();
        const std::string token = StripMarks(ipa.substr(start, end - start));
        size_t i = 0;
        // Word-start rules are tried only on the piece at offset 0, so `ipa` should hold one word
        // for them to work. Stress marks are already gone and do not hide the first sound. With no
        // such table, M is 0 and nothing matches.
        if (const PhoneRule* rule = start == 0 ? LongestRule(wordStart, token, 0) : nullptr) {
            out.push_back(rule);
            i = rule->ipa.size();
        }
        while (i < token.size()) {
            if (const PhoneRule* rule = LongestRule(rules, token, i)) {
                out.push_back(rule);
                i += rule->ipa.size();
            } else {
                // A symbol without a rule is passed over as a whole character and leaves no phone;
                // the sounds around it are kept.
                i += CodepointLength(token, i);
            }
        }
        start = end + 1;
    }
    return out;
}

// Splits at whitespace. An empty choice gives no phones, which is how it drops its sound in
// Cheapest().
std::vector<std::string> SplitPhones(std::string_view phones) {
    std::vector<std::string> out;
    std::istringstream in{std::string(phones)};
    for (std::string p; in >> p;) out.push_back(p);
    return out;
}

// An empty set means no restriction, not that nothing is allowed. An empty choice has no phones to
// fail on, so dropping a sound stays possible with any model.
bool Allowed(std::string_view phones, const std::set<std::string>& available) {
    if (available.empty()) return true;
    for (const auto& p : SplitPhones(phones)) {
        if (!available.contains(p)) return false;
    }
    return true;
}

// A spelling of the segments read so far, with the summed cost of the choices made.
struct Partial {
    double cost = 0;
    std::vector<std::string> phones;
};

// The `limit` cheapest spellings, a spelling costing the sum of its choices'. Keeping
// the cheapest few after each segment is exact, since costs only add up.
std::vector<std::string> Cheapest(const std::vector<const PhoneRule*>& segments, size_t limit,
                                  const std::set<std::string>& available) {
    // Starts from one empty spelling at cost 0; with an empty beam the first segment would have
    // nothing to extend.
    std::vector<Partial> beam(1);
    for (const PhoneRule* rule : segments) {
        std::vector<Partial> next;
        for (const auto& choice : Choices(rule->phones)) {
            if (!Allowed(choice.phones, available)) continue;
            for (const auto& partial : beam) {
                // Copied, because the same partial is extended again by the segment's other
                // choices.
                Partial grown = partial;
                grown.cost += choice.cost;
                // Two like phones in a row (a nasal vowel before its liaison n) are one.
                for (auto& p : SplitPhones(choice.phones)) {
                    if (grown.phones.empty() || grown.phones.back() != p) grown.phones.push_back(std::move(p));
                }
                next.push_back(std::move(grown));
            }
        }
        if (next.empty()) continue;  // nothing the model has: the sound is skipped
        // With limit 3, "ɑ" (AA|AO) followed by "ɪ" (IH|IY) gives AA IH at 0, AO IH at 1, AA IY at
        // 1 and AO IY at 2, and the last is cut. Costs by rank tie often; the stable sort then
        // puts the segment's earlier choice first, so results do not vary between runs.
        std::stable_sort(next.begin(), next.end(), [](const Partial& a, const Partial& b) { return a.cost < b.cost; });
        std::vector<Partial> kept;
        for (auto& candidate : next) {
            if (kept.size() == limit) break;
            // Different choices can meet in the same phones: French "ɑ̃n" reaches AO N through AO
            // at 0 and through AO N at 0.41, since the doubled N is merged. Candidates come
            // cheapest first, so the cheaper one is kept and the copy takes no place in the beam.
            if (std::none_of(kept.begin(), kept.end(), [&](const Partial& k) { return k.phones == candidate.phones; }))
                kept.push_back(std::move(candidate));
        }
        beam = std::move(kept);
    }
    std::vector<std::string> out;
    for (const auto& partial : beam) {
        // A spelling with its sounds all dropped cannot be said, so it is left out. The result can
        // therefore be shorter than `limit`, or empty, as for "ʔ" alone.
        if (partial.phones.empty()) continue;
        std::string joined;
        for (const auto& p : partial.phones) {
            if (!joined.empty()) joined.push_back(' ');
            joined += p;
        }
        out.push_back(std::move(joined));
    }
    return out;
}

}  // namespace

// "L’eau, Peut-être -" gives "l'eau" and "peut-être": apostrophes and hyphens stay inside a word
// but neither start nor end one. Composing makes an accented letter the same bytes whether it was
// typed as one character or as letter and accent.
std::vector<std::string> Words(std::string_view phrase) {
    utf8proc_uint8_t* folded = nullptr;
    const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(phrase.data()),
                                     static_cast<utf8proc_ssize_t>(phrase.size()), &folded,
                                     static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE |
                                                                    UTF8PROC_STABLE));
    std::vector<std::string> words;
    // Text that utf8proc cannot map, such as invalid UTF-8, gives no words at all rather than part
    // of them.
    if (length < 0) return words;
    // utf8proc_map allocates its result with malloc, so it is released with free, not delete.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> hold(folded, &std::free);
    const std::string_view text(reinterpret_cast<const char*>(folded), static_cast<size_t>(length));

    std::string word;
    // Joiners are added before it is known whether a letter follows, so those left hanging are
    // taken off here: "players'" becomes "players". Calling it with no word under way does
    // nothing.
    auto flush = [&] {
        while (!word.empty() && (word.back() == '\'' || word.back() == '-')) word.pop_back();
        if (!word.empty()) words.push_back(std::move(word));
        // A moved-from string has unspecified contents; clearing it makes it fit for the next
        // word.
        word.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t cp = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                        static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        // At least one byte, so the loop moves on even when nothing could be decoded.
        const size_t step = n > 0 ? static_cast<size_t>(n) : 1;
        if (n > 0 && IsWordCharacter(cp)) {
            word.append(text.substr(i, step));
        } else if ((cp == '\'' || cp == 0x2019) && !word.empty()) {
            // The typographic apostrophe U+2019 is stored as the plain one, so both ways of typing
            // a word give the same bytes.
            word.push_back('\'');
        } else if (cp == '-' && !word.empty()) {
            word.push_back('-');
        } else {
            flush();
        }
        i += step;
    }
    // The last word has no separator after it to end it.
    flush();
    return words;
}

// Spellings come back cheapest first, without duplicates, `limit` at most. The target is tested
// before the language: a French model uses one table for any language. On the English model "fr"
// has its own rules, with those for word starts, and any other language code falls back to the
// English ones.
std::vector<std::string> IpaToPhoneVariants(std::string_view ipa, std::string_view language, PhoneSet target,
                                            size_t limit, const std::set<std::string>& available) {
    if (limit == 0) return {};
    if (target == PhoneSet::French) return Cheapest(Segments(ipa, kFrenchModelRules), limit, available);
    if (language == "fr") return Cheapest(Segments(ipa, kFrenchRules, kFrenchWordStartRules), limit, available);
    return Cheapest(Segments(ipa, kEnglishRules), limit, available);
}

// Words are converted one by one, not in a single call, so that the word-start rules apply to each
// and like phones on both sides of a space are not merged. French "œ̃ ʃa" gives "ER SH AA": "œ̃"
// takes its word-start rule, where ER leads with 27.
std::string IpaToModelPhones(std::string_view ipa, std::string_view language) {
    std::string out;
    size_t start = 0;
    while (start < ipa.size()) {
        size_t end = ipa.find(' ', start);
        if (end == std::string_view::npos) end = ipa.size();
        const auto best = IpaToPhoneVariants(ipa.substr(start, end - start), language, PhoneSet::English, 1);
        // A word that yields no phones, or the empty piece between two spaces, adds no separator
        // either.
        if (!best.empty()) {
            if (!out.empty()) out.push_back(' ');
            out += best.front();
        }
        start = end + 1;
    }
    return out;
}

namespace {

// The phones of one dictionary line after its word, up to a comment.
std::vector<std::string> LinePhones(std::string_view line) {
    // Callers pass the text from the word to the end of the whole dictionary, so it is cut at the
    // first newline. A carriage return before it counts as whitespace and does not stick to the
    // last phone.
    std::istringstream words{std::string(line.substr(0, line.find('\n')))};
    std::vector<std::string> phones;
    std::string word;
    words >> word;
    for (std::string phone; words >> phone;) {
        if (phone.front() == '#') break;  // a comment after the pronunciation
        phones.push_back(std::move(phone));
    }
    return phones;
}

}  // namespace

// A dictionary that cannot be read gives an empty set, which IpaToPhoneVariants() takes as no
// restriction when it is passed as `available`.
std::set<std::string> DictionaryPhones(const std::string& path) {
    PronouncingDictionary dictionary;
    return dictionary.Load(path) ? dictionary.Phones() : std::set<std::string>{};
}

// Returns false, with the earlier contents untouched, when the file cannot be opened. The text is
// kept whole and lines_ holds only the offsets of its entries, so the two have to be replaced
// together.
bool PronouncingDictionary::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    text_ = contents.str();
    lines_.clear();
    for (size_t start = 0; start < text_.size();) {
        const size_t end = std::min(text_.find('\n', start), text_.size());
        // The newline is not among the skipped characters, so on a blank line the search stops at
        // `end` and the line is left out. Lines starting with '#' are left out too.
        const size_t word = text_.find_first_not_of(" \t\r", start);
        if (word < end && text_[word] != '#') lines_.push_back(static_cast<uint32_t>(word));
        start = end + 1;
    }
    // Sorting by base word puts "word" and "word(2)" side by side for the binary search in
    // Lookup(), and stability keeps them in file order. It runs after text_ is filled, because
    // BaseWord() reads from it.
    std::stable_sort(lines_.begin(), lines_.end(), [this](uint32_t a, uint32_t b) { return BaseWord(a) < BaseWord(b); });
    return true;
}

// For "read(2)" the bracket is at 4 and the size is 7, so the one character between the brackets
// is tested and "read" returned. "(2)" and "foo()" stay whole: a suffix needs a word before it and
// at least one digit inside.
std::string_view PronouncingDictionary::BaseWord(uint32_t line) const {
    const std::string_view rest(text_.data() + line, text_.size() - line);
    std::string_view word = rest.substr(0, rest.find_first_of(" \t\r\n"));
    // "word(2)": an alternate of "word"
    if (word.size() > 3 && word.back() == ')') {
        const size_t open = word.rfind('(');
        if (open != std::string_view::npos && open > 0 && open + 2 < word.size() &&
            AllDigits(word.substr(open + 1, word.size() - open - 2)))
            word = word.substr(0, open);
    }
    return word;
}

// Matches bytes exactly, so `word` must be in the dictionary's own case. The spellings of the word
// and its alternates come in file order; an unknown word gives an empty list.
std::vector<std::string> PronouncingDictionary::Lookup(std::string_view word) const {
    std::vector<std::string> found;
    const auto [first, last] = std::equal_range(
        lines_.begin(), lines_.end(), word, [this](const auto& a, const auto& b) {
            // equal_range calls this with the offset on either side, and the type tells which
            // argument is the line and which the word. The order must be the one Load() sorted by.
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, uint32_t>) return BaseWord(a) < b;
            else return a < BaseWord(b);
        });
    for (auto it = first; it != last; ++it) {
        std::string phones;
        for (const auto& phone : LinePhones(std::string_view(text_).substr(*it)))
            phones += (phones.empty() ? "" : " ") + phone;
        // An entry with a word but no phones after it is not a pronunciation and is passed over.
        if (!phones.empty()) found.push_back(std::move(phones));
    }
    return found;
}

// Gathered from the pronunciations, alternates included, so a phone the acoustic model has but no
// entry uses is absent.
std::set<std::string> PronouncingDictionary::Phones() const {
    std::set<std::string> phones;
    for (const uint32_t line : lines_)
        for (auto& phone : LinePhones(std::string_view(text_).substr(line))) phones.insert(std::move(phone));
    return phones;
}

}  // namespace echogrid::platform::pronunciation
