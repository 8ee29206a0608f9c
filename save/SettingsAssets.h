#pragma once
// Settings assets are JSON files under the content folder, named by path without
// extension ("Tweakables/Tweakables" is content/Tweakables/Tweakables.json), read
// through the platform's files interface.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace echogrid {

class SettingsAssets {
public:
    // Absolute folder. By default $ECHOGRID_CONTENT_DIR, else "content" in the
    // working folder.
    static std::string ContentFolder();
    static void SetContentFolder(std::string folder);

    // The asset's JSON object, checked to declare `expectedType` in its "type" key.
    // nullopt with the reason when the file is missing, unreadable or of another type.
    static std::optional<nlohmann::ordered_json> Read(const std::string& name, const std::string& expectedType,
                                                      std::string* error);
};

}  // namespace echogrid
