/*
 * Picks a font file by trying lists of paths in order and returning the first that is a regular
 * file. Resolve remembers each answer, so the disk is searched once per family and weight until
 * SetPath empties the cache.
 */
#include "engine/render/Fonts.h"

#include <filesystem>

namespace echogrid::engine::render {
namespace {
constexpr const char* kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
constexpr const char* kDyslexic = "/usr/share/fonts/opentype/opendyslexic/";
}  // namespace

FontLibrary::FontLibrary() {
    candidates_[{"Roboto", false}] = {std::string(kRoboto) + "Roboto-Regular.ttf",
                                      "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf"};
    candidates_[{"Roboto", true}] = {std::string(kRoboto) + "Roboto-Bold.ttf",
                                     "/usr/share/fonts/truetype/roboto/hinted/Roboto-Bold.ttf"};
    candidates_[{"OpenDyslexic", false}] = {std::string(kDyslexic) + "OpenDyslexic-Regular.otf"};
    candidates_[{"OpenDyslexic", true}] = {std::string(kDyslexic) + "OpenDyslexic-Bold.otf"};
    fallback_ = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

void FontLibrary::SetPath(const std::string& family, bool bold, std::string path) {
    // Creates the list when the family is new, so families beyond the built-in ones can be added.
    auto& list = candidates_[{family, bold}];
    list.insert(list.begin(), std::move(path));
    // Everything is dropped, because other families may have resolved to a Roboto file whose list
    // has just changed.
    resolved_.clear();
}

std::string FontLibrary::Resolve(const std::string& family, bool bold) const {
    auto found = resolved_.find({family, bold});
    // An empty result is remembered too: a font installed later is not noticed until SetPath is
    // called.
    if (found == resolved_.end()) found = resolved_.emplace(std::make_pair(family, bold), Search(family, bold)).first;
    return found->second;
}

std::string FontLibrary::Search(const std::string& family, bool bold) const {
    std::error_code ec;
    // The error_code overload makes a failed file check count as absent instead of throwing.
    auto exists = [&](const std::string& p) { return !p.empty() && std::filesystem::is_regular_file(p, ec); };
    // A bold request falls back to the regular file of its own family before trying Roboto; a
    // regular request never takes the family's bold list.
    for (bool weight : {bold, false}) {
        auto found = candidates_.find({family, weight});
        if (found == candidates_.end()) continue;
        for (const std::string& p : found->second)
            if (exists(p)) return p;
    }
    // Another family's file beats no text at all.
    for (const auto& [key, list] : candidates_)
        if (key.first == "Roboto" && key.second == bold)
            for (const std::string& p : list)
                if (exists(p)) return p;
    for (const std::string& p : fallback_)
        if (exists(p)) return p;
    return {};
}

}  // namespace echogrid::engine::render
