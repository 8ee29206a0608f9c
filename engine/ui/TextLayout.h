#pragma once
// Text measuring (installed by the renderer) and line breaking, shared by labels that
// need their preferred size and by the renderer that draws them.
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::engine::ui {

struct FontRequest {
    std::string family;  // "Roboto", "OpenDyslexic"
    float size = 32.0f;   // pixels (or canvas units, as the caller measures)
    bool bold = false;
};

class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    virtual float TextWidth(std::string_view utf8, const FontRequest& font) = 0;
    virtual float LineHeight(const FontRequest& font) = 0;
};

// The measurer used for preferred sizes; a crude estimate when no renderer installed one.
void SetTextMetrics(ITextMetrics* metrics);
ITextMetrics& TextMetrics();

struct TextRun {
    std::string text;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits "<b>bold</b> plain" into runs. Unknown or unbalanced tags stay as text;
// a missing "</b>" keeps bold to the end.
std::vector<TextRun> ParseBoldMarkup(std::string_view text);

struct LinePiece {
    std::string text;
    bool bold = false;
    float x = 0.0f;  // from the line's left edge
    float width = 0.0f;
};
struct TextLine {
    std::vector<LinePiece> pieces;
    float width = 0.0f;
};
struct TextBlock {
    std::vector<TextLine> lines;
    float lineHeight = 0.0f;
    float width = 0.0f;  // widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// Lines of the runs, broken at spaces to fit maxWidth when wrap is set, and at "\n"
// always. A word wider than the line stands alone on its line.
TextBlock LayoutText(const std::vector<TextRun>& runs, const FontRequest& font, float maxWidth, bool wrap,
                     ITextMetrics& metrics);

}  // namespace echogrid::engine::ui
