#pragma once
// The base of buttons: tracks hover and press, and raises onClick for a primary-button
// click while it is interactable (its own switch and every canvas group above it).
// Derived widgets override the pointer calls for their looks and call these first.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace echogrid::engine::ui {

class Clickable : public Component, public PointerHandler {
public:
    bool interactable() const { return interactable_; }
    virtual void SetInteractable(bool value);
    // The switch, and no canvas group above turning interaction off.
    bool IsInteractable() const;
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    Event<> onClick;

protected:
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace echogrid::engine::ui
