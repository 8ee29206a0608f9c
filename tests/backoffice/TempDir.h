/*
 * Gives tests a scratch folder plus helpers to find fixtures and to read or write whole files.
 * Files opened in binary mode keep their bytes unchanged.
 */
#pragma once
// A fresh folder under the system temp dir, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace echogrid::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "echogrid-bo-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // path is known only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, as a destructor must not let
        // exceptions out.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would own the same folder, and the first one destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(ECHOGRID_SOURCE_DIR) / "tests/backoffice/fixtures" / name;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace echogrid::testing
