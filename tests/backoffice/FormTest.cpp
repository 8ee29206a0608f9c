/*
 * Tests the parsing of request input without a server or a store: URL-encoded form bodies, 32-bit
 * integers and bracketed id lists. Refused input gives an empty result, and the form and id list
 * parsers can also put the reason into a string the caller passes.
 */
#include <gtest/gtest.h>

#include <string>

#include "backoffice/Form.h"

using namespace echogrid::backoffice;

TEST(BackOfficeForm, DecodesFieldsAndKeepsTheLastRepeat) {
    // %5B, %2C and %5D stand for "[", "," and "]", a plus sign becomes a space, and a name without
    // "=" gets an empty value.
    const auto form = ParseForm("player_id=-1&grids_id=%5B4%2C17%5D&msg=a+b&type=0&type=1&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("player_id"), "-1");
    EXPECT_EQ(form->at("grids_id"), "[4,17]");
    EXPECT_EQ(form->at("msg"), "a b");
    EXPECT_EQ(form->at("type"), "1");
    EXPECT_EQ(form->at("flag"), "");
    // An empty body is valid and gives a form without fields, not a refusal.
    EXPECT_TRUE(ParseForm("") && ParseForm("")->empty());
}

TEST(BackOfficeForm, RefusesBadEscapesAndNamelessFields) {
    // In the last body the first field is fine, yet one bad escape refuses the whole form.
    for (const char* body : {"type=%zz", "type=%4", "type=%", "=1", "a=1&%=2"}) {
        std::string why;
        EXPECT_FALSE(ParseForm(body, &why)) << body;
        EXPECT_FALSE(why.empty()) << body;
    }
}

TEST(BackOfficeForm, Int32IsPlainDecimalOnly) {
    EXPECT_EQ(ParseInt32("0"), 0);
    EXPECT_EQ(ParseInt32("-1"), -1);
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    // 2147483648 is one above the largest int32, so it must be refused rather than wrapped.
    for (const char* bad : {"", "+1", " 1", "1 ", "1.0", "0x1", "2147483648", "1e3", "abc"}) {
        EXPECT_FALSE(ParseInt32(bad)) << bad;
    }
}

TEST(BackOfficeForm, GridsIdTable) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<int32_t> ids;
    };
    std::string tenThousand = "[";
    for (int i = 1; i <= 10000; ++i) tenThousand += (i > 1 ? "," : "") + std::to_string(i);
    tenThousand += "]";
    const Case cases[] = {
        {"[4,17,30]", true, {4, 17, 30}},
        {"[5]", true, {5}},
        {"[3,1,3,2,1]", true, {3, 1, 2}},  // duplicates dropped, first order kept
        {"[1,x]", false, {}},
        {"1;DROP TABLE grids", false, {}},
        {"[1);DROP TABLE grids;--]", false, {}},
        {"[]", false, {}},
        {"[1,,2]", false, {}},
        {"[1,2,]", false, {}},
        {"[1, 2]", false, {}},
        {"4,17", false, {}},
        {"[99999999999]", false, {}},
        {tenThousand, false, {}},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto ids = ParseGridsId(c.text, 1000, &why);
        EXPECT_EQ(ids.has_value(), c.ok) << c.text.substr(0, 40);
        if (c.ok && ids) {
            EXPECT_EQ(*ids, c.ids);
        }
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.text.substr(0, 40);
        }
    }
    // The same text fails above with a limit of 1000, so its length is the reason there. The limit
    // itself is still allowed.
    EXPECT_TRUE(ParseGridsId(tenThousand, 10000));
}
