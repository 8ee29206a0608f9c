#pragma once
// Readers of the "content" of back-office answers. Outside data: they never throw, log
// what they skip, and return nullopt when the content does not have the expected shape.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/GridData.h"
#include "model/LocalizedTextData.h"

namespace echogrid {

struct GridVersionEntry {
    int32_t id = 0;
    int32_t version = 0;
    bool operator==(const GridVersionEntry&) const = default;
};

// The grid list: an array of {"id","version"}; elements without both integers are skipped.
std::optional<std::vector<GridVersionEntry>> ReadGridVersions(const nlohmann::json& content);
// Complete grids: each is read and validated; a refused one is logged with its id and
// every problem, and the others are kept.
std::optional<std::vector<std::shared_ptr<GridData>>> ReadDownloadedGrids(const nlohmann::json& content);
// The integer "version_nb" of the "content" object of an answer root.
std::optional<int32_t> ReadContentVersionNb(const nlohmann::json& root);
// An array of {"text_key","fr_language","en_language"}; non-objects and empty keys are skipped.
std::optional<std::vector<std::shared_ptr<LocalizedTextData>>> ReadLocalizedTexts(const nlohmann::json& content);
// The "content" member of an answer root, or null when there is none.
const nlohmann::json* AnswerContent(const nlohmann::json& root);

}  // namespace echogrid
