/*
 * Turns marked-up text into runs of one weight, and runs into lines of positioned pieces.
 * ParseBoldMarkup yields the runs that LayoutText takes. LayoutText gathers non-space pieces into
 * a word and places that word whole once a space, a newline or the end of the input closes it. The
 * installed measurer is shared by the whole process, without a lock; LayoutText does not look at
 * it and uses the one it is passed.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace echogrid::engine::ui {
namespace {

class EstimateMetrics final : public ITextMetrics {
public:
    float TextWidth(std::string_view utf8, const FontRequest& font) override {
        std::size_t codepoints = 0;
        // UTF-8 continuation bytes look like 10xxxxxx, so skipping them counts code points: "été"
        // is five bytes but counts 3, which at size 32 in plain weight gives 3 * 32 * 0.55 = 52.8.
        for (unsigned char c : utf8)
            if ((c & 0xC0u) != 0x80u) ++codepoints;
        return static_cast<float>(codepoints) * font.size * (font.bold ? 0.58f : 0.55f);
    }
    float LineHeight(const FontRequest& font) override { return font.size * 1.2f; }
};

EstimateMetrics estimate;
// Not owned: the installed object must stay alive until another one, or null, is installed. Null
// brings the estimate back.
ITextMetrics* installed = nullptr;

void AppendRun(std::vector<TextRun>& runs, std::string_view text, bool bold) {
    if (text.empty()) return;
    // Joining equal neighbours keeps the runs alternating in weight: "a<b></b>b" gives the single
    // run "ab", as the empty bold part is dropped first.
    if (!runs.empty() && runs.back().bold == bold) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), bold});
}

// A word: consecutive non-space pieces, possibly of both weights.
struct Word {
    std::vector<LinePiece> pieces;
    float width = 0.0f;
};

}  // namespace

void SetTextMetrics(ITextMetrics* metrics) { installed = metrics; }
ITextMetrics& TextMetrics() { return installed != nullptr ? *installed : estimate; }

std::vector<TextRun> ParseBoldMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    bool bold = false;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // compare() clamps at the end of the text, so a cut tag such as "<b" simply fails to
        // match. A "<b>" met while already bold stays in the text.
        if (text.compare(i, 3, "<b>") == 0 && !bold) {
            AppendRun(runs, text.substr(start, i - start), bold);
            bold = true;
            i += 3;
            start = i;
        } else if (text.compare(i, 4, "</b>") == 0 && bold) {
            AppendRun(runs, text.substr(start, i - start), bold);
            bold = false;
            i += 4;
            start = i;
        } else {
            ++i;
        }
    }
    AppendRun(runs, text.substr(start), bold);
    return runs;
}

TextBlock LayoutText(const std::vector<TextRun>& runs, const FontRequest& font, float maxWidth, bool wrap,
                     ITextMetrics& metrics) {
    FontRequest plain = font;
    plain.bold = false;
    FontRequest bold = font;
    bold.bold = true;
    auto measure = [&](std::string_view s, bool isBold) {
        return metrics.TextWidth(s, isBold ? bold : plain);
    };
    const float spaceWidth = measure(" ", false);

    TextBlock block;
    block.lineHeight = metrics.LineHeight(plain);
    TextLine line;
    Word word;
    int pendingSpaces = 0;
    bool lineHasWords = false;

    // Zeroing pendingSpaces drops the spaces around a break, so they neither widen the old line
    // nor indent the next.
    auto endLine = [&] {
        block.width = std::max(block.width, line.width);
        block.lines.push_back(std::move(line));
        line = TextLine{};
        lineHasWords = false;
        pendingSpaces = 0;
    };
    auto flushWord = [&] {
        if (word.pieces.empty()) return;
        const float gap = lineHasWords ? spaceWidth * static_cast<float>(pendingSpaces) : 0.0f;
        // With maxWidth 100, a line of 60, a gap of 10 and a word of 40 make 110, so the word
        // moves down. Without the lineHasWords test, a word that is too wide would leave an empty
        // line above it.
        if (wrap && lineHasWords && line.width + gap + word.width > maxWidth) {
            endLine();
        }
        // Computed again because endLine may just have cleared both values; the gap is then 0.
        const float gapNow = lineHasWords ? spaceWidth * static_cast<float>(pendingSpaces) : 0.0f;
        float x = line.width + gapNow;
        bool first = true;
        for (LinePiece& p : word.pieces) {
            // Pieces of one weight merge into one, so a line of one weight is drawn at once.
            if (!line.pieces.empty() && line.pieces.back().bold == p.bold) {
                LinePiece& last = line.pieces.back();
                // Inside a merged piece the gap must be real spaces in the text; between pieces of
                // different weight it exists only as a jump in x. Later pieces of the same word
                // touch, so they get none.
                if (first) last.text.append(static_cast<std::size_t>(lineHasWords ? pendingSpaces : 0), ' ');
                last.text += p.text;
                // For a last piece at x 0 with width 50, a gap of 10 and a new piece of 30, x is
                // 60 and the width becomes 90, gap included.
                last.width = x + p.width - last.x;
            } else {
                p.x = x;
                line.pieces.push_back(std::move(p));
            }
            x = line.pieces.back().x + line.pieces.back().width;
            first = false;
        }
        line.width = x;
        lineHasWords = true;
        pendingSpaces = 0;
        word = Word{};
    };

    for (const TextRun& run : runs) {
        std::size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                // The word must be placed before the line closes, or it would land on the next
                // one. Each newline closes a line even when empty, so "a\n" gives two lines.
                flushWord();
                endLine();
                ++i;
            } else if (s[i] == ' ') {
                flushWord();
                ++pendingSpaces;
                ++i;
            } else {
                std::size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
                LinePiece piece{s.substr(i, j - i), run.bold, 0.0f, 0.0f};
                piece.width = measure(piece.text, run.bold);
                word.width += piece.width;
                // The word stays open at the end of a run, so "un<b>do</b>" is one word of two
                // pieces and never breaks between them.
                word.pieces.push_back(std::move(piece));
                i = j;
            }
        }
    }
    flushWord();
    if (!runs.empty()) endLine();  // an empty text has no line at all
    return block;
}

}  // namespace echogrid::engine::ui
