#pragma once
// Files double: an in-memory tree with the same path rules and atomic-write contract as
// the disk backend, plus injected failures.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace echogrid::testing {

class MemoryFileSystem : public platform::IFileSystem {
public:
    explicit MemoryFileSystem(std::string dataFolder = "/data");

    std::string DataFolder() const override { return dataFolder_; }
    platform::FileResult ReadFile(const std::string& path) override;
    platform::FileResult WriteFileAtomic(const std::string& path, const std::string& contents) override;
    bool Exists(const std::string& path) const override;
    platform::FileResult Rename(const std::string& from, const std::string& to) override;
    platform::FileResult Remove(const std::string& path) override;
    platform::FileResult CreateFolder(const std::string& path) override;
    std::vector<std::string> List(const std::string& folder) const override;

    // Rename moves files only, as the game needs.
    // Failures: writes (or reads) of this path fail with `message` until cleared; the
    // file keeps its old contents.
    void FailWritesTo(const std::string& path, std::string message = "injected write failure");
    void FailReadsOf(const std::string& path, std::string message = "injected read failure");
    // The next write, whatever its path, fails once.
    void FailNextWrite(std::string message = "injected write failure");
    void ClearFailures();

    // Direct access for fixtures, bypassing failures and counters.
    void SetFile(const std::string& path, std::string contents);
    std::optional<std::string> FileContents(const std::string& path) const;
    // Successful and failed write attempts, per path.
    std::size_t WriteCount(const std::string& path) const;
    std::size_t FailedWriteCount() const { return failedWrites_; }

private:
    std::string Resolve(const std::string& path) const { return platform::ResolvePath(dataFolder_, path); }
    void AddParents(const std::string& resolved);
    bool IsFolder(const std::string& resolved) const;

    std::string dataFolder_;
    std::map<std::string, std::string> files_;
    std::set<std::string> folders_;
    std::map<std::string, std::string> writeFailures_;
    std::map<std::string, std::string> readFailures_;
    std::optional<std::string> failNextWrite_;
    std::map<std::string, std::size_t> writeCounts_;
    std::size_t failedWrites_ = 0;
};

}  // namespace echogrid::testing
