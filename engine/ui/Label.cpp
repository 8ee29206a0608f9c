/*
 * Turns a label's text and style into runs and measured lines. Runs feeds both Layout and
 * PreferredSize, so markup and bold affect drawing and measuring in the same way.
 */
#include "engine/ui/Label.h"

#include <utility>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
void Label::SetText(std::string text) { AssignDrawn(text_, std::move(text)); }
void Label::SetFont(std::string family) { AssignDrawn(font_, std::move(family)); }
void Label::SetFontSize(float size) { AssignDrawn(fontSize_, size); }
void Label::SetBold(bool value) { AssignDrawn(bold_, value); }
void Label::SetAlignment(Alignment a) { AssignDrawn(alignment_, a); }
void Label::SetWrap(bool value) { AssignDrawn(wrap_, value); }
void Label::SetRichText(bool value) { AssignDrawn(richText_, value); }

std::vector<TextRun> Label::Runs() const {
    std::vector<TextRun> runs;
    if (richText_) {
        runs = ParseBoldMarkup(text_);
    } else if (!text_.empty()) {
        runs.push_back({text_, false});
    }
    // Whole-text bold is applied after parsing, so it overrides the runs that markup left plain.
    if (bold_)
        for (TextRun& r : runs) r.bold = true;
    return runs;
}

// The width comes from the box at call time, or is 0 without one, so a resized box needs a new
// call.
TextBlock Label::Layout() const {
    const RectTransform* box = rectTransform();
    const float width = box != nullptr ? box->size().x : 0.0f;
    return LayoutText(Runs(), {font_, fontSize_, bold_}, width, wrap_, TextMetrics());
}

Vector2 Label::PreferredSize() const {
    // Wrapping is off here, whatever wrap_ says.
    const TextBlock block = LayoutText(Runs(), {font_, fontSize_, bold_}, 0.0f, false, TextMetrics());
    return {block.width, block.height()};
}

}  // namespace echogrid::engine::ui
