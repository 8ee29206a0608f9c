#pragma once
// The first-start tutorial over the screens: a canvas of its own above them with the
// dimming layer, a Continue button and the handler's object where a step's elements come
// forward, and the stage that finds, moves, dresses and reads out those elements. The
// stage also hears the player: the catalogue's Continue command moves on, its
// instructions commands read the step again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Geometry.h"
#include "tutorial/TutoStage.h"
#include "ui/screens/ScreenVoice.h"

namespace echogrid {
class TutoHandler;
class UIHandler;
}  // namespace echogrid
namespace echogrid::toolkit {
class Button;
}

namespace echogrid::screens {

class ScreenTutoStage : public ScreenListener, public ITutoStage {
public:
    static constexpr const char* kFirstStepHintKey = "VOC_TUTO_FIRST";
    static constexpr const char* kWaitHintKey = "VOC_TUTO_WAIT";
    static constexpr const char* kEndKey = "VOC_TUTO_END";

    engine::WeakRef<UIHandler> handler;
    TutoHandler* tuto = nullptr;
    // The overlay's push-to-talk: touches reach only the tutorial, so it stands over the
    // screens' own one on display, shown and locked as that one is.
    toolkit::Button* speakButton = nullptr;
    // Its Continue button, skinned as the menus' buttons when the tutorial starts.
    toolkit::Button* nextButton = nullptr;

    // Inside the layout on display only (inactive objects included).
    engine::SceneObject* FindElement(std::string_view name) override;
    int32_t SiblingIndex(const engine::SceneObject& element) override;
    // Back under the parent it was taken from, an element gets its own box back exactly
    // (the layout may have been resized meanwhile); elsewhere it keeps its screen rectangle.
    bool Move(engine::SceneObject& element, engine::SceneObject* parent, int32_t siblingIndex) override;
    // The screens' canvas InputReceiver.
    bool SetTouchInput(bool enabled) override;
    void BuildExtra(engine::SceneObject& copy, const TutoTemplateData& data, const std::string& text) override;
    // As the first-run popups read themselves: in the voice mode Total, or before a voice
    // mode is chosen, or once when the player asked for the instructions.
    bool SpeakStep(const std::vector<std::string>& texts, bool first, bool waits) override;
    // Also while the player holds the push-to-talk.
    bool Speaking() override;
    // After a spoken tutorial, says it is over and lets the screen on display read itself.
    void Ended(bool spoken) override;
    // While the tutorial runs: continue and the instructions, for the recogniser.
    void AppendVoiceCommands(VoiceCommandSet& set) const override;

protected:
    void OnEnable() override;
    // The screens hear the same words; the tutorial answers in the next frame, after them,
    // so that what it says is not cut by their replies.
    void OnResultSpeech(const std::string& data) override;
    void Update() override;

private:
    enum class Pending { None, Next, Repeat };
    // The main menu and the resume screen take Continue for themselves.
    bool ScreenTakesContinue() const;
    void FollowScreensSpeakButton();

    Pending pending_ = Pending::None;
    bool asked_ = false;
    bool screenTakesContinue_ = false;

    struct Home {
        engine::WeakRef<engine::SceneObject> element;
        engine::WeakRef<engine::SceneObject> parent;
        engine::ui::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    std::vector<Home> homes_;
};

// Wakes the tutorial's handler object when the screens show their first layout, so the
// steps find the elements of a layout on display.
class TutoLauncher : public engine::Component {
public:
    engine::WeakRef<UIHandler> handler;
    engine::SceneObject* tutorial = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    engine::SubscriptionToken token_ = engine::kNoSubscription;
};

inline constexpr int32_t kTutorialSortingOrder = 100;

// The root "Tutorial" (canvas at kTutorialSortingOrder, input receiver) with
// "TutoBackground" (and its "TutoNextButton" and "TutoSpeakButton") and "TutoHandler". Call inside a scene
// builder, after the screens; returns the handler.
TutoHandler* BuildTutorial(UIHandler* screens);

}  // namespace echogrid::screens
