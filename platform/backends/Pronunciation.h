#pragma once
// Words and pronunciations for the recogniser's vocabulary.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::platform::pronunciation {

// The words of a phrase as the recogniser writes them: lower case, split at spaces and
// punctuation; apostrophes and inner hyphens stay within a word.
std::vector<std::string> Words(std::string_view phrase);

// The phone set of an acoustic model: Debian's English model ("L AY N") or a French
// model of the usual Sphinx kind ("ll ii gn").
enum class PhoneSet : int { English = 0, French = 1 };

// espeak-ng IPA of one word in `language` ("en", "fr"; phonemes joined by '_') as
// pronunciations in `target`'s phones, likeliest first, at most `limit`, no two alike.
// Sounds the model lacks get their nearest phones, with the next nearest as variants.
// When `available` is not empty, phones outside it are never produced. Unknown IPA
// symbols are skipped; empty when nothing is left.
std::vector<std::string> IpaToPhoneVariants(std::string_view ipa, std::string_view language, PhoneSet target,
                                            size_t limit, const std::set<std::string>& available = {});

// The likeliest English-model pronunciation of IPA in any language (words joined by ' ').
std::string IpaToModelPhones(std::string_view ipa, std::string_view language = "en");

// Every phone used in a pronunciation dictionary ("word PH1 PH2 ..." per line); empty
// when the file cannot be read.
std::set<std::string> DictionaryPhones(const std::string& path);

// A pronouncing dictionary file ("word PH1 PH2 ..." per line, alternates as "word(2)")
// kept as its text with a sorted index: a few MiB, where a decoder's own copy of the
// English dictionary takes about twenty.
class PronouncingDictionary {
public:
    // False when the file cannot be read.
    bool Load(const std::string& path);
    // The word's pronunciations, its own line first, then its alternates in file order;
    // empty when the word is not in the dictionary.
    std::vector<std::string> Lookup(std::string_view word) const;
    // Every phone the pronunciations use.
    std::set<std::string> Phones() const;
    void Clear() { *this = {}; }

private:
    std::string_view BaseWord(uint32_t line) const;

    std::string text_;
    std::vector<uint32_t> lines_;  // starts of the lines, sorted by word without "(n)"
};

}  // namespace echogrid::platform::pronunciation
