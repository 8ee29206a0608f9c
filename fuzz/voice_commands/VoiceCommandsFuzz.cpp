// Bytes -> the voice-command record reader, as the bundled catalogue and as both back-office
// replies (version, then list), then matching with utterances made of what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "save/UserSave.h"
#include "voice/VoiceCommandsHandler.h"

namespace {

using namespace echogrid;

// Answers every request with the same parsed input.
class EchoSource : public IVoiceCommandsSource {
public:
    // Keeps a reference, not a copy, so the parsed root has to outlive the source.
    explicit EchoSource(const nlohmann::json& root) : root_(root) {}
    void RequestVoiceCommands(int32_t, std::function<void(const nlohmann::json&)> onComplete,
                              std::function<void(int32_t)>) override {
        // Replies at once, inside the request. Only the first two requests are answered, so a
        // handler that asks again from its callback cannot recurse without end. The failure
        // callback is never called.
        if (++calls_ <= 2) onComplete(root_);
    }

private:
    const nlohmann::json& root_;
    int calls_ = 0;
};

// Each utterance is tried in both languages, whichever list it came from, so French phrasings also
// run through the English matching and the reverse.
void Probe(const VoiceCommandsHandler& handler, const std::string& utterance) {
    for (ELang lang : {ELang::French, ELang::English}) {
        const auto found = handler.FindCommandDataFromVoiceInput(utterance, lang);
        if (found && found->_type != E_VoiceCommandType::NoParameters &&
            found->_type != E_VoiceCommandType::AcceptedParameters)
            __builtin_trap();  // only the two known types are ever returned
        // The number is ignored; the call is there to run the parsing on the same utterance.
        VoiceCommandsHandler::ParameterNumber(utterance, lang);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    VoiceCommandList records = VoiceCommandsHandler::ReadVoiceCommandsFromText(text);

    UserSave save;
    // Starts below zero so that even a version of 0 in the input differs from the saved one.
    save.voiceCommandsVersionNb = -1;
    VoiceCommandsHandler handler(&save);
    handler.LoadSavedVoiceCommands(save.voiceCommandDatas);
    for (const auto& record : records) handler.AddOnlineVoiceCommandData(record);
    // Adding may merge or drop records but never multiply them: three records read leave at most
    // three saved.
    if (save.voiceCommandDatas.size() > records.size()) __builtin_trap();

    // Probing waits until all records are added, so a phrasing is matched against the whole list
    // and not just the records before it.
    for (const auto& record : records) {
        for (const auto* list : {&record->_homophonesFR, &record->_homophonesEN}) {
            for (const auto& phrasing : *list) {
                Probe(handler, phrasing);
                // A trailing number turns the phrasing into a command with a parameter.
                Probe(handler, phrasing + " 3");
            }
        }
    }
    // substr stops at the end of shorter input. The cut at 256 bytes bounds the matching work and
    // may split a multi-byte character, so ill-formed text gets here as well.
    Probe(handler, std::string(text.substr(0, 256)));

    // With exceptions turned off, bad JSON yields a discarded value, tested below, instead of a
    // throw that would end the run.
    const auto root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!root.is_discarded()) {
        EchoSource source(root);
        handler.SetSource(&source);
        handler.CheckVoiceCommandsVersion();
    }
    return 0;
}
