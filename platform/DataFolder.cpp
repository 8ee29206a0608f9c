/*
 * Picks the folder for persistent data and takes a lock on it. The choice goes from the command
 * line to the environment to a folder in the working directory, each used when the one before
 * gives nothing usable. The lock is a separate step: it takes the chosen folder as an argument and
 * lasts as long as its object, so that object must outlive the saves it protects.
 */
#include "platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/Log.h"

namespace echogrid::platform {
namespace {

constexpr std::string_view kFlag = "--data-dir";

}  // namespace

DataDirFlag ParseDataDirFlag(int argc, const char* const* argv) {
    DataDirFlag result;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string_view arg = argv[i];
        std::string_view value;
        if (arg == kFlag) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                // Replaces any earlier result, so "--data-dir /a --data-dir" ends in an error, not
                // in /a.
                result = {true, {}, "--data-dir needs a folder"};
                continue;
            }
            // Stepping past the value keeps it from being read as a flag of its own.
            value = argv[++i];
        } else if (arg.size() > kFlag.size() && arg.substr(0, kFlag.size()) == kFlag && arg[kFlag.size()] == '=') {
            value = arg.substr(kFlag.size() + 1);
        } else {
            continue;
        }
        if (value.empty()) {
            result = {true, {}, "--data-dir needs a folder"};
        } else {
            result = {true, std::string(value), {}};
        }
    }
    return result;
}

std::string DefaultDataFolder(const char* xdgDataHome, const char* home) {
    // An empty value fails the '/' test too and falls through to HOME.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/echogrid";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/echogrid";
    return {};
}

std::string DefaultDataFolder() { return DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string DefaultDataFolderOrLocal(const char* xdgDataHome, const char* home) {
    std::string folder = DefaultDataFolder(xdgDataHome, home);
    if (folder.empty()) {
        engine::Log::Warning("Files: neither XDG_DATA_HOME nor HOME is set; using ./echogrid-data");
        folder = "echogrid-data";
    }
    return folder;
}

std::string DefaultDataFolderOrLocal() {
    return DefaultDataFolderOrLocal(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string ChooseDataFolder(int argc, const char* const* argv) {
    const DataDirFlag flag = ParseDataDirFlag(argc, argv);
    if (flag.present && flag.error.empty()) return flag.folder;
    if (flag.present) engine::Log::Error("Files: " + flag.error + "; using the default data folder");
    return DefaultDataFolderOrLocal();
}

DataFolderLock::DataFolderLock(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    fd_ = ::open((std::filesystem::path(folder) / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it; other lock failures leave the folder
        // counted as not held.
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd_);
        // Without this reset the destructor would close the same number again, perhaps another
        // file's by then.
        fd_ = -1;
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace echogrid::platform
