#include "platform/JsonPreferences.h"

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace echogrid::platform {

JsonPreferences::JsonPreferences(IFileSystem& files, std::string fileName)
    : files_(files), fileName_(std::move(fileName)), path_(ResolvePath(files.DataFolder(), fileName_)) {
    Load();
}

void JsonPreferences::Load() {
    if (!files_.Exists(path_)) return;
    const FileResult read = files_.ReadFile(path_);
    if (!read) {
        KeepAside("cannot be read (" + read.error + ")");
        return;
    }
    const nlohmann::json root = nlohmann::json::parse(read.contents, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        KeepAside("is corrupt");
        return;
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            engine::Log::Warning("Preferences: ignoring non-text value of \"" + key + "\" in " + fileName_);
        }
    }
}

// The player's settings are in that file: it is moved aside under a name of its own,
// never overwritten, and while it cannot be moved nothing is written over it.
void JsonPreferences::KeepAside(const std::string& what) {
    const std::string aside = FreePath(files_, path_ + ".corrupt");
    const FileResult moved = files_.Rename(path_, aside);
    if (moved) {
        engine::Log::Warning("Preferences: " + fileName_ + " " + what + "; starting empty (kept as " +
                             std::filesystem::path(aside).filename().string() + ")");
        return;
    }
    savingBlocked_ = true;
    engine::Log::Error("Preferences: " + fileName_ + " " + what + " and could not be kept aside (" + moved.error +
                       "); starting empty, and the settings of this run are not saved");
}

bool JsonPreferences::Save() {
    if (savingBlocked_) return false;
    const nlohmann::json root(values_);
    // Invalid UTF-8 in a value is replaced rather than thrown on.
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const FileResult written = files_.WriteFileAtomic(path_, text);
    if (!written) {
        engine::Log::Error("Preferences: cannot save " + fileName_ + ": " + written.error);
        return false;
    }
    return true;
}

}  // namespace echogrid::platform
