/*
 * Builds the flat list of phrases the recogniser may return, from the catalogue, the number table
 * and the selected word. The number forms are prepared once, then joined to each phrasing of the
 * handled parameter commands, while plain commands go in as they are. Everything passes through
 * one PhraseList, which drops blanks and repeats and keeps first-seen order.
 */
#include "voice/RecognitionVocabulary.h"

#include <algorithm>
#include <unordered_set>

#include "localization/Localization.h"
#include "voice/CharacterToNumberHandler.h"

namespace echogrid {

namespace {

// True for an empty text too, since all_of holds on an empty range. Only the space character
// counts as blank, not a tab.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

class PhraseList {
public:
    void Add(std::string phrase) {
        // The set takes a copy, so the phrase can still be moved into the ordered list afterwards.
        if (IsBlank(phrase) || !seen_.insert(phrase).second) return;
        phrases_.push_back(std::move(phrase));
    }
    std::vector<std::string> Take() { return std::move(phrases_); }

private:
    std::vector<std::string> phrases_;
    std::unordered_set<std::string> seen_;
};

}  // namespace

// None reads the French list here, so a caller wanting the current language resolves it first, as
// BuildRecognitionVocabulary does.
std::vector<std::string> SpokenNumberWords(int32_t number, ELang language) {
    std::vector<std::string> words;
    for (const auto& entry : CharacterToNumberHandler::HomophonesAndNbs()) {
        if (entry.MatchingNb() != number) continue;
        // The same choice of list as the table's own lookup for a resolved language.
        const auto& list = language == ELang::English ? entry.HomophonesEN() : entry.HomophonesFR();
        for (const std::string& word : list)
            if (!IsBlank(word)) words.push_back(word);
    }
    return words;
}

std::vector<std::string> BuildRecognitionVocabulary(const VoiceCommandList& catalogue,
                                                    const VocabularyRequest& request) {
    const ELang language = request.language == ELang::None ? Localization::CurrentLanguage() : request.language;
    const auto handled = [&](E_VoiceCommand command) {
        return std::find(request.commands.begin(), request.commands.end(), command) != request.commands.end();
    };
    // Numbers as the screens read them back: the table's words, then the digits.
    std::vector<std::vector<std::string>> numbers;
    if (request.numbers) {
        for (int32_t n = kVocabularyFirstNumber; n <= kVocabularyLastNumber; ++n) {
            numbers.push_back(SpokenNumberWords(n, language));
            // Digits come last and are present even for a number without any word in the table.
            numbers.back().push_back(std::to_string(n));
        }
    }

    PhraseList phrases;
    for (const auto& record : catalogue) {
        if (!record || !handled(record->Command())) continue;
        const bool parameter = record->Type() == E_VoiceCommandType::AcceptedParameters;
        if (!parameter && record->Type() != E_VoiceCommandType::NoParameters) continue;
        const auto& phrasings = language == ELang::English ? record->_homophonesEN : record->_homophonesFR;
        for (const std::string& phrasing : phrasings) {
            if (IsBlank(phrasing)) continue;
            if (!parameter) {
                phrases.Add(phrasing);
                continue;
            }
            // For the phrasing "ligne" and the number 12 this adds "ligne " with each table word
            // for 12, then "ligne 12". Without numbers the outer list is empty and nothing is
            // added.
            for (const auto& forms : numbers)
                for (const std::string& form : forms) phrases.Add(phrasing + " " + form);
        }
    }
    phrases.Add(std::string(request.answer));
    for (const std::string& homophone : request.homophones) phrases.Add(homophone);
    return phrases.Take();
}

}  // namespace echogrid
