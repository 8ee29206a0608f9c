#pragma once
// A text in its box: font family, size in canvas units, colour, alignment, wrapping and
// "<b>…</b>" bold markup (when richText is on).
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace echogrid::engine::ui {

inline constexpr const char* kDefaultFont = "Roboto";

class Label : public Graphic {
public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    const std::string& font() const { return font_; }
    void SetFont(std::string family);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool bold() const { return bold_; }  // the whole text
    void SetBold(bool value);
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a);
    bool wrap() const { return wrap_; }
    void SetWrap(bool value);
    bool richText() const { return richText_; }
    void SetRichText(bool value);

    // The text as drawn: markup parsed, whole-text bold applied.
    std::vector<TextRun> Runs() const;
    // Lines laid out in canvas units for the box's current width.
    TextBlock Layout() const;
    // Size of the text without wrapping, in canvas units.
    Vector2 PreferredSize() const;

private:
    std::string text_;
    std::string font_ = kDefaultFont;
    float fontSize_ = 36.0f;
    bool bold_ = false;
    Alignment alignment_ = Alignment::MiddleCenter;
    bool wrap_ = true;
    bool richText_ = true;
};

}  // namespace echogrid::engine::ui
