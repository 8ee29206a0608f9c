/*
 * Turns the "content" of a back-office answer into typed values, with two levels of failure.
 * Content of the wrong overall shape gives nullopt, which the caller treats as a failed request; a
 * bad element inside a good array is logged and skipped, so the rest still gets through.
 */
#include "online/OnlineContentReaders.h"

#include <limits>
#include <string>

#include "engine/Log.h"
#include "model/GridValidator.h"

namespace echogrid {
namespace {

using engine::Log;

// Gives nullopt unless the member is an integer that fits in 32 bits: "3" and 3.0 are refused, and
// so is 2147483648.
std::optional<int32_t> Int32Member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    // The library stores parsed non-negative integers as unsigned and negative ones as signed.
    // Reading each in its own 64-bit type keeps the range check ahead of any narrowing.
    if (found->is_number_unsigned()) {
        const auto value = found->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(value);
    }
    const auto value = found->get<int64_t>();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Wording for the log only: an id of 12 gives 12, while an element with no id gives "without an
// id".
std::string IdText(const nlohmann::json& element) {
    if (const auto id = Int32Member(element, "id")) return std::to_string(*id);
    if (element.is_object()) {
        const auto found = element.find("id");
        // Only a scalar is printed, and briefly: the id comes from the network.
        if (found != element.end() && found->is_primitive()) {
            // The replace handler matters because dump throws on invalid UTF-8 by default, and a
            // log line must not abort the reading of the other grids.
            std::string text = found->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return text;
        }
        if (found != element.end()) return "with an id that is not a number";
    }
    return "without an id";
}

}  // namespace

// The pointer leads into root and is good only while root lives. A "content" that is JSON null
// still gives a non-null pointer, which the array checks below then refuse.
const nlohmann::json* AnswerContent(const nlohmann::json& root) {
    if (!root.is_object()) return nullptr;
    const auto found = root.find("content");
    return found == root.end() ? nullptr : &*found;
}

std::optional<std::vector<GridVersionEntry>> ReadGridVersions(const nlohmann::json& content) {
    if (!content.is_array()) return std::nullopt;
    std::vector<GridVersionEntry> entries;
    entries.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const auto id = Int32Member(content[i], "id");
        const auto version = Int32Member(content[i], "version");
        if (!id || !version) {
            Log::Warning("Grid list element " + std::to_string(i) + " skipped: it needs integers \"id\" and \"version\"");
            continue;
        }
        entries.push_back({*id, *version});
    }
    return entries;
}

// A skipped grid leaves the catalogue's copy as it was, so the next version check finds it missing
// or outdated again and asks for it anew.
std::optional<std::vector<std::shared_ptr<GridData>>> ReadDownloadedGrids(const nlohmann::json& content) {
    if (!content.is_array()) return std::nullopt;
    std::vector<std::shared_ptr<GridData>> grids;
    std::vector<std::string> problems;
    for (const nlohmann::json& element : content) {
        std::optional<GridData> grid = ReadValidGrid(element, problems);
        if (!grid) {
            Log::Warning("Downloaded grid " + IdText(element) + " skipped: " + JoinProblems(problems));
            continue;
        }
        grids.push_back(std::make_shared<GridData>(std::move(*grid)));
    }
    return grids;
}

// Here the content is a single object rather than an array; any other shape ends in nullopt
// through Int32Member.
std::optional<int32_t> ReadContentVersionNb(const nlohmann::json& root) {
    const nlohmann::json* content = AnswerContent(root);
    if (content == nullptr) return std::nullopt;
    return Int32Member(*content, "version_nb");
}

std::optional<std::vector<std::shared_ptr<LocalizedTextData>>> ReadLocalizedTexts(const nlohmann::json& content) {
    if (!content.is_array()) return std::nullopt;
    std::vector<std::shared_ptr<LocalizedTextData>> texts;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const nlohmann::json& element = content[i];
        auto text = element.is_object() ? LocalizedTextData::CreateLocalizedTextDataFromJSON(element) : nullptr;
        // The null test comes first because non-objects never reach the factory and arrive here as
        // null.
        if (!text || text->_textKey.empty()) {
            Log::Warning("Localized text " + std::to_string(i) + " skipped: it needs an object with a \"text_key\"");
            continue;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace echogrid
