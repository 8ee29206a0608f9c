#pragma once
// Base of every component that reacts to recognised speech. While its object is active
// it is subscribed to the recognition service's notifications and to the screen
// manager's mode change; each utterance reaches every active listener, which decides
// by itself whether it concerns it.
//
// An override of OnEnable or OnDisable calls the base first, so that the
// subscriptions stay balanced.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "localization/LocalizeReceiver.h"

namespace echogrid {

namespace platform {
class ISpeechRecognition;
}

class SpeakerHandler;

class Listener : public engine::Component, public ILocalizeReceiver {
public:
    using ModeChangeEvent = engine::Event<>;
    // The screen manager's OnChangeMode, or null once the screen manager is gone.
    using ModeChangeSource = std::function<ModeChangeEvent*()>;
    // The speech output queue, or null when there is none.
    using SpeechQueueSource = std::function<SpeakerHandler*()>;

    ~Listener() override = 0;

    // Installed by the layers that own these services (screen manager, audio manager).
    static void SetModeChangeSource(ModeChangeSource source);
    static void SetSpeechQueueSource(SpeechQueueSource source);
    static SpeakerHandler* SpeechQueue();

    bool IsSubscribed() const { return recognition_ != nullptr; }
    bool IsSubscribedToModeChange() const { return modeChange_ != nullptr; }

protected:
    // Activation step: subscribe, then OnLocalize.
    void OnEnable() override;
    // Deactivation step (also on destroy): unsubscribe.
    void OnDisable() override;
    virtual void OnResultSpeech(const std::string& data);
    // Logs, then asks the queue to have the player repeat.
    virtual void onErrorCallback(const std::string& data);
    virtual void onPartialResultsCallback(const std::string& data);
    virtual void OnChangeMode();
    void OnLocalize() override {}

private:
    void Subscribe();
    void Unsubscribe();

    platform::ISpeechRecognition* recognition_ = nullptr;
    engine::SubscriptionToken resultToken_ = engine::kNoSubscription;
    engine::SubscriptionToken errorToken_ = engine::kNoSubscription;
    engine::SubscriptionToken partialToken_ = engine::kNoSubscription;
    ModeChangeEvent* modeChange_ = nullptr;
    engine::SubscriptionToken modeChangeToken_ = engine::kNoSubscription;
};

}  // namespace echogrid
