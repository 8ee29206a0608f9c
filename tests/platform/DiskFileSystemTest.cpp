/*
 * Checks the file layer on a real disk: round trips, missing files, failed writes and the
 * temporary files that atomic writes go through. A write must either replace the target whole or
 * leave the old content, with no temporary file behind. Real failures are provoked with a file
 * size limit, a folder in the way and a data folder that cannot be made. Other tests plant
 * temporary files named after living, dead and own processes, to show which ones are removed at
 * start and that later saves get past those that remain.
 */
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DiskFileSystem.h"
#include "tests/platform/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using engine::LogLevel;
using testing::LogCapture;
using testing::TempFolder;

// Looks for the marker anywhere in the name, so a temporary file of any process counts.
bool HasTempFile(const DiskFileSystem& files, const std::string& folder) {
    for (const std::string& name : files.List(folder)) {
        if (name.find(".tmp.") != std::string::npos) return true;
    }
    return false;
}

TEST(DiskFileSystem, CreatesItsFolderAndRoundTripsBytes) {
    TempFolder tmp;
    DiskFileSystem files(tmp / "a/b/echogrid");
    ASSERT_TRUE(files.Ready());
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/echogrid"));
    EXPECT_EQ(files.DataFolder(), tmp / "a/b/echogrid");

    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end: three bytes, the seven of the JSON and one more make 11.
    const std::string bytes("\x00\x01\xFF{\"k\":1}\x0B", 11);
    // The save path is written as folder + "//" + name; both forms name one file.
    ASSERT_TRUE(files.WriteFileAtomic(files.DataFolder() + "//user.sav", bytes));
    const FileResult read = files.ReadFile("user.sav");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.contents, bytes);

    // The parent folders do not exist yet, so the write has to make them. The second write must
    // replace the first and leave nothing else in the folder.
    ASSERT_TRUE(files.WriteFileAtomic("sub/dir/x.txt", "new"));
    ASSERT_TRUE(files.WriteFileAtomic("sub/dir/x.txt", "newer"));
    EXPECT_EQ(files.ReadFile("sub/dir/x.txt").contents, "newer");
    EXPECT_EQ(files.List("sub/dir"), std::vector<std::string>{"x.txt"});
    // The listing includes folders as well as files, and comes by name: user.sav was written first
    // but stands last.
    EXPECT_EQ(files.List(""), (std::vector<std::string>{"sub", "user.sav"}));
}

TEST(DiskFileSystem, MissingFilesAreReportedNotLogged) {
    TempFolder tmp;
    DiskFileSystem files(tmp.Path());
    LogCapture log;
    const FileResult read = files.ReadFile("absent.json");
    EXPECT_FALSE(read);
    EXPECT_TRUE(read.notFound);
    EXPECT_FALSE(files.Exists("absent.json"));
    EXPECT_TRUE(files.Remove("absent.json").notFound);
    EXPECT_TRUE(files.Rename("absent.json", "b.json").notFound);
    EXPECT_TRUE(files.List("no-such-folder").empty());
    // Only the rename is logged: reading or removing a missing file is an ordinary case.
    EXPECT_EQ(log.Count(LogLevel::Error, "absent.json"), 1);

    ASSERT_TRUE(files.WriteFileAtomic("a.json", "1"));
    ASSERT_TRUE(files.Rename("a.json", "b.json"));
    EXPECT_FALSE(files.Exists("a.json"));
    EXPECT_EQ(files.ReadFile("b.json").contents, "1");
    ASSERT_TRUE(files.Remove("b.json"));
    EXPECT_FALSE(files.Exists("b.json"));
}

// Caps the size of any file this process writes, for the scope's lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which by default kills the process. With the signal
        // ignored, the write fails with an error instead, so this must come before the limit is
        // lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // Lowers the soft limit alone. An ordinary process cannot raise its hard limit again, so
        // changing that would prevent the restore.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler is put back, so no write can meet the low
        // limit with the default handler in place.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(DiskFileSystem, FailedWriteKeepsOldContentAndLeavesNoTemporaryFile) {
    // The two cases fail at different steps: one while the bytes are written, the other when the
    // finished temporary file is renamed over its target.
    const struct {
        const char* name;
        const char* target;
        std::function<void(const std::string& folder)> prepare;
        std::function<FileResult(DiskFileSystem&)> write;
    } cases[] = {
        {"disk full while writing", "save.dat", [](const std::string&) {},
         [](DiskFileSystem& files) {
             // The 4096 bytes cannot fit in 16. The limit covers the whole process, so it ends
             // with this lambda, before the checks read and list files.
             FileSizeLimit limit(16);
             return files.WriteFileAtomic("save.dat", std::string(4096, 'n'));
         }},
        {"rename onto a folder", "busy",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "/busy/inside");
         },
         [](DiskFileSystem& files) { return files.WriteFileAtomic("busy", "new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        DiskFileSystem files(tmp.Path());
        // Has to run before the folder test below, which decides whether old content is written
        // first and which check applies at the end.
        c.prepare(tmp.Path());
        const bool isFolder = std::filesystem::is_directory(tmp / c.target);
        if (!isFolder) {
            ASSERT_TRUE(files.WriteFileAtomic(c.target, "old content"));
        }

        // Started after the setup, so an error found below comes from the failing write.
        LogCapture log;
        const FileResult result = c.write(files);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.target));
        if (isFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(tmp / std::string(c.target) + "/inside"));
        } else {
            EXPECT_EQ(files.ReadFile(c.target).contents, "old content");
        }
        EXPECT_FALSE(HasTempFile(files, tmp.Path()));
    }
}

TEST(DiskFileSystem, UnusableDataFolderFailsEveryCallWithoutCrashing) {
    TempFolder tmp;
    // The stream is a temporary that closes at the end of the statement, so the file is in place
    // before the data folder is tried on the same path.
    std::ofstream(tmp / "blocker") << "a file, not a folder";
    // Must exist before the file system object, whose constructor logs the error.
    LogCapture log;
    DiskFileSystem files(tmp / "blocker");
    EXPECT_FALSE(files.Ready());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create data folder"));
    EXPECT_FALSE(files.WriteFileAtomic("save.dat", "x"));
    EXPECT_FALSE(files.ReadFile("save.dat"));
}

}  // namespace
}  // namespace echogrid::platform

namespace echogrid::platform {
namespace {

TEST(DiskFileSystem, TemporaryFilesOfKilledWritersAreRemovedAtStart) {
    TempFolder tmp;
    const std::string folder = tmp / "data";
    std::filesystem::create_directories(folder);
    // A writer that is gone: a child that has already been reaped.
    const pid_t child = ::fork();
    // The child leaves through _exit so that it does not run the test program's exit handlers or
    // flush output buffers copied from the parent.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Until the parent waits for it, an ended child remains as a zombie and its pid still exists,
    // so it would not yet pass for a writer that is gone.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Builds names such as .save.dat.tmp.4321.3 for pid 4321 and number 3.
    const auto temp = [](long pid, int n) { return ".save.dat.tmp." + std::to_string(pid) + "." + std::to_string(n); };
    // The parent process serves as the living writer, since it is running while the test does. The
    // last two rows lack the pid and number and must stay.
    const struct {
        const char* what;
        std::string name;
        bool removed;
    } cases[] = {
        {"a writer that is gone", temp(child, 3), true},
        // In a container or sandbox every start gets the same pid: a file with ours is
        // from an earlier run, since nothing has been saved yet and the front ends hold
        // the folder's lock.
        {"an earlier run with our pid", temp(::getpid(), 0), true},
        {"a writer still alive", temp(::getppid(), 0), false},
        {"not one of ours", "notes.tmp.txt", false},
        {"the save itself", "save.dat", false},
    };
    for (const auto& c : cases) std::ofstream(folder + "/" + c.name) << "half";

    LogCapture log;
    DiskFileSystem files(folder);
    for (const auto& c : cases) EXPECT_EQ(files.Exists(c.name), !c.removed) << c.what;
    // The 2 is the number of rows marked as removed and has to change with the table.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "removed 2 temporary file"));
}

// The name of the temporary file the next save takes: one past the last save's, which
// the folder's creation events show.
std::string NextTempName(DiskFileSystem& files, const std::string& folder) {
    // Non-blocking, so that the read below returns at once if no event came instead of hanging the
    // test.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is set before the save, since events from before it are not delivered. It asks for
    // creations alone, so the rename to the final name is not reported.
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return {};
    files.WriteFileAtomic("save.dat", "old progress");
    alignas(inotify_event) char events[4096];
    const ssize_t length = ::read(watch, events, sizeof events);
    ::close(watch);
    // When nothing could be read, the length is -1 or 0, the loop is skipped and the empty result
    // tells the caller so.
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = event->len > 0 ? event->name : "";
        // With .save.dat.tmp.4321.5 in the event, the last dot splits off the 5 and the result is
        // .save.dat.tmp.4321.6.
        if (const auto dot = name.rfind('.'); name.find(".tmp.") != std::string::npos && dot != std::string::npos)
            return name.substr(0, dot + 1) + std::to_string(std::stoul(name.substr(dot + 1)) + 1);
        // Records vary in length: the fixed part is followed by `len` bytes of name, padding
        // included.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return {};
}

// Names that could not be removed at start (a run with our pid that was killed, a writer
// of another pid namespace) must not fail every later save: the write goes past them.
TEST(DiskFileSystem, ASaveGoesPastTemporaryNamesThatAreTaken) {
    TempFolder tmp;
    DiskFileSystem files(tmp.Path());
    const std::string next = NextTempName(files, tmp.Path());
    ASSERT_FALSE(next.empty());
    // Keeps the final dot, so .save.dat.tmp.4321.6 gives the stem .save.dat.tmp.4321. and the
    // number 6, and the loop takes 6 to 13.
    const std::string stem = next.substr(0, next.rfind('.') + 1);
    const unsigned first = std::stoul(next.substr(stem.size()));
    std::vector<std::string> taken;
    for (unsigned n = first; n < first + 8; ++n) {
        taken.push_back(stem + std::to_string(n));
        // Planted after the file system object was built, so the cleanup at start cannot remove
        // them.
        std::ofstream(tmp / taken.back()) << "half a save";
    }

    const FileResult saved = files.WriteFileAtomic("save.dat", "new progress");
    EXPECT_TRUE(saved) << saved.error;
    EXPECT_EQ(files.ReadFile("save.dat").contents, "new progress");
    for (const std::string& name : taken) EXPECT_EQ(files.ReadFile(name).contents, "half a save") << name;
    // Eight planted files and save.dat make nine; a tenth would be a leftover of the save itself.
    EXPECT_EQ(files.List("").size(), taken.size() + 1) << "a temporary file of its own left behind";
}

}  // namespace
}  // namespace echogrid::platform

namespace echogrid::platform {
namespace {

TEST(DiskFileSystem, NonAsciiNamesThatLookLikeTemporaryFilesAreLeftAlone) {
    TempFolder tmp;
    const std::string folder = tmp / "data";
    std::filesystem::create_directories(folder);
    // Bytes above 0x7F are negative where char is signed, and the C character tests are undefined
    // for such values, so this name also exercises the digit check.
    const std::string odd = ".grille\xC3\xA9.tmp.\xC3\xA9\xC3\xA9.1";  // not digits where the writer's id goes
    std::ofstream(folder + "/" + odd) << "kept";
    DiskFileSystem files(folder);
    EXPECT_TRUE(files.Exists(odd));
}

}  // namespace
}  // namespace echogrid::platform
