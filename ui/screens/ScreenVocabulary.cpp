#include "ui/screens/ScreenVocabulary.h"

#include "localization/Localization.h"
#include "model/GridData.h"
#include "model/VoiceCommandData.h"
#include "platform/Speech.h"
#include "voice/RecognitionVocabulary.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

void ScreenVocabulary::Observe(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue) {
    now_.commands.Clear();
    const GridWordData* answer = nullptr;
    toCome_.reset();
    for (const ScreenListener* listener : ScreenListener::All()) {
        // Subscribed exactly while active: the listeners that hear the next utterance.
        if (!listener->IsSubscribed()) continue;
        listener->AppendVoiceCommands(now_.commands);
        if (answer == nullptr) answer = listener->AcceptedAnswer();
        if (toCome_ == nullptr) toCome_ = listener->AnswersToCome();
    }
    now_.commands.Normalize();
    now_.language = Localization::CurrentLanguage();
    // assign() keeps the buffers when the text is the same length or shorter.
    now_.answer.assign(answer ? answer->Word() : std::string());
    if (answer == nullptr) {
        now_.homophones.clear();
    } else if (now_.homophones != answer->Homophones()) {
        now_.homophones = answer->Homophones();
    }
    now_.catalogue = catalogue ? &catalogue->VoiceCommandsDatas() : nullptr;
    now_.catalogueSize = catalogue ? catalogue->VoiceCommandsDatas().size() : 0;
    // A download merges records in place and then stores its version.
    now_.catalogueVersion = catalogue ? catalogue->VersionNb() : 0;
    now_.recognition = recognition;
}

bool ScreenVocabulary::Refresh(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue) {
    Observe(recognition, catalogue);
    const bool handed = HandOver(recognition, catalogue);
    // After the vocabulary, so that the first one of a grid does not wait for all its words.
    PrepareAnswers(recognition);
    toCome_.reset();  // the grid is not kept past its screen
    return handed;
}

void ScreenVocabulary::PrepareAnswers(platform::ISpeechRecognition* recognition) {
    if (recognition == nullptr || toCome_ == nullptr) return;
    if (preparedFor_ == recognition && preparedLanguage_ == now_.language && prepared_.lock() == toCome_) return;
    prepared_ = toCome_;
    preparedFor_ = recognition;
    preparedLanguage_ = now_.language;
    std::vector<std::string> words;
    for (const GridWordData& word : toCome_->WordsDatas()) {
        if (!word.Word().empty()) words.push_back(word.Word());
        for (const auto& h : word.Homophones())
            if (!h.empty()) words.push_back(h);
    }
    recognition->PrepareWords(std::move(words));
}

bool ScreenVocabulary::HandOver(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue) {
    if (observed_ && now_ == last_) return false;
    const bool sameRecogniser = observed_ && last_.recognition == recognition;
    last_ = now_;
    observed_ = true;
    if (recognition == nullptr) return false;

    std::vector<std::string> phrases;
    std::vector<std::string> costly;
    if (catalogue != nullptr) {
        VocabularyRequest request;
        request.language = now_.language;
        request.commands = now_.commands.commands;
        request.numbers = now_.commands.numbers;
        request.answer = now_.answer;
        request.homophones = now_.homophones;
        phrases = BuildRecognitionVocabulary(catalogue->VoiceCommandsDatas(), request);
        // The phrasings of the commands here that cannot be undone, for the recogniser to be surer of.
        std::vector<E_VoiceCommand> irreversible;
        for (const E_VoiceCommand command : now_.commands.commands)
            if (CannotBeUndone(command)) irreversible.push_back(command);
        if (!irreversible.empty()) {
            VocabularyRequest only;
            only.language = now_.language;
            only.commands = irreversible;
            costly = BuildRecognitionVocabulary(catalogue->VoiceCommandsDatas(), only);
        }
    }
    // Nothing to hear yet (loading): the recogniser keeps its own default.
    if (!handed_ && phrases.empty()) return false;
    // What the player most likely says on the game screen: the selected word.
    std::vector<std::string> likely;
    if (!now_.answer.empty()) likely.push_back(now_.answer);
    for (const auto& h : now_.homophones)
        if (!h.empty()) likely.push_back(h);
    if (handed_ && sameRecogniser && phrases == phrases_ && likely == likely_ && costly == costly_) return false;
    phrases_ = std::move(phrases);
    likely_ = likely;
    costly_ = costly;
    handed_ = true;
    recognition->SetVocabulary(phrases_, std::move(likely), std::move(costly));
    return true;
}

}  // namespace echogrid
