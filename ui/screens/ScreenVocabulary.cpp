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
    for (const ScreenListener* listener : ScreenListener::All()) {
        // Subscribed exactly while active: the listeners that hear the next utterance.
        if (!listener->IsSubscribed()) continue;
        listener->AppendVoiceCommands(now_.commands);
        if (answer == nullptr) answer = listener->AcceptedAnswer();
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
