/*
 * Loads the preferences file into the inherited values_ map at construction and writes the whole
 * map back on Save(). The base class changes the map first and then calls Save(), so a failed
 * write leaves the new value in memory. Load() fills the map directly and therefore triggers no
 * write.
 */
#include "platform/JsonPreferences.h"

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
        engine::Log::Warning("Preferences: cannot read " + fileName_ + " (" + read.error + "); starting empty");
        return;
    }
    // With exceptions turned off, a syntax error yields a discarded value; valid JSON that is not
    // an object, such as [1], is treated as corrupt too.
    const nlohmann::json root = nlohmann::json::parse(read.contents, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        // Keep the bad file for inspection rather than overwrite it on the next Set.
        const std::string keptAs = path_ + ".corrupt";
        const bool kept = static_cast<bool>(files_.Rename(path_, keptAs));
        engine::Log::Warning("Preferences: " + fileName_ + " is corrupt; starting empty" +
                             (kept ? " (kept as " + fileName_ + ".corrupt)" : std::string()));
        return;
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            // The entry stays out of values_, so the next Save() writes the file without it.
            engine::Log::Warning("Preferences: ignoring non-text value of \"" + key + "\" in " + fileName_);
        }
    }
}

bool JsonPreferences::Save() {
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
