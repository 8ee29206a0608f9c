/*
 * Holds the form encoding to exact strings: first single components, then a whole form encoded and
 * decoded again, then the decoder alone on input the encoder would write differently. Uppercase
 * hex digits, a plus for each space and the order of fields are therefore all fixed by these
 * checks.
 */
#include <gtest/gtest.h>

#include "platform/Http.h"

namespace echogrid::platform {
namespace {

TEST(FormEncoding, EncodesOneComponent) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"-._~", "-._~"},
        {"a b  c", "a+b++c"},
        {"a&b=c", "a%26b%3Dc"},
        {"+%", "%2B%25"},
        {"/?#:@!$'()*,;", "%2F%3F%23%3A%40%21%24%27%28%29%2A%2C%3B"},
        {"[4,17,30]", "%5B4%2C17%2C30%5D"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // "été"
        {"\xE2\x82\xAC", "%E2%82%AC"},           // euro sign
        {"line\nbreak", "line%0Abreak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncodeComponent(c.text), c.encoded) << c.text;
    }
}

TEST(FormEncoding, KeepsFieldOrderAndRoundTrips) {
    // The text literal is split after \xA7 because a hex escape takes in each hex digit that
    // follows, and the "a" of "a va" is one.
    const Form form = {{"player_id", "-1"}, {"are_full_version", "1"}, {"grids_id", "[4,17,30]"},
                       {"text", "\xC3\xA7" "a va & toi ?"}, {"empty", ""}};
    const std::string body = EncodeForm(form);
    EXPECT_EQ(body,
              "player_id=-1&are_full_version=1&grids_id=%5B4%2C17%2C30%5D&text=%C3%A7a+va+%26+toi+%3F&empty=");
    const auto decoded = DecodeForm(body);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, form);
    EXPECT_EQ(EncodeForm({}), "");
}

TEST(FormEncoding, DecodeAcceptsPercentSpacesAndRejectsBadEscapes) {
    // A field with no equals sign decodes to an empty value.
    const auto spaced = DecodeForm("a=b%20c&d");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(*spaced, (Form{{"a", "b c"}, {"d", ""}}));
    // The escapes have no digit, one digit, or a digit that is not hex, in a value and in a name.
    // Each makes the whole decode return nothing, not a partial form.
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "%G1=x"}) {
        EXPECT_FALSE(DecodeForm(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace echogrid::platform
