#pragma once
// The grid JSON format exchanged with the back office and the content files
// ("id", "column_nb", "line_nb", ... "words"). Reading lives in
// GridData::CreateGridDataFromJSON; these are the text entry and the writer.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/GridData.h"

namespace echogrid {

// Parses the text (any bytes) and reads one grid object from it.
std::optional<GridData> ReadGridFromText(std::string_view text, std::string* whyRefused = nullptr);

// Keys in the order of the format; homophones are written in grid format, as held.
nlohmann::ordered_json WriteGridWordJSON(const GridWordData& word);
nlohmann::ordered_json WriteGridJSON(const GridData& grid);

}  // namespace echogrid
