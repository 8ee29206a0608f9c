#pragma once
// Hold to talk. Pressing plays the button sound, cuts the speech output queue (the
// microphone must not hear the game's own voice) and starts the recognition; releasing
// stops it, and the recognised text then reaches every active Listener.
//
// Place it on the scene object of the speak button, next to the widget that draws it
// and gives it its looks; the object needs a raycast target (an Image) to be pressed.
#include <cstdint>
#include <set>

#include "engine/Component.h"
#include "engine/ui/PointerHandler.h"

namespace echogrid {

class UISpeakButton : public engine::Component, public engine::ui::PointerHandler {
public:
    static constexpr const char* kPrompt = "Speak any";

    // False while a listening is under way.
    bool stopSpeaking = true;

    bool IsListening() const { return !stopSpeaking; }

    // While false, presses and releases are ignored. Switching it off during a
    // listening ends that listening, since its release would be ignored.
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    // A finger that the event system lets go without an up (touch switched off) counts
    // as a release.
    void OnPointerExit(const engine::ui::PointerEventData& data) override;

protected:
    // Hidden or destroyed while held: no release will come, so the listening ends here.
    void OnDisable() override;

private:
    static int64_t Key(const engine::ui::PointerEventData& data);
    void StartRecording();
    void Release();
    void EndListening();

    bool interactable = true;
    std::set<int64_t> heldPointers_;
};

}  // namespace echogrid
