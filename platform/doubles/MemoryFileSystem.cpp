/*
 * Stores files in a map from resolved path to contents, and folders in a separate set. Public
 * calls resolve their path first, so different spellings of one path meet at the same key. Adding
 * a file or folder also adds its parent folders, which List and Exists rely on. Scripted failures
 * are checked before the stored data is touched, so a failed write leaves the old contents in
 * place.
 */
#include "platform/doubles/MemoryFileSystem.h"

#include <filesystem>
#include <utility>

namespace echogrid::testing {

using platform::FileResult;

MemoryFileSystem::MemoryFileSystem(std::string dataFolder)
    : dataFolder_(platform::ResolvePath("/", dataFolder)) {
    folders_.insert(dataFolder_);
    AddParents(dataFolder_);
}

void MemoryFileSystem::AddParents(const std::string& resolved) {
    std::filesystem::path p(resolved);
    // Stops at the root, whose parent is itself. For "/data/saves/a.txt" it adds "/data/saves",
    // "/data" and "/", but not the path itself.
    while (p.has_parent_path() && p.parent_path() != p) {
        p = p.parent_path();
        folders_.insert(p.string());
    }
}

bool MemoryFileSystem::IsFolder(const std::string& resolved) const { return folders_.count(resolved) > 0; }

FileResult MemoryFileSystem::ReadFile(const std::string& path) {
    const std::string key = Resolve(path);
    // A scripted failure wins whether or not the file exists, so a missing file then reports the
    // scripted message instead of "no such file".
    if (auto fail = readFailures_.find(key); fail != readFailures_.end()) {
        return FileResult::Failure(key + ": " + fail->second);
    }
    auto it = files_.find(key);
    if (it == files_.end()) return FileResult::Failure(key + ": no such file", true);
    return FileResult::Success(it->second);
}

FileResult MemoryFileSystem::WriteFileAtomic(const std::string& path, const std::string& contents) {
    const std::string key = Resolve(path);
    // Counts attempts, so failed writes are included.
    ++writeCounts_[key];
    std::optional<std::string> failure;
    // The one-shot failure comes first and is used up by this write, whatever its path; a failure
    // set for the path itself stays until ClearFailures.
    if (failNextWrite_) {
        failure = std::move(failNextWrite_);
        // Moving from an optional leaves it engaged, so without the reset every later write would
        // fail too.
        failNextWrite_.reset();
    } else if (auto fail = writeFailures_.find(key); fail != writeFailures_.end()) {
        failure = fail->second;
    } else if (IsFolder(key)) {
        failure = "is a folder";
    }
    if (failure) {
        ++failedWrites_;
        return FileResult::Failure(key + ": " + *failure);
    }
    AddParents(key);
    files_[key] = contents;
    return FileResult::Success();
}

bool MemoryFileSystem::Exists(const std::string& path) const {
    const std::string key = Resolve(path);
    return files_.count(key) > 0 || IsFolder(key);
}

FileResult MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    const std::string source = Resolve(from);
    const std::string target = Resolve(to);
    auto it = files_.find(source);
    // Looks in files_ only, so renaming a folder fails here as a missing file.
    if (it == files_.end()) return FileResult::Failure(source + ": no such file", true);
    if (IsFolder(target)) return FileResult::Failure(target + ": is a folder");
    // Taken out before the erase, which also lets a file be renamed to itself. A file already at
    // the target is overwritten.
    std::string contents = std::move(it->second);
    files_.erase(it);
    AddParents(target);
    files_[target] = std::move(contents);
    return FileResult::Success();
}

FileResult MemoryFileSystem::Remove(const std::string& path) {
    const std::string key = Resolve(path);
    if (files_.erase(key) > 0) return FileResult::Success();
    if (IsFolder(key)) {
        // Only an empty folder can go, otherwise its entries would be left without a parent.
        if (!List(key).empty()) return FileResult::Failure(key + ": folder not empty");
        folders_.erase(key);
        return FileResult::Success();
    }
    return FileResult::Failure(key + ": no such file", true);
}

FileResult MemoryFileSystem::CreateFolder(const std::string& path) {
    const std::string key = Resolve(path);
    if (files_.count(key) > 0) return FileResult::Failure(key + ": a file is in the way");
    folders_.insert(key);
    AddParents(key);
    return FileResult::Success();
}

std::vector<std::string> MemoryFileSystem::List(const std::string& folder) const {
    const std::string key = Resolve(folder);
    // A set gives sorted names without repeats.
    std::set<std::string> names;
    auto addChild = [&](const std::string& entry) {
        const std::filesystem::path p(entry);
        // Only direct children pass: listing "/data" with "/data/a/b.txt" stored gives "a", from
        // the folder set, and not "b.txt". The last test keeps "/" out of its own listing, because
        // its parent is also "/".
        if (p.has_parent_path() && p.parent_path().string() == key && entry != key) {
            names.insert(p.filename().string());
        }
    };
    for (const auto& [name, contents] : files_) addChild(name);
    for (const std::string& name : folders_) addChild(name);
    return {names.begin(), names.end()};
}

void MemoryFileSystem::FailWritesTo(const std::string& path, std::string message) {
    writeFailures_[Resolve(path)] = std::move(message);
}

void MemoryFileSystem::FailReadsOf(const std::string& path, std::string message) {
    readFailures_[Resolve(path)] = std::move(message);
}

// A second call before any write replaces the message; failures do not add up.
void MemoryFileSystem::FailNextWrite(std::string message) { failNextWrite_ = std::move(message); }

void MemoryFileSystem::ClearFailures() {
    writeFailures_.clear();
    readFailures_.clear();
    failNextWrite_.reset();
}

// Stores directly, so neither scripted failures nor the write counts are involved.
void MemoryFileSystem::SetFile(const std::string& path, std::string contents) {
    const std::string key = Resolve(path);
    AddParents(key);
    files_[key] = std::move(contents);
}

std::optional<std::string> MemoryFileSystem::FileContents(const std::string& path) const {
    // Reads past any failure set by FailReadsOf, so a test can still check what is stored.
    auto it = files_.find(Resolve(path));
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::size_t MemoryFileSystem::WriteCount(const std::string& path) const {
    auto it = writeCounts_.find(Resolve(path));
    return it == writeCounts_.end() ? 0 : it->second;
}

}  // namespace echogrid::testing
