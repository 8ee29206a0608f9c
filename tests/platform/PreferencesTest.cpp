/*
 * Checks the JSON preference store: values survive a reload, bad files are set aside before
 * anything new is written, and failed saves are reported. The file is loaded when the object is
 * constructed and saved on each change, so the tests build a second object to see what was really
 * stored. Most cases run on an in-memory file system that can be told to fail reads or writes,
 * while the round trip uses a real folder.
 */
#include <gtest/gtest.h>

#include "platform/DiskFileSystem.h"
#include "platform/JsonPreferences.h"
#include "platform/doubles/MemoryFileSystem.h"
#include "tests/platform/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using engine::LogLevel;
using testing::LogCapture;
using testing::MemoryFileSystem;

TEST(JsonPreferences, RoundTripsThroughTheDataFolder) {
    testing::TempFolder tmp;
    DiskFileSystem files(tmp.Path());
    {
        JsonPreferences prefs(files);
        EXPECT_FALSE(prefs.Has("Lang"));
        EXPECT_EQ(prefs.GetString("Lang", "None"), "None");
        EXPECT_TRUE(prefs.Set("Lang", "French"));
        // Non-ASCII text and quotes have to come back unchanged after being escaped in the file.
        EXPECT_TRUE(prefs.Set("Nom", "\xC3\x89lodie \"quoted\""));
        EXPECT_TRUE(prefs.Set("Gone", "x"));
        EXPECT_TRUE(prefs.Delete("Gone"));
    }
    EXPECT_TRUE(files.Exists("prefs.json"));
    // The first object is gone by now, so these values can come from the file alone.
    JsonPreferences reread(files);
    EXPECT_EQ(reread.Get("Lang"), "French");
    EXPECT_EQ(reread.Get("Nom"), "\xC3\x89lodie \"quoted\"");
    EXPECT_FALSE(reread.Has("Gone"));
}

TEST(JsonPreferences, CorruptFileWarnsStartsEmptyAndIsKeptAside) {
    // In order: JSON cut short, valid JSON that is not an object, an empty file, and bytes that
    // are not valid UTF-8. All four count as corrupt.
    for (const char* bad : {"{\"Lang\": \"Fren", "[\"Lang\", \"French\"]", "", "\xFF\xFE"}) {
        SCOPED_TRACE(bad);
        MemoryFileSystem files;
        files.SetFile("prefs.json", bad);
        // Has to start before the preferences are built, since loading happens in the constructor.
        LogCapture log;
        JsonPreferences prefs(files);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json is corrupt"));
        EXPECT_FALSE(prefs.Has("Lang"));
        EXPECT_EQ(files.FileContents("prefs.json.corrupt"), bad);

        ASSERT_TRUE(prefs.Set("Lang", "English"));
        EXPECT_EQ(JsonPreferences(files).Get("Lang"), "English");
    }
}

TEST(JsonPreferences, ABadFileIsNeverWrittenOver) {
    // A second bad file took the first one's place aside; an unreadable one was overwritten.
    MemoryFileSystem files;
    files.SetFile("prefs.json.corrupt", "first");
    files.SetFile("prefs.json", "second");
    // Loading moves the bad file to the next free name, -2, because the first name is taken. The
    // Set() then writes a good prefs.json, which the next step makes unreadable.
    JsonPreferences(files).Set("Lang", "English");
    EXPECT_EQ(files.FileContents("prefs.json.corrupt"), "first");
    EXPECT_EQ(files.FileContents("prefs.json.corrupt-2"), "second");

    files.FailReadsOf("prefs.json", "Permission denied");
    LogCapture log;
    JsonPreferences unreadable(files);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json cannot be read ("));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Permission denied); starting empty (kept as prefs.json.corrupt-3)"));
    // The unreadable file was in fact the good one just saved, and it must be kept whole too.
    EXPECT_EQ(files.FileContents("prefs.json.corrupt-3"), R"({
  "Lang": "English"
}
)");

    // Where it cannot be moved aside, this run saves nothing over it.
    struct NoRename : MemoryFileSystem {
        // Only the rename fails here; writes would succeed. The refusal to save below is therefore
        // the store's own decision.
        FileResult Rename(const std::string&, const std::string&) override { return FileResult::Failure("read-only"); }
    } stuck;
    stuck.SetFile("prefs.json", "{bad");
    JsonPreferences prefs(stuck);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.json is corrupt and could not be kept aside (read-only)"));
    EXPECT_FALSE(prefs.Set("Lang", "French"));
    EXPECT_EQ(prefs.Get("Lang"), "French");  // still holds for this run
    EXPECT_EQ(stuck.FileContents("prefs.json"), "{bad");
}

TEST(JsonPreferences, SkipsNonTextValuesButKeepsTheRest) {
    MemoryFileSystem files;
    files.SetFile("prefs.json", R"({"Lang": "English", "Volume": 3, "Nested": {"a": "b"}})");
    LogCapture log;
    JsonPreferences prefs(files);
    EXPECT_EQ(prefs.Get("Lang"), "English");
    EXPECT_FALSE(prefs.Has("Volume"));
    // Two warnings, one for the number and one for the nested object. The file as a whole is not
    // treated as corrupt.
    EXPECT_EQ(log.Count(LogLevel::Warning, "ignoring non-text value"), 2);
}

TEST(JsonPreferences, FailedSaveIsReportedAndLeavesTheFileAlone) {
    MemoryFileSystem files;
    files.SetFile("prefs.json", R"({"Lang": "French"})");
    JsonPreferences prefs(files);
    // Set after loading, so the value French is already in memory when the save fails.
    files.FailWritesTo("prefs.json");
    LogCapture log;
    EXPECT_FALSE(prefs.Set("Lang", "English"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save prefs.json"));
    EXPECT_EQ(prefs.Get("Lang"), "English");  // still holds for this run
    // A new object reads the stored file, which the failed save must have left as it was.
    EXPECT_EQ(JsonPreferences(files).Get("Lang"), "French");
}

}  // namespace
}  // namespace echogrid::platform
