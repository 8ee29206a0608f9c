/*
 * Checks the text form of a voice profile: a warp, a level and lists of means by model. One test
 * writes a profile and reads it back; the other runs a table of texts through the reader to fix
 * which are usable. The reader is also given the warps and the further model it may accept, so the
 * same text can be usable or not depending on them.
 */
#include <gtest/gtest.h>

#include "platform/backends/VoiceProfile.h"

namespace echogrid::platform {
namespace {

// A warp of 1 is accepted without being listed, as the "warp 1" and "en/1" texts below show.
const std::vector<double> kWarps = {1.4};

TEST(VoiceProfile, WhatIsWrittenIsReadBack) {
    VoiceProfile profile;
    profile.warp = 1.4;
    profile.level = 812.5;
    profile.means["en/1"] = {{54.2161f, -7.9202f, 0.5f}, {54.25f, -7.5f, 0.25f}};
    // The empty loop has to come back empty, without losing the model or its phrase.
    profile.means["en/1.4"] = {{1.5f}, {}};
    profile.means["fr-fr"] = {{-3.25f, 2.0f}, {-3.0f, 2.5f}};
    const std::string text = WriteVoiceProfile(profile);
    // Everything before the first mean line is compared exactly, so the order and the number
    // format count.
    EXPECT_EQ(text.substr(0, text.find("mean")), "warp 1.4\nlevel 812.5\n");
    const auto read = ReadVoiceProfile(text, kWarps, "fr-fr");
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->warp, 1.4);
    EXPECT_EQ(read->level, 812.5);
    ASSERT_EQ(read->means.size(), 3u) << text;
    for (const auto& [model, means] : profile.means) {
        const auto& back = read->means.at(model);
        ASSERT_EQ(back.phrase.size(), means.phrase.size()) << model;
        ASSERT_EQ(back.loop.size(), means.loop.size()) << model;
        // Means pass through decimal text and may lose digits, hence the tolerance; warp and level
        // must match exactly.
        for (size_t i = 0; i < means.phrase.size(); ++i) EXPECT_NEAR(back.phrase[i], means.phrase[i], 1e-4) << model;
        for (size_t i = 0; i < means.loop.size(); ++i) EXPECT_NEAR(back.loop[i], means.loop[i], 1e-4) << model;
    }
    EXPECT_EQ(EnglishMeansKey(1.4), "en/1.4");
    EXPECT_EQ(EnglishMeansKey(1.0), "en/1");
}

TEST(VoiceProfile, AnythingElseIsNotOne) {
    struct Case {
        const char* text;
        bool usable;
    };
    // No kind of line is compulsory, but one bad line refuses the whole text: "warp 1.4" is usable
    // alone and not when "level 99999" follows.
    const Case cases[] = {
        {"warp 1.4\n", true},
        {"warp 1\r\nlevel 3012.2\r\n\r\n", true},  // as an earlier version wrote it, line ends turned
        {"mean en/1.4 loop 1 2\nmean fr-fr phrase -3\n", true},
        {"", false},
        {"warp 3.5\n", false},                    // no such warp
        {"warp nan\n", false},
        {"warp 1.4\nlevel 99999\n", false},
        {"warp 1\nlevel 1\n", false},               // a level cut short: the gain made every word silence
        {"warp 1\nlevel 15\n", true},
        {"warp 1.4 1.2\n", false},
        {"speed 2\n", false},
        {"\x01\xff\xfe junk", false},
        {"mean en/1 phrase 1 nan 3\n", false},
        {"mean en/1 phrase 1 inf\n", false},
        {"mean en/1 phrase 1e9\n", false},        // no cepstral mean is that far out
        {"mean en/1 phrase 54.2 -7.9 100\n", true},
        {"mean en/1 phrase 1000\n", false},       // 25 utterances heard as outside speech
        {"mean en/1 phrase\n", false},
        {"mean en/1 sideways 1 2\n", false},
        {"mean en/3.5 phrase 1 2\n", false},      // a warp it does not have
        {"mean en/1x phrase 1\n", false},
        {"mean de-de phrase 1\n", false},         // a model it does not have
        {"mean en/1 phrase 1 2 three\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadVoiceProfile(c.text, kWarps, "fr-fr").has_value(), c.usable) << c.text;
    std::string many = "mean en/1 phrase";
    // Each value is in range, so it is the number of them, 65, that gets the line refused.
    for (int i = 0; i < 65; ++i) many += " 1";
    EXPECT_FALSE(ReadVoiceProfile(many, kWarps, "fr-fr"));
}

}  // namespace
}  // namespace echogrid::platform
