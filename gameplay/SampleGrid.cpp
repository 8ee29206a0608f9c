/*
 * Turns the JSON text embedded in the program into a grid, giving null and an error line when that
 * text is empty or unreadable.
 */
#include "gameplay/SampleGrid.h"

#include <string>

#include "engine/Log.h"
#include "model/GridJson.h"

namespace echogrid {

namespace detail {
std::string_view EmbeddedSampleGridJson();  // generated at build time
}

std::string_view SampleGridJson() { return detail::EmbeddedSampleGridJson(); }

std::shared_ptr<GridData> CreateSampleGrid() {
    const std::string_view text = SampleGridJson();
    // Tested before parsing, so an absent sample is logged differently from a malformed one.
    if (text.empty()) {
        engine::Log::Error("The built-in sample grid is missing from this build");
        return nullptr;
    }
    std::string why;
    std::optional<GridData> grid = ReadGridFromText(text, &why);
    if (!grid) {
        engine::Log::Error("The built-in sample grid cannot be read: " + why);
        return nullptr;
    }
    return std::make_shared<GridData>(std::move(*grid));
}

}  // namespace echogrid
