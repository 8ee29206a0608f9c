#pragma once
// The application's private persistent storage. Paths are plain strings; a relative
// path is taken inside DataFolder(). Failures come back as values, never exceptions.
#include <string>
#include <utility>
#include <vector>

namespace echogrid::platform {

struct FileResult {
    bool ok = false;
    // The file or folder did not exist (reads, renames, removes).
    bool notFound = false;
    std::string error;
    // Whole contents for ReadFile; empty otherwise.
    std::string contents;

    explicit operator bool() const { return ok; }
    static FileResult Success(std::string data = {}) { return {true, false, {}, std::move(data)}; }
    static FileResult Failure(std::string message, bool missing = false) {
        return {false, missing, std::move(message), {}};
    }
};

// `path` made absolute inside `folder` when relative, then normalised ("a//b/../c" gives
// "a/c", no trailing separator). Both backends key their files by this form.
std::string ResolvePath(const std::string& folder, const std::string& path);

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // The persistent data folder, without a trailing separator.
    virtual std::string DataFolder() const = 0;
    virtual FileResult ReadFile(const std::string& path) = 0;
    // Writes a temporary file in the same folder, flushes and syncs it, then renames
    // it over `path`: a failure at any step leaves the old file as it was. The parent
    // folder is created when missing.
    virtual FileResult WriteFileAtomic(const std::string& path, const std::string& contents) = 0;
    virtual bool Exists(const std::string& path) const = 0;
    virtual FileResult Rename(const std::string& from, const std::string& to) = 0;
    virtual FileResult Remove(const std::string& path) = 0;
    virtual FileResult CreateFolder(const std::string& path) = 0;
    // Names (not paths) of the entries of a folder, sorted; empty when it is missing.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
};

// `path` when nothing is there, else the first free one of `path`-2, -3, ...: a file set
// aside never replaces one set aside before.
std::string FreePath(const IFileSystem& files, const std::string& path);

}  // namespace echogrid::platform
