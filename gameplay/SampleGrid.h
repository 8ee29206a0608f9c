#pragma once
// The built-in sample grid: a French 9 by 9 grid played when a game starts without a
// grid. Embedded at build time from content/grids/sample_fr_9x9.json.
#include <memory>
#include <string_view>

#include "model/GridData.h"

namespace echogrid {

// The embedded JSON text; empty when the build found no sample file.
std::string_view SampleGridJson();
// A new grid read from it, or null (with an error line) when it cannot be read.
std::shared_ptr<GridData> CreateSampleGrid();

}  // namespace echogrid
