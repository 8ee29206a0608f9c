/*
 * A new colour, enabling and disabling each mark the UI as changed, so that hover can be worked
 * out again; setting the same colour does nothing.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {

void Graphic::SetColor(Color c) {
    if (color_ == c) return;
    color_ = c;
    UiChanges::Mark();
}

void Graphic::SetRaycastTarget(bool value) { AssignDrawn(raycastTarget_, value); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::OnEnable() { UiChanges::Mark(); }
void Graphic::OnDisable() { UiChanges::Mark(); }

}  // namespace echogrid::engine::ui
