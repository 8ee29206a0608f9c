#include "platform/DiskFileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace echogrid::platform {
namespace fs = std::filesystem;

namespace {

// Logs as well as returns the failure. Callers for which a missing file is ordinary build
// FileResult::Failure directly to stay out of the log.
FileResult Fail(const std::string& what, const std::string& path, const std::string& reason, bool missing = false) {
    std::string message = path + ": " + reason;
    engine::Log::Error("Files: cannot " + what + " " + message);
    return FileResult::Failure(std::move(message), missing);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of `data`, retrying short writes and interruptions.
bool WriteAll(int fd, const std::string& data, int& error) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // If 4 of 10 bytes were written, the next pass starts at offset 4 and asks for the
        // remaining 6.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The process id and counter keep concurrent saves apart, and the shared folder keeps the later
// rename within one file system. The first save of "save.json" by process 42 uses
// ".save.json.tmp.42.0". TempFileOwner parses this form, so both must change together.
std::string TempPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1));
    return (target.parent_path() / name).string();
}

// The writer of ".<name>.tmp.<pid>.<n>", or 0 when the name is not one of ours.
long TempFileOwner(const std::string& name) {
    if (name.empty() || name[0] != '.') return 0;
    // Searched from the end because the target's own name may contain the marker:
    // ".a.tmp.b.tmp.42.0" still yields 42.
    const auto tmp = name.rfind(".tmp.");
    if (tmp == std::string::npos || tmp == 0) return 0;
    const std::string rest = name.substr(tmp + 5);
    const auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) return 0;
    // Not ::isdigit: file names hold UTF-8 bytes, and a negative char is undefined there.
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    // At most nine digits are accepted for the process id, which keeps std::stol from throwing and
    // the later cast to pid_t in range.
    if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)) || dot > 9) return 0;
    return std::stol(rest.substr(0, dot));
}

// A process killed in the middle of a save leaves its temporary file behind; the
// rename never happened, so the file holds nothing anyone needs. Files of writers
// that are still alive are left alone. One with our own pid is from an earlier run:
// a pid namespace (container, sandbox) gives every start the same pid, this process
// has saved nothing yet, and the front ends hold the folder's lock, so no other copy
// of the game is writing here.
void RemoveStaleTempFiles(const fs::path& folder) {
    std::error_code ec;
    int removed = 0;
    const long self = ::getpid();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const long pid = TempFileOwner(entry.path().filename().string());
        if (pid <= 0 || !entry.is_regular_file(ec)) continue;
        if (pid != self && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    if (removed > 0)
        engine::Log::Info("Files: removed " + std::to_string(removed) + " temporary file(s) left by interrupted saves");
}

// Failures here do not reach the caller, because the rename has already put the new contents in
// place.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) {
        engine::Log::Warning("Files: could not sync folder " + folder.string() + ": " + ErrnoText(errno));
    }
    ::close(fd);
}

}  // namespace

DiskFileSystem::DiskFileSystem(const std::string& dataFolder) {
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(dataFolder), ec);
    if (ec) folder = dataFolder;
    // The folder is normalised like every later path, so it carries no trailing separator.
    dataFolder_ = ResolvePath("/", folder.string());
    fs::create_directories(dataFolder_, ec);
    ready_ = !ec && fs::is_directory(dataFolder_, ec);
    if (!ready_) {
        engine::Log::Error("Files: cannot create data folder " + dataFolder_ + ": " +
                           (ec ? ec.message() : std::string("not a folder")));
        return;
    }
    RemoveStaleTempFiles(dataFolder_);
}

FileResult DiskFileSystem::ReadFile(const std::string& path) {
    const std::string full = Resolve(path);
    std::error_code ec;
    const auto status = fs::status(full, ec);
    // The two excluded codes mean the path is missing, or that one of its parents is a file. They
    // go on to the unlogged not-found result; others, such as denied access, are logged here.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        return Fail("read", full, ec.message());
    }
    if (!fs::exists(status)) return FileResult::Failure(full + ": no such file", true);
    if (fs::is_directory(status)) return Fail("read", full, "is a folder");
    std::ifstream in(full, std::ios::binary);
    if (!in) return Fail("read", full, ErrnoText(errno));
    std::ostringstream data;
    // An empty file sets the fail bit on data, not on in, so it still reads as a success with
    // empty contents.
    data << in.rdbuf();
    if (in.bad()) return Fail("read", full, "read error");
    return FileResult::Success(std::move(data).str());
}

FileResult DiskFileSystem::WriteFileAtomic(const std::string& path, const std::string& contents) {
    const fs::path target = Resolve(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Fail("write", target.string(), "cannot create its folder: " + ec.message());

    // Names count from 0 in every run: one can still be taken by a file that could not be
    // removed at start, and each save would then fail on it. The next names are tried.
    constexpr int kTempNameTries = 100;
    std::string temp;
    int fd = -1;
    int openError = 0;
    for (int tries = 0; fd < 0 && tries < kTempNameTries; ++tries) {
        temp = TempPathFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        openError = errno;
        if (fd < 0 && openError != EEXIST) break;
    }
    if (fd < 0) return Fail("write", target.string(), "cannot create temporary file: " + ErrnoText(openError));

    int error = 0;
    std::string step;
    if (!WriteAll(fd, contents, error)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        error = errno;
        step = "sync";
    }
    if (::close(fd) != 0 && step.empty()) {
        error = errno;
        step = "close";
    }
    if (step.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        step = "rename";
    }
    if (!step.empty()) {
        ::unlink(temp.c_str());
        return Fail("write", target.string(), step + " failed: " + ErrnoText(error));
    }
    // The rename itself is only durable once the folder entry is on disk.
    SyncFolder(target.parent_path());
    return FileResult::Success();
}

bool DiskFileSystem::Exists(const std::string& path) const {
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

FileResult DiskFileSystem::Rename(const std::string& from, const std::string& to) {
    const std::string source = Resolve(from);
    const std::string target = Resolve(to);
    std::error_code ec;
    // Unlike a read or a removal, a missing source is logged here.
    if (!fs::exists(source, ec)) return Fail("rename", source, "no such file", true);
    fs::rename(source, target, ec);
    if (ec) return Fail("rename", source, "to " + target + ": " + ec.message());
    return FileResult::Success();
}

FileResult DiskFileSystem::Remove(const std::string& path) {
    const std::string full = Resolve(path);
    std::error_code ec;
    // A missing path returns false without setting ec, which separates it from a real error such
    // as a folder that is not empty.
    const bool removed = fs::remove(full, ec);
    if (ec) return Fail("remove", full, ec.message());
    if (!removed) return FileResult::Failure(full + ": no such file", true);
    return FileResult::Success();
}

FileResult DiskFileSystem::CreateFolder(const std::string& path) {
    const std::string full = Resolve(path);
    std::error_code ec;
    // An existing folder is not an error, so repeating the call succeeds.
    fs::create_directories(full, ec);
    if (ec) return Fail("create folder", full, ec.message());
    if (!fs::is_directory(full, ec)) return Fail("create folder", full, "a file is in the way");
    return FileResult::Success();
}

std::vector<std::string> DiskFileSystem::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    // increment(ec) is used because ++ may throw. An error ends the loop, and the names gathered
    // so far are returned.
    for (fs::directory_iterator it(Resolve(folder), ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace echogrid::platform
