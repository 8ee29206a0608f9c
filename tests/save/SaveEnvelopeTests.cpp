/*
 * Pins the byte layout that SaveEnvelope puts around the JSON text, from both sides. Wrap is
 * compared with bytes written by hand and with the fixture file, and what it produces goes back
 * through Unwrap to give the text again. The refusal tests then damage a good stream, by cutting
 * it or changing a byte, and expect ok to be false with a message in error.
 */
#include "save/SaveEnvelope.h"

#include <gtest/gtest.h>

#include "SaveTestSupport.h"

namespace echogrid {
namespace {

TEST(SaveEnvelope, WrapsTextInHeaderStringAndEndRecords) {
    const std::string stream = SaveEnvelope::Wrap("{}");
    // The explicit 26 is needed because the literal holds zero bytes and would otherwise end at
    // its first one. It is 17 header bytes, 5 for the string record's type and id, 1 length byte,
    // the 2 characters and the closing 0x0b.
    const std::string expected("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
                               "\x06\x01\x00\x00\x00\x02{}\x0b",
                               26);
    EXPECT_EQ(stream, expected);
    auto read = SaveEnvelope::Unwrap(stream);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text, "{}");
}

TEST(SaveEnvelope, FixtureFileIsTheWrappedJsonText) {
    const std::string fixture = testing::FixtureSave();
    const std::string json = testing::FixtureJson();
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(SaveEnvelope::Wrap(json), fixture);
    auto read = SaveEnvelope::Unwrap(fixture);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text, json);
}

TEST(SaveEnvelope, LengthPrefixUsesSevenBitGroupsLowFirst) {
    struct Case {
        size_t size;
        std::string prefix;
    };
    // Seven bits go in each byte, with the high bit set while more follow: 300 is 2 * 128 + 44,
    // hence 0xac (44 + 128) then 0x02. Sizes on either side of 128 and 16384 show where the prefix
    // grows.
    const Case cases[] = {{0, std::string(1, '\0')},
                          {127, "\x7f"},
                          {128, "\x80\x01"},
                          {300, "\xac\x02"},
                          {16383, "\xff\x7f"},
                          {16384, std::string("\x80\x80\x01", 3)}};
    for (const auto& c : cases) {
        const std::string text(c.size, 'a');
        const std::string stream = SaveEnvelope::Wrap(text);
        EXPECT_EQ(stream.substr(22, c.prefix.size()), c.prefix) << c.size;
        EXPECT_EQ(stream.size(), 22 + c.prefix.size() + c.size + 1) << c.size;
        auto read = SaveEnvelope::Unwrap(stream);
        ASSERT_TRUE(read.ok) << c.size << ": " << read.error;
        EXPECT_EQ(read.text.size(), c.size);
    }
}

TEST(SaveEnvelope, EveryCutOfTheFixtureIsRefused) {
    const std::string fixture = testing::FixtureSave();
    for (size_t length = 0; length < fixture.size(); ++length) {
        auto read = SaveEnvelope::Unwrap(std::string_view(fixture).substr(0, length));
        EXPECT_FALSE(read.ok) << "cut at " << length;
        EXPECT_FALSE(read.error.empty()) << "cut at " << length;
    }
}

TEST(SaveEnvelope, RefusesStreamsThatAreNotOneRootString) {
    const std::string good = SaveEnvelope::Wrap("{}");
    auto with = [&](size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Offsets follow the 26-byte stream for "{}": 9 is the major version, 17 the record type, 18
    // the string's id, 22 the length and 25 the end record. The five-byte length decodes to
    // 2415919103, above the Int32 maximum of 2147483647.
    const Case cases[] = {
        {"plain JSON", "{\"version\":\"1\"}", "not a serialization stream"},
        {"other major version", with(9, 2), "unsupported stream version"},
        {"root is a class record", with(17, 0x05), "root object is not a string"},
        {"string is not the root", with(18, 2), "root object is not a string"},
        {"length past the end", with(22, 0x7f), "stream cut inside the string"},
        {"no end record", with(25, 0x0c), "unexpected record type"},
        {"length of six groups", good.substr(0, 22) + std::string("\xff\xff\xff\xff\xff\x01", 6), "out of range"},
        {"length above Int32", good.substr(0, 22) + std::string("\xff\xff\xff\xff\x08", 5), "out of range"},
        {"stray bytes", good + "x", "stray bytes"},
    };
    for (const auto& c : cases) {
        auto read = SaveEnvelope::Unwrap(c.bytes);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
    }
}

}  // namespace
}  // namespace echogrid
