/*
 * Turns pointer presses into start and stop calls on the platform's speech recognition. A press
 * records its pointer and starts listening; a release, a held finger's exit, disabling the object
 * or switching interactable off ends it. Both directions meet in stopSpeaking, which blocks a
 * second start until EndListening sets it again.
 */
#include "voice/ui/UISpeakButton.h"

#include "audio/AudioManager.h"
#include "audio/SoundsFxHandler.h"
#include "engine/Log.h"
#include "platform/Services.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

namespace {

platform::ISpeechRecognition* Recognition() {
    platform::ISpeechRecognition* recognition = platform::Services::Current().speechRecognition;
    if (!recognition) engine::Log::Warning("UISpeakButton: no speech recognition service installed");
    return recognition;
}

}  // namespace

int64_t UISpeakButton::Key(const engine::ui::PointerEventData& data) {
    // Mouse ids 0 and 1 become -1 and -2, so they cannot be confused with touches 0 and 1 in the
    // shared set.
    return data.kind == engine::ui::PointerKind::Mouse ? -1 - data.pointerId : data.pointerId;
}

void UISpeakButton::SetInteractable(bool value) {
    interactable = value;
    if (value) return;
    // Forgotten here, a finger still down cannot end a later listening through its exit.
    heldPointers_.clear();
    // Calls EndListening directly because Release would return early now that interactable is
    // false.
    if (IsListening()) EndListening();
}

void UISpeakButton::OnPointerDown(const engine::ui::PointerEventData& data) {
    if (!interactable) return;
    heldPointers_.insert(Key(data));
    AudioManager* audio = AudioManager::Instance();
    if (audio && audio->soundsFxHandler) audio->soundsFxHandler->PlayBtnSound();
    StartRecording();
}

void UISpeakButton::OnPointerUp(const engine::ui::PointerEventData& data) {
    heldPointers_.erase(Key(data));
    // Runs whether or not the key was held, so the first finger lifted ends the listening even if
    // another stays down.
    Release();
}

void UISpeakButton::OnPointerExit(const engine::ui::PointerEventData& data) {
    // After a normal up the finger is no longer held, so only a let-go finger gets here.
    if (data.kind != engine::ui::PointerKind::Touch || heldPointers_.erase(Key(data)) == 0) return;
    Release();
}

void UISpeakButton::OnDisable() {
    heldPointers_.clear();
    if (IsListening()) EndListening();
}

void UISpeakButton::StartRecording() {
    if (!stopSpeaking) return;  // a second finger while listening
    stopSpeaking = false;
    AudioManager* audio = AudioManager::Instance();
    if (SpeakerHandler* queue = audio ? audio->speakerHandler.Get() : nullptr) queue->ResetSentence();
    if (platform::ISpeechRecognition* recognition = Recognition()) {
        recognition->StartListening(kPrompt);
    } else {
        stopSpeaking = true;  // nothing listens, so nothing is under way
    }
}

void UISpeakButton::Release() {
    if (!interactable) return;
    EndListening();
}

// Also sent when idle: the service accepts a stop while not listening.
void UISpeakButton::EndListening() {
    if (platform::ISpeechRecognition* recognition = Recognition()) recognition->StopListening();
    // Set even without a service, so the next press can start again.
    stopSpeaking = true;
}

}  // namespace echogrid
