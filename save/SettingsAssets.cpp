/*
 * Finds the content folder and loads a named JSON asset from it, passing the object on once its
 * "type" matches the caller's. Read asks ContentFolder for the folder at each call, so
 * SetContentFolder affects later reads and leaves objects already returned as they are. Failures
 * go through Refuse, which fills in the reason when the caller gave a place for it.
 */
#include "save/SettingsAssets.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Services.h"

namespace echogrid {

namespace {

// Empty means no folder was set, so setting "" brings back the environment and working-folder
// defaults.
std::string& Folder() {
    static std::string folder;
    return folder;
}

bool Refuse(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::string SettingsAssets::ContentFolder() {
    if (!Folder().empty()) return Folder();
    if (const char* env = std::getenv("ECHOGRID_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    return (ec ? std::filesystem::path("content") : here / "content").string();
}

void SettingsAssets::SetContentFolder(std::string folder) { Folder() = std::move(folder); }

std::optional<nlohmann::ordered_json> SettingsAssets::Read(const std::string& name, const std::string& expectedType,
                                                          std::string* error) {
    auto* files = platform::Services::Current().files;
    // The comma operator runs Refuse for its message, drops its false and returns nullopt.
    if (!files) return Refuse(error, "no file system installed"), std::nullopt;
    const std::string path = ContentFolder() + "/" + name + ".json";
    auto read = files->ReadFile(path);
    if (!read) return Refuse(error, path + ": " + read.error), std::nullopt;
    nlohmann::ordered_json root;
    try {
        root = nlohmann::ordered_json::parse(read.contents);
    } catch (const nlohmann::json::exception& e) {
        return Refuse(error, path + ": " + e.what()), std::nullopt;
    }
    if (!root.is_object()) return Refuse(error, path + ": not a JSON object"), std::nullopt;
    auto type = root.find("type");
    if (type == root.end() || !type->is_string() || *type != expectedType)
        return Refuse(error, path + ": not a " + expectedType + " asset"), std::nullopt;
    return root;
}

}  // namespace echogrid
