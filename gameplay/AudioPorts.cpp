/*
 * Passes sentences to a speech queue and sound names to an effects player, looking the target up
 * at each call. A target given at construction is the only one used; with none given, the call
 * goes to what AudioManager::Instance() holds at that moment. When there is no target, the call
 * does nothing.
 */
#include "gameplay/AudioPorts.h"

#include "audio/AudioManager.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

SpeakerSentenceSink::SpeakerSentenceSink(SpeakerHandler* speaker) : speaker_(speaker), explicit_(speaker != nullptr) {}

AudioManagerSounds::AudioManagerSounds(AudioManager* audioManager)
    : audioManager_(audioManager), explicit_(audioManager != nullptr) {}

SpeakerHandler* SpeakerSentenceSink::Speaker() const {
    // explicit_ tells a given speaker that has since gone from one never given: the first stays
    // silent rather than falling back to the shared queue.
    if (explicit_) return speaker_.Get();
    AudioManager* audio = AudioManager::Instance();
    return audio != nullptr ? audio->speakerHandler.Get() : nullptr;
}

void SpeakerSentenceSink::AddSentence(const std::string& sentence) {
    if (SpeakerHandler* speaker = Speaker()) speaker->AddSentence(sentence);
}

void SpeakerSentenceSink::NewSentence(const std::string& sentence) {
    if (SpeakerHandler* speaker = Speaker()) speaker->NewSentence(sentence);
}

void SpeakerSentenceSink::ResetSentence() {
    if (SpeakerHandler* speaker = Speaker()) speaker->ResetSentence();
}

void SpeakerSentenceSink::PleaseRepeat() {
    if (SpeakerHandler* speaker = Speaker()) speaker->PleaseRepeat();
}

void AudioManagerSounds::PlaySound(std::string_view soundName) {
    // Follows the same rule as Speaker(): no fallback once a manager was given.
    AudioManager* audio = explicit_ ? audioManager_.Get() : AudioManager::Instance();
    if (audio != nullptr && audio->soundsFxHandler) audio->soundsFxHandler->PlaySound(std::string(soundName));
}

}  // namespace echogrid
