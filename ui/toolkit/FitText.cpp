/*
 * Shrinks a label's font by plain proportion so its preferred width fits its box. Update compares
 * the label's text, font and box width with the values remembered by the last Fit, and Fit runs
 * again when one differs.
 */
#include "ui/toolkit/FitText.h"

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace echogrid::toolkit {

namespace {
float WidthOf(const engine::ui::Label& label) {
    const auto* box = label.sceneObject().GetComponent<engine::ui::RectTransform>();
    return box ? box->size().x : 0;
}
}  // namespace

void FitText::Update() {
    if (label == nullptr) label = GetComponent<engine::ui::Label>();
    if (label == nullptr) return;
    if (label->text() != text_ || label->font() != font_ || WidthOf(*label) != width_) Fit();
}

void FitText::Fit() {
    if (label == nullptr) label = GetComponent<engine::ui::Label>();
    if (label == nullptr) return;
    if (baseSize <= 0) baseSize = label->fontSize();
    text_ = label->text();
    font_ = label->font();
    width_ = WidthOf(*label);
    const float room = width_ - 2 * margin;
    if (room <= 0) return;  // not laid out yet
    // Measuring starts at the base size, not the current one, so a font shrunk earlier can grow
    // back. With base 40, room 300 and a preferred width of 400, the size becomes 40 * 300 / 400 =
    // 30.
    label->SetFontSize(baseSize);
    const float wanted = label->PreferredSize().x;
    if (wanted > room) label->SetFontSize(baseSize * room / wanted);
}

}  // namespace echogrid::toolkit
