#pragma once
// Files on the local disk, under one data folder created at construction.
#include <string>
#include <vector>

#include "platform/Files.h"

namespace echogrid::platform {

class DiskFileSystem : public IFileSystem {
public:
    // A relative folder is taken from the current directory. Failing to create it is
    // logged; every later operation then reports its own failure. Temporary files left
    // by interrupted saves are removed here, those with this process's pid too: make it
    // while holding the folder's DataFolderLock, before anything in it is saved.
    explicit DiskFileSystem(const std::string& dataFolder);

    bool Ready() const { return ready_; }

    std::string DataFolder() const override { return dataFolder_; }
    // Reading or removing a missing file is reported (notFound) but not logged.
    FileResult ReadFile(const std::string& path) override;
    FileResult WriteFileAtomic(const std::string& path, const std::string& contents) override;
    bool Exists(const std::string& path) const override;
    FileResult Rename(const std::string& from, const std::string& to) override;
    FileResult Remove(const std::string& path) override;
    FileResult CreateFolder(const std::string& path) override;
    std::vector<std::string> List(const std::string& folder) const override;

private:
    std::string Resolve(const std::string& path) const { return ResolvePath(dataFolder_, path); }

    std::string dataFolder_;
    bool ready_ = false;
};

}  // namespace echogrid::platform
