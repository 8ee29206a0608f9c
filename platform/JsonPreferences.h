#pragma once
// Preferences kept as one JSON object of strings in the data folder, rewritten
// atomically on every change. A corrupt or unreadable file is set aside and the store
// starts empty.
#include <string>

#include "platform/Files.h"
#include "platform/MapPreferences.h"

namespace echogrid::platform {

inline constexpr const char* kPreferencesFileName = "prefs.json";

class JsonPreferences : public MapPreferences {
public:
    // Reads the file at once. `files` must outlive this object.
    explicit JsonPreferences(IFileSystem& files, std::string fileName = kPreferencesFileName);

    bool Save() override;

private:
    void Load();
    void KeepAside(const std::string& what);

    IFileSystem& files_;
    std::string fileName_;
    std::string path_;
    bool savingBlocked_ = false;
};

}  // namespace echogrid::platform
