#pragma once
// Words and pronunciations for the recogniser's vocabulary.
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::platform::pronunciation {

// The words of a phrase as the recogniser writes them: lower case, split at spaces and
// punctuation; apostrophes and inner hyphens stay within a word.
std::vector<std::string> Words(std::string_view phrase);

// espeak-ng IPA ("l_ˈaɪ_n", phonemes joined by '_', words by ' ') onto the phone set of
// the English acoustic model ("L AY N"). Unknown symbols are skipped.
std::string IpaToModelPhones(std::string_view ipa);

}  // namespace echogrid::platform::pronunciation
