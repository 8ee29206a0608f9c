#pragma once
// The vocabularies the game itself hands the recogniser, read from the `dump` lines of
// `echogrid --headless` runs (scripts in bench/recognition/screens/). A screen is named
// by its menu and its top popup; the first dump of each screen is kept.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace echogrid::bench {

struct ScreenVocabulary {
    std::string screen;  // "Game/WordWritingPopup", "MainMenu", ...
    std::vector<std::string> phrases;
};

// Appends the screens first seen in `path`; false (and `error`) when the file cannot be
// read or holds no dump with a vocabulary.
inline bool ReadScreenVocabularies(const std::string& path, std::vector<ScreenVocabulary>& screens,
                                   std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    bool any = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '{') continue;
        const auto dump = nlohmann::json::parse(line, nullptr, false);
        if (dump.is_discarded() || !dump.is_object() || !dump.contains("vocabulary") ||
            !dump["vocabulary"].is_array())
            continue;
        std::string screen = dump.value("menu", "");
        if (dump.contains("openPopups") && dump["openPopups"].is_array() && !dump["openPopups"].empty() &&
            dump["openPopups"].back().is_string())
            screen += "/" + dump["openPopups"].back().get<std::string>();
        std::vector<std::string> phrases;
        for (const auto& p : dump["vocabulary"])
            if (p.is_string()) phrases.push_back(p.get<std::string>());
        if (phrases.empty()) continue;
        any = true;
        bool seen = false;
        for (const auto& s : screens) seen = seen || s.screen == screen;
        if (!seen) screens.push_back({std::move(screen), std::move(phrases)});
    }
    if (!any) error = path + " holds no dump with a vocabulary";
    return any;
}

}  // namespace echogrid::bench
