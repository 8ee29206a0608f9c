#pragma once
// Where the persistent data folder is: "--data-dir DIR" on the command line, else
// $XDG_DATA_HOME/echogrid, else ~/.local/share/echogrid.
#include <string>

namespace echogrid::platform {

struct DataDirFlag {
    bool present = false;
    std::string folder;  // set when present and valid
    std::string error;   // set when the flag is there but unusable
};

// Accepts "--data-dir DIR" and "--data-dir=DIR"; the last one wins.
DataDirFlag ParseDataDirFlag(int argc, const char* const* argv);

// Environment values passed in so the rule can be tested; null means unset. A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. Empty when neither gives a folder.
std::string DefaultDataFolder(const char* xdgDataHome, const char* home);
std::string DefaultDataFolder();

// The default, else "echogrid-data" in the working folder, with a warning: never empty,
// so files never land in the filesystem root.
std::string DefaultDataFolderOrLocal(const char* xdgDataHome, const char* home);
std::string DefaultDataFolderOrLocal();

// The folder the front ends use: the flag, else the default, else "./echogrid-data".
// A bad flag is logged as an error and ignored.
std::string ChooseDataFolder(int argc, const char* const* argv);

// Held by a run of the game on its data folder (an advisory lock on its ".lock", which
// the system lets go when the process ends): a second copy on the same folder would
// save its own progress over the first one's.
class DataFolderLock {
public:
    // Makes the folder when it is missing.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another process holds the folder. A folder that cannot take a lock file (read-only)
    // is not held by anyone: its saves fail and say so anyway.
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace echogrid::platform
