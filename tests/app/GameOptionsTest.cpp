/*
 * Runs ParseGameOptions on argument lists and checks both the options it returns and the errors it
 * prints on standard output. A helper captures that output for each call, so a refused value is
 * seen twice: as a message and as an option left unset. A table covers good and bad values in both
 * spellings, then one call passes many flags with "=", and a last one gives a relative content
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/frontends/GameSetup.h"

namespace echogrid {
namespace {

// What ParseGameOptions printed while it parsed `args`.
GameOptions Parse(const std::vector<std::string>& args, std::string& printed) {
    std::ostringstream out;
    // The old buffer must be put back before `out` goes away, or std::cout would keep writing to a
    // destroyed one.
    std::streambuf* const previous = std::cout.rdbuf(out.rdbuf());
    GameOptions options = ParseGameOptions(args);
    std::cout.rdbuf(previous);
    printed = out.str();
    return options;
}

TEST(GameOptions, ValuesFollowTheFlagOrItsEqualsSignAndBadOnesAreRefusedAloud) {
    // The seed must fit 32 bits: 4294967295 is kept, 4294967296 is refused. A flag is not taken as
    // another's value: in "--seed --data-dir /x" the seed is missing but the folder is still read.
    // Likewise an empty "--data-dir=" does not stop "--seed 3" after it.
    const struct {
        std::vector<std::string> args;
        std::string dataDir;
        std::optional<uint32_t> seed;
        std::string printed;  // empty: nothing
    } cases[] = {
        {{"--tty", "--data-dir=/x", "--seed=7"}, "/x", 7u, ""},
        {{"--data-dir", "/x", "--seed", "4294967295"}, "/x", 4294967295u, ""},
        {{"--seed", "-1"}, "", std::nullopt, "error: --seed takes a whole number"},
        {{"--seed", "4294967296"}, "", std::nullopt, "error: --seed takes a whole number"},
        {{"--seed", "12abc"}, "", std::nullopt, "error: --seed takes a whole number"},
        {{"--seed", ""}, "", std::nullopt, "error: --seed needs a value"},
        {{"--seed", "--data-dir", "/x"}, "/x", std::nullopt, "error: --seed needs a value\n"},
        {{"--data-dir=", "--seed", "3"}, "", 3u, "error: --data-dir needs a value\n"},
        {{"--data-dir"}, "", std::nullopt, "error: --data-dir needs a value\n"},
        {{"--tutorial=yes"}, "", std::nullopt, "error: unknown argument --tutorial=yes\n"},
    };
    for (const auto& c : cases) {
        std::string printed;
        const GameOptions options = Parse(c.args, printed);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(options.dataDir, c.dataDir);
        EXPECT_EQ(options.seed, c.seed);
        // Any text starts with an empty string, so silence needs its own exact check.
        if (c.printed.empty()) {
            EXPECT_EQ(printed, "");
        } else {
            // Only the start is compared, so a row may leave out the rest of the message; a row
            // ending in "\n" also fixes where its line ends.
            EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        }
    }
    // Every flag with a value takes the "=" form.
    std::string printed;
    const GameOptions options = Parse({"--backoffice=http://b/", "--content-dir=/c", "--grid=g.json", "--lang=en",
                                       "--nav=sans", "--voice=total", "--screenshot-dir=/s", "--script=s.txt",
                                       "--ads=NoFill"},
                                      printed);
    // One refused flag would print an error, so this covers the whole call; the fields below show
    // that each value reached its own option.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(options.backOffice, "http://b/");
    EXPECT_EQ(options.contentDir, "/c");
    EXPECT_EQ(options.gridFile, "g.json");
    EXPECT_EQ(options.lang, ELang::English);
    EXPECT_EQ(options.nav, ESpeechMode::Sans);
    EXPECT_EQ(options.voice, ESpeechMode::Total);
    EXPECT_EQ(options.screenshotDir, "/s");
    EXPECT_EQ(options.scriptFile, "s.txt");
    EXPECT_EQ(options.ads, "NoFill");
    // Files are read from the data folder by default: a relative content folder is
    // made whole from where the game starts.
    const GameOptions relative = Parse({"--content-dir", "my/content/"}, printed);
    // The trailing slash goes too: started in /home/g, "my/content/" becomes "/home/g/my/content".
    EXPECT_EQ(relative.contentDir, (std::filesystem::current_path() / "my/content").string());
}

}  // namespace
}  // namespace echogrid
