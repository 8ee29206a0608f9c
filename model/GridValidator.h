#pragma once
// Content checks of a grid: everything that play relies on to keep every index
// in range and every cell's letter unambiguous. Used by the back office before
// accepting a grid and by the game before keeping one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/GridData.h"

namespace echogrid {

// Every problem found, one clear sentence each; empty when the grid is playable.
std::vector<std::string> ValidateGrid(const GridData& grid);

// The problems as one log line's tail: "first; second".
std::string JoinProblems(const std::vector<std::string>& problems);

// Reading then validation; on refusal `problems` holds the reading failure or
// every validation problem.
std::optional<GridData> ReadValidGrid(const nlohmann::json& jsonNode, std::vector<std::string>& problems);

}  // namespace echogrid
