/*
 * Checks how the data folder is chosen and held: reading the command-line flag, falling back to
 * the XDG and home folders, and locking the folder for one run. The parsing and default rules are
 * tested as tables of plain arguments, so those cases do not depend on the environment. The later
 * tests use real temporary folders, and one of them reads the machine's own environment to work
 * out what to expect.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "platform/DiskFileSystem.h"
#include "tests/platform/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using engine::LogLevel;

// The vector lacks the null entry that ends a real argv, so the parser has to stop at the count,
// notably when the flag comes last with no value.
DataDirFlag Parse(std::vector<const char*> args) { return ParseDataDirFlag(static_cast<int>(args.size()), args.data()); }

TEST(DataFolder, ParsesTheFlag) {
    // Both spellings are accepted, the last of two flags wins, and a longer name that merely
    // begins the same is not a match. A flag without a folder still counts as present but carries
    // an error.
    const struct {
        std::vector<const char*> args;
        bool present;
        const char* folder;
        bool error;
    } cases[] = {
        {{"echogrid"}, false, "", false},
        {{"echogrid", "--tty"}, false, "", false},
        {{"echogrid", "--data-dir", "/srv/eg"}, true, "/srv/eg", false},
        {{"echogrid", "--headless", "--data-dir=/tmp/x y"}, true, "/tmp/x y", false},
        {{"echogrid", "--data-dir", "/a", "--data-dir", "/b"}, true, "/b", false},
        {{"echogrid", "--data-dir"}, true, "", true},
        {{"echogrid", "--data-dir="}, true, "", true},
        {{"echogrid", "--data-directory", "/x"}, false, "", false},
    };
    for (const auto& c : cases) {
        const DataDirFlag flag = Parse(c.args);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "none");
        EXPECT_EQ(flag.present, c.present);
        EXPECT_EQ(flag.folder, c.folder);
        EXPECT_EQ(!flag.error.empty(), c.error);
    }
}

TEST(DataFolder, DefaultFollowsXdgRules) {
    // An empty or relative XDG value is treated as unset and the home folder is used. With no home
    // either, the result is empty and the caller must handle it.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/ana", "/xdg/data/echogrid"},
        {nullptr, "/home/ana", "/home/ana/.local/share/echogrid"},
        {"", "/home/ana", "/home/ana/.local/share/echogrid"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/echogrid"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultDataFolder(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Files must never resolve against the filesystem root.
TEST(DataFolder, WithNeitherXdgNorHomeTheWorkingFolderIsUsed) {
    testing::LogCapture log;
    EXPECT_EQ(DefaultDataFolderOrLocal(nullptr, nullptr), "echogrid-data");
    // A relative XDG path and an empty home count as missing, just like null.
    EXPECT_EQ(DefaultDataFolderOrLocal("relative", ""), "echogrid-data");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "neither XDG_DATA_HOME nor HOME is set"));
    EXPECT_EQ(DefaultDataFolderOrLocal(nullptr, "/home/ana"), "/home/ana/.local/share/echogrid");
}

TEST(DataFolder, FlagOverridesDefaultAndBadFlagFallsBack) {
    testing::TempFolder tmp;
    const std::string wanted = tmp / "override/data";
    // Holds a pointer into `wanted`, which therefore has to outlive this vector.
    const std::vector<const char*> args = {"echogrid", "--data-dir", wanted.c_str()};
    const std::string chosen = ChooseDataFolder(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(chosen, wanted);
    // Neither level of this path exists beforehand; once the file system object is built on it,
    // the whole path must.
    DiskFileSystem files(chosen);
    EXPECT_EQ(files.DataFolder(), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    testing::LogCapture log;
    const std::vector<const char*> bad = {"echogrid", "--data-dir"};
    const std::string fallback = ChooseDataFolder(static_cast<int>(bad.size()), bad.data());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "--data-dir needs a folder"));
    // Depends on the environment the test runs in, so the expected folder is worked out here and
    // not written as a constant.
    const std::string expected = DefaultDataFolder().empty() ? "echogrid-data" : DefaultDataFolder();
    EXPECT_EQ(fallback, expected);
}

// Two copies of the game on one folder saved over each other's progress.
TEST(DataFolder, OneRunAtATimeHoldsAFolder) {
    testing::TempFolder tmp;
    const std::string folder = tmp.Path() + "/new";  // made when missing
    {
        DataFolderLock first(folder);
        EXPECT_FALSE(first.HeldElsewhere());
        // Both locks belong to the same process, so a second holder has to be noticed even there,
        // not just between two processes.
        DataFolderLock second(folder);
        EXPECT_TRUE(second.HeldElsewhere());
    }
    DataFolderLock again(folder);  // let go with its holder
    EXPECT_FALSE(again.HeldElsewhere());
}

}  // namespace
}  // namespace echogrid::platform
