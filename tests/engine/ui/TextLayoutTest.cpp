/*
 * Follows text from markup to placed pieces: parsing splits a string into runs of one weight, and
 * layout breaks the runs into lines of positioned pieces. A label chooses its runs from its own
 * bold and rich text switches. Fixed metrics replace real font measurement, so the expected
 * positions can be worked out by counting characters.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"

namespace echogrid::testing {
namespace {

using engine::ui::TextRun;
using Runs = std::vector<TextRun>;

// Every byte is 10 units wide (bold 12); lines are 20 high.
class FixedMetrics : public engine::ui::ITextMetrics {
public:
    // The requested font size is ignored and bytes are counted, so the sums hold for plain ASCII
    // text.
    float TextWidth(std::string_view s, const engine::ui::FontRequest& f) override {
        return static_cast<float>(s.size()) * (f.bold ? 12.0f : 10.0f);
    }
    float LineHeight(const engine::ui::FontRequest&) override { return 20.0f; }
};

TEST(TextLayoutTest, BoldMarkup) {
    struct Case {
        const char* text;
        Runs expected;
    };
    // An unclosed bold tag lasts to the end, while a stray closing tag or another tag stays in the
    // text as written. Empty text gives no runs at all, not one empty run.
    const Case cases[] = {
        {"plain", {{"plain", false}}},
        {"a <b>big</b> word", {{"a ", false}, {"big", true}, {" word", false}}},
        {"<b>all</b>", {{"all", true}}},
        {"<b>open to the end", {{"open to the end", true}}},
        {"stray </b> and <i>", {{"stray </b> and <i>", false}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::ui::ParseBoldMarkup(c.text), c.expected);
    }
}

TEST(TextLayoutTest, WrapsAtSpacesAndNewLines) {
    FixedMetrics metrics;
    const auto block = engine::ui::LayoutText(engine::ui::ParseBoldMarkup("line <b>three</b> is here\nnext"),
                                              {"Roboto", 20, false}, 100.0f, true, metrics);
    ASSERT_EQ(block.lines.size(), 4u);
    // "line three" = 40 + 10 + 60 = 110 > 100, so "three" starts line 2.
    ASSERT_EQ(block.lines[0].pieces.size(), 1u);
    EXPECT_EQ(block.lines[0].pieces[0].text, "line");
    ASSERT_EQ(block.lines[1].pieces.size(), 2u);
    EXPECT_EQ(block.lines[1].pieces[0].text, "three");
    EXPECT_TRUE(block.lines[1].pieces[0].bold);
    EXPECT_EQ(block.lines[1].pieces[1].text, "is");  // the space between weights belongs to neither
    // "three" is 5 × 12 = 60 wide, and the space after it counts 10, the regular width and not the
    // bold 12.
    EXPECT_FLOAT_EQ(block.lines[1].pieces[1].x, 70.0f);
    EXPECT_FLOAT_EQ(block.lines[1].width, 90.0f);
    EXPECT_EQ(block.lines[2].pieces[0].text, "here");  // "three is here" would be 140
    // "here next" would be 90 wide and fit, so it is the newline that forces this break.
    EXPECT_EQ(block.lines[3].pieces[0].text, "next");
    EXPECT_FLOAT_EQ(block.height(), 80.0f);

    // With wrapping off the limit of 50 has no effect: 16 characters give one line of 160.
    const auto unwrapped = engine::ui::LayoutText({{"a very long line", false}}, {"Roboto", 20, false}, 50.0f, false, metrics);
    ASSERT_EQ(unwrapped.lines.size(), 1u);
    ASSERT_EQ(unwrapped.lines[0].pieces.size(), 1u);  // words of one weight merge into one piece
    EXPECT_EQ(unwrapped.lines[0].pieces[0].text, "a very long line");
    EXPECT_FLOAT_EQ(unwrapped.width, 160.0f);
}

TEST(TextLayoutTest, LabelAppliesWholeBoldAndRichTextSwitch) {
    engine::ui::Label label("<b>x</b>y");
    EXPECT_EQ(label.Runs(), (Runs{{"x", true}, {"y", false}}));
    label.SetRichText(false);
    // With rich text off the tags are ordinary characters.
    EXPECT_EQ(label.Runs(), (Runs{{"<b>x</b>y", false}}));
    label.SetBold(true);
    // The label's own bold applies to the whole run, even with markup parsing off.
    EXPECT_EQ(label.Runs(), (Runs{{"<b>x</b>y", true}}));
}

}  // namespace
}  // namespace echogrid::testing
