#include "voice/SpeakerHandler.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Time.h"
#include "localization/Localization.h"
#include "platform/Services.h"

namespace echogrid {

platform::ISpeechSynthesis* SpeakerHandler::Synthesis() {
    platform::ISpeechSynthesis* service = synthesis_ ? synthesis_ : platform::Services::Current().speechSynthesis;
    if (!service && !missingServiceLogged_) {
        engine::Log::Error("SpeakerHandler: no speech synthesis service installed; sentences stay queued");
        missingServiceLogged_ = true;
    }
    return service;
}

void SpeakerHandler::RegisterOnDone() {
    platform::ISpeechSynthesis* service = Synthesis();
    if (!service) return;
    // The service may outlive this component: a late report must not reach a freed object.
    std::weak_ptr<const void> alive = lifetimeToken();
    service->utteranceDone = [this, alive] {
        if (!alive.expired()) OnDone();
    };
}

void SpeakerHandler::Start() { RegisterOnDone(); }

void SpeakerHandler::Update() {
    const float frame = engine::Time::deltaTime();
    if (speaking) return;
    if (sentenceList.empty()) {
        // Keeps falling while idle, so a sentence after a long silence starts next frame.
        timer -= frame;
        return;
    }
    if (timer > 0.0f) {
        timer -= frame;
        return;
    }
    platform::ISpeechSynthesis* service = Synthesis();
    if (!service) return;
    speaking = true;
    timer = kSentencePause;
    // Copied: the service may report the end at once, which pops the head.
    const std::string head = sentenceList.front();
    service->Speak(head);
}

void SpeakerHandler::OnDone() {
    speaking = false;
    if (!hasChange && !sentenceList.empty()) sentenceList.erase(sentenceList.begin());
}

void SpeakerHandler::AddSentence(const std::string& text) { sentenceList.push_back(text); }

void SpeakerHandler::NewSentence(const std::string& text) {
    ResetSentence();
    AddSentence(text);
}

void SpeakerHandler::ResetSentence() {
    hasChange = true;
    RegisterOnDone();
    sentenceList.clear();
    StopCR();
    hasChange = false;
}

void SpeakerHandler::StopCR() {
    speaking = true;  // no scheduling step may start a sentence during the stop
    if (platform::ISpeechSynthesis* service = Synthesis()) service->CancelSpeech();
    timer = kResetPause;
    speaking = false;
}

void SpeakerHandler::PleaseRepeat() { NewSentence(Localization::GetText(kPleaseRepeatKey)); }

void SpeakerHandler::ReInit() {
    ResetSentence();
    speaking = false;
    sentenceList.clear();
}

SpeakerHandler::VoiceSettings SpeakerHandler::VoiceSettingsFor(ELang language) const {
    if (language == ELang::French) return {"fr-FR", pitchFR, rateFR_Android};
    return {"en-EN", pitchEN, rateEN_Android};
}

}  // namespace echogrid
