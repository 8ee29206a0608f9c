/*
 * Runs DiskFileSystem against real temporary folders to pin down what callers rely on: paths
 * relative to the data folder, replacement of files as a whole, and failures that come back as
 * results. The failed writes are provoked through the operating system itself, by a size limit, a
 * folder in the way or a file where the data folder should be. The last tests plant temporary
 * files by hand before the object exists, as the cleanup takes place when it is constructed.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/DiskFileSystem.h"
#include "tests/platform/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using engine::LogLevel;
using testing::LogCapture;
using testing::TempFolder;

// Looks at direct entries of the folder; the pattern follows the temporary names used below, such
// as .save.dat.tmp.4321.3.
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

    // The length is given because the first byte is zero and would end a plain C string: 3 bytes,
    // 7 of JSON and 1 more make 11.
    const std::string bytes("\x00\x01\xFF{\"k\":1}\x0B", 11);
    // The save path is written as folder + "//" + name; both forms name one file.
    ASSERT_TRUE(files.WriteFileAtomic(files.DataFolder() + "//user.sav", bytes));
    const FileResult read = files.ReadFile("user.sav");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.contents, bytes);

    ASSERT_TRUE(files.WriteFileAtomic("sub/dir/x.txt", "new"));
    ASSERT_TRUE(files.WriteFileAtomic("sub/dir/x.txt", "newer"));
    EXPECT_EQ(files.ReadFile("sub/dir/x.txt").contents, "newer");
    EXPECT_EQ(files.List("sub/dir"), std::vector<std::string>{"x.txt"});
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
        // Going past the limit raises SIGXFSZ, which ends the process by default; when it is
        // ignored the write fails with EFBIG instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // The soft limit alone is lowered, so the destructor may raise it again without
        // privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the handler returns, so the default action cannot be
        // triggered in between.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(DiskFileSystem, FailedWriteKeepsOldContentAndLeavesNoTemporaryFile) {
    const struct {
        const char* name;
        const char* target;
        std::function<void(const std::string& folder)> prepare;
        std::function<FileResult(DiskFileSystem&)> write;
    } cases[] = {
        {"disk full while writing", "save.dat", [](const std::string&) {},
         [](DiskFileSystem& files) {
             // The limit covers this call alone; 4096 bytes cannot fit in 16, so the write fails
             // part way.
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
        c.prepare(tmp.Path());
        const bool isFolder = std::filesystem::is_directory(tmp / c.target);
        // A target prepared as a folder gets no old content; there the nested folder is what must
        // survive.
        if (!isFolder) {
            ASSERT_TRUE(files.WriteFileAtomic(c.target, "old content"));
        }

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
    // A regular file in the way blocks folder creation even for root, which missing permissions
    // would not do. The temporary stream closes at the end of the statement.
    std::ofstream(tmp / "blocker") << "a file, not a folder";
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
    // _exit leaves the child without running exit handlers or flushing buffers copied from the
    // parent, which could print test output twice.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto touch = [&](const std::string& name) { std::ofstream(folder + "/" + name) << "half"; };
    // The name holds the writer's process id and a number, so child 4321 gives
    // .save.dat.tmp.4321.3. A child that was not yet reaped would still hold its id.
    const std::string dead = ".save.dat.tmp." + std::to_string(child) + ".3";
    // This process is running, so its file counts as a write in progress and has to stay.
    const std::string alive = ".save.dat.tmp." + std::to_string(::getpid()) + ".0";
    touch(dead);
    touch(alive);
    touch("save.dat");
    touch("notes.tmp.txt");  // not one of ours

    LogCapture log;
    DiskFileSystem files(folder);
    EXPECT_FALSE(files.Exists(dead));
    EXPECT_TRUE(files.Exists(alive));
    EXPECT_TRUE(files.Exists("save.dat"));
    EXPECT_TRUE(files.Exists("notes.tmp.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "removed 1 temporary file"));
}

}  // namespace
}  // namespace echogrid::platform

namespace echogrid::platform {
namespace {

TEST(DiskFileSystem, NonAsciiNamesThatLookLikeTemporaryFilesAreLeftAlone) {
    TempFolder tmp;
    const std::string folder = tmp / "data";
    std::filesystem::create_directories(folder);
    // Where char is signed these bytes are negative, and std::isdigit is undefined for them unless
    // they are cast to unsigned char first.
    const std::string odd = ".grille\xC3\xA9.tmp.\xC3\xA9\xC3\xA9.1";  // not digits where the writer's id goes
    std::ofstream(folder + "/" + odd) << "kept";
    DiskFileSystem files(folder);
    EXPECT_TRUE(files.Exists(odd));
}

}  // namespace
}  // namespace echogrid::platform
