#pragma once
// The records as they stand in the save file: one object per record, keys being
// the field names in declaration order (the file is compared byte for byte).
// A coordinate pair is {"x": line, "y": column}.
//
// Reading overwrites the fields the object holds and keeps the others; lists are
// replaced whole. On a value of the wrong type or out of 32-bit range it stops,
// returns false with the reason, and what was read before stays overwritten.
#include <string>

#include <nlohmann/json.hpp>

#include "model/GridData.h"
#include "model/GridSavedData.h"

namespace echogrid {

nlohmann::ordered_json ToSaveJSON(const GridCoordinates& coordinates);
nlohmann::ordered_json ToSaveJSON(const GridWordData& word);
nlohmann::ordered_json ToSaveJSON(const GridData& grid);
nlohmann::ordered_json ToSaveJSON(const GridCellSavedData& cell);
nlohmann::ordered_json ToSaveJSON(const GridWordSavedData& word);
nlohmann::ordered_json ToSaveJSON(const GridSavedData& saved);

bool FromSaveJSON(const nlohmann::ordered_json& node, GridCoordinates& into, std::string* whyRefused = nullptr);
bool FromSaveJSON(const nlohmann::ordered_json& node, GridWordData& into, std::string* whyRefused = nullptr);
bool FromSaveJSON(const nlohmann::ordered_json& node, GridData& into, std::string* whyRefused = nullptr);
bool FromSaveJSON(const nlohmann::ordered_json& node, GridCellSavedData& into, std::string* whyRefused = nullptr);
bool FromSaveJSON(const nlohmann::ordered_json& node, GridWordSavedData& into, std::string* whyRefused = nullptr);
bool FromSaveJSON(const nlohmann::ordered_json& node, GridSavedData& into, std::string* whyRefused = nullptr);

}  // namespace echogrid
