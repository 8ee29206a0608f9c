/*
 * Hover and press flags follow the pointer whether or not the widget is interactable; only the
 * click checks that, at the moment it arrives.
 */
#include "engine/ui/Clickable.h"

#include "engine/ui/CanvasGroup.h"

namespace echogrid::engine::ui {

void Clickable::SetInteractable(bool value) { interactable_ = value; }

bool Clickable::IsInteractable() const { return interactable_ && CanvasGroup::IsInteractable(sceneObject()); }

void Clickable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Clickable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    // Coming back with the button still held does not restore the press.
    pressed_ = false;
}
void Clickable::OnPointerDown(const PointerEventData& data) {
    if (data.button == PointerButton::Left) pressed_ = true;
}
void Clickable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Clickable::OnPointerClick(const PointerEventData& data) {
    if (data.button != PointerButton::Left || !sceneObject().activeInHierarchy() || !IsInteractable()) return;
    onClick();
}

// The event system skips disabled handlers, so no exit or up would clear these.
void Clickable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
}

}  // namespace echogrid::engine::ui
