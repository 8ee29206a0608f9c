/*
 * Builds paths as text; only the search for a free name asks the file system what exists.
 */
#include "platform/Files.h"

#include <filesystem>
#include <string>

namespace echogrid::platform {

std::string ResolvePath(const std::string& folder, const std::string& path) {
    std::filesystem::path full(path);
    if (full.is_relative()) full = std::filesystem::path(folder) / full;
    // Symbolic links are not followed. A trailing slash survives normalising, so the loop strips
    // it but keeps "/".
    std::string text = full.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string FreePath(const IFileSystem& files, const std::string& path) {
    std::string free = path;
    for (int n = 2; files.Exists(free); ++n) free = path + "-" + std::to_string(n);
    return free;
}

}  // namespace echogrid::platform
