/*
 * Connects a component to the speech recognition events and to the mode change event for as long
 * as it is enabled. The two sources are process-wide slots shared by every listener and asked
 * again at each use, so a service that has gone shows up as null. OnEnable subscribes and then
 * localizes, OnDisable unsubscribes, and the default handlers log, ask for a repeat or localize
 * again.
 */
#include "voice/Listener.h"

#include <utility>

#include "engine/Log.h"
#include "platform/Services.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

namespace {

// A function-local static is built on first use, so a source can be installed whatever the
// initialization order of other files.
Listener::ModeChangeSource& ModeChangeSlot() {
    static Listener::ModeChangeSource source;
    return source;
}

Listener::SpeechQueueSource& SpeechQueueSlot() {
    static Listener::SpeechQueueSource source;
    return source;
}

Listener::ModeChangeEvent* CurrentModeChange() {
    const auto& source = ModeChangeSlot();
    return source ? source() : nullptr;
}

}  // namespace

// The destructor is pure virtual but still needs a body, because every derived destructor calls
// it.
Listener::~Listener() = default;

void Listener::SetModeChangeSource(ModeChangeSource source) { ModeChangeSlot() = std::move(source); }
void Listener::SetSpeechQueueSource(SpeechQueueSource source) { SpeechQueueSlot() = std::move(source); }

SpeakerHandler* Listener::SpeechQueue() {
    const auto& source = SpeechQueueSlot();
    return source ? source() : nullptr;
}

void Listener::OnEnable() {
    Subscribe();
    OnLocalize();
}

void Listener::OnDisable() { Unsubscribe(); }

void Listener::Subscribe() {
    // Enabling twice would otherwise overwrite the tokens and leave the first handlers registered
    // with no way to remove them.
    if (IsSubscribed() || IsSubscribedToModeChange()) Unsubscribe();
    if (platform::ISpeechRecognition* recognition = platform::Services::Current().speechRecognition) {
        recognition_ = recognition;
        // The handlers capture a raw this, so they must be removed before the object dies. They
        // call virtual methods, so a derived class's override receives the data.
        resultToken_ = recognition->resultReceived.Add([this](const std::string& data) { OnResultSpeech(data); });
        errorToken_ = recognition->errorReceived.Add([this](const std::string& data) { onErrorCallback(data); });
        partialToken_ = recognition->partialResultReceived.Add(
            [this](const std::string& data) { onPartialResultsCallback(data); });
    } else {
        engine::Log::Warning(name() + ": no speech recognition service installed; not listening");
    }
    if (ModeChangeEvent* modeChange = CurrentModeChange()) {
        modeChange_ = modeChange;
        modeChangeToken_ = modeChange->Add([this] { OnChangeMode(); });
    }
}

void Listener::Unsubscribe() {
    // Tokens belong to the event that issued them: only that same service is touched.
    if (recognition_ && recognition_ == platform::Services::Current().speechRecognition) {
        recognition_->resultReceived.Remove(resultToken_);
        recognition_->errorReceived.Remove(errorToken_);
        recognition_->partialResultReceived.Remove(partialToken_);
    }
    // Cleared even when the service was replaced and nothing was removed, so a second call does
    // nothing.
    recognition_ = nullptr;
    resultToken_ = errorToken_ = partialToken_ = engine::kNoSubscription;
    // The screen manager may already be gone when the application closes.
    if (modeChange_ && modeChange_ == CurrentModeChange()) modeChange_->Remove(modeChangeToken_);
    modeChange_ = nullptr;
    modeChangeToken_ = engine::kNoSubscription;
}

void Listener::OnResultSpeech(const std::string& data) { engine::Log::Info(name() + " OnResultSpeech " + data); }

void Listener::onErrorCallback(const std::string& data) {
    engine::Log::Info("onErrorCallback " + data);
    // The request replaces the queue: the sentence being said is cut and waiting ones are dropped.
    if (SpeakerHandler* queue = SpeechQueue()) queue->PleaseRepeat();
    else engine::Log::Warning("onErrorCallback: no speech output queue to ask for a repeat");
}

void Listener::onPartialResultsCallback(const std::string& data) {
    engine::Log::Info("onPartialResultsCallback " + data);
}

void Listener::OnChangeMode() { OnLocalize(); }

}  // namespace echogrid
