#pragma once
// Shared by the save tests: fixture bytes and a loaded-record shortcut.
#include <fstream>
#include <iterator>
#include <string>

namespace echogrid::testing {

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string FixtureSave() { return ReadSourceFile("tests/save/fixtures/user_save.sav"); }
inline std::string FixtureJson() { return ReadSourceFile("tests/save/fixtures/user_save.json"); }

}  // namespace echogrid::testing
