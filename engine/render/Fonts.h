#pragma once
// Font files by family and weight: a path set by the game's settings first, then the
// Debian package paths, then DejaVu Sans, so text always draws with something.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace echogrid::engine::render {

class FontLibrary {
public:
    FontLibrary();
    // Puts a path ahead of the built-in candidates for this family and weight.
    void SetPath(const std::string& family, bool bold, std::string path);
    // The first candidate that exists; "" when none does. Remembered until SetPath.
    std::string Resolve(const std::string& family, bool bold) const;

private:
    std::string Search(const std::string& family, bool bold) const;
    mutable std::map<std::pair<std::string, bool>, std::string> resolved_;
    std::map<std::pair<std::string, bool>, std::vector<std::string>> candidates_;
    std::vector<std::string> fallback_;
};

}  // namespace echogrid::engine::render
