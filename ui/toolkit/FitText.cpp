/*
 * Shrinks a label's font until its text fits the box, and goes back to the base size when there is
 * room. Update compares the label with the text, font and box size recorded by the last Fit, and
 * calls Fit again only on a difference. Fit scales one-line text by a ratio, or hands wrapped text
 * to FitWrapped, which searches for a size.
 */
#include "ui/toolkit/FitText.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace echogrid::toolkit {

namespace {
engine::ui::Vector2 SizeOf(const engine::ui::Label& label) {
    const auto* box = label.sceneObject().GetComponent<engine::ui::RectTransform>();
    return box ? box->size() : engine::ui::Vector2{0, 0};
}
}  // namespace

void FitText::Update() {
    if (label == nullptr) label = GetComponent<engine::ui::Label>();
    if (label == nullptr) return;
    const engine::ui::Vector2 size = SizeOf(*label);
    if (label->text() != text_ || label->font() != font_ || size.x != width_ || (wrapped && size.y != height_)) Fit();
}

void FitText::Fit() {
    if (label == nullptr) label = GetComponent<engine::ui::Label>();
    if (label == nullptr) return;
    // Captured before any shrinking, so later fits start from the full size and not from a reduced
    // one.
    if (baseSize <= 0) baseSize = label->fontSize();
    text_ = label->text();
    font_ = label->font();
    const engine::ui::Vector2 size = SizeOf(*label);
    width_ = size.x;
    height_ = size.y;
    const float room = width_ - 2 * margin;
    if (room <= 0) return;  // not laid out yet
    label->SetFontSize(baseSize);
    if (wrapped) return FitWrapped(room);
    const float wanted = label->PreferredSize().x;
    // Takes width as proportional to size: at base 40, text 250 wide in a room of 200 gets 40 *
    // 200 / 250 = 32.
    if (wanted > room) label->SetFontSize(baseSize * room / wanted);
}

void FitText::FitWrapped(float roomWidth) {
    const float roomHeight = height_ - 2 * margin;
    if (roomHeight <= 0) return;
    const auto runs = label->Runs();
    // Lines broken at the room's width: the box's own, a little wider, breaks no more often.
    const auto fits = [&](float size) {
        const engine::ui::TextBlock block = engine::ui::LayoutText(runs, {label->font(), size, label->bold()}, roomWidth,
                                                                   true, engine::ui::TextMetrics());
        return block.width <= roomWidth && block.height() <= roomHeight;
    };
    if (fits(baseSize)) return;
    // Smaller type never breaks into more lines, so the largest size that fits is found by halving.
    float low = 0;
    float high = baseSize;
    // low is the largest size found to fit, or still 0; sixteen halvings bring a base of 40 within
    // 0.001.
    for (int i = 0; i < 16; ++i) {
        const float middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    label->SetFontSize(std::max(low, 1.0f));
}

}  // namespace echogrid::toolkit
