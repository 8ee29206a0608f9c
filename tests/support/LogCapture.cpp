/*
 * Puts in a sink that copies each line into lines_, and hands back the previous one at the end.
 */
#include "tests/support/LogCapture.h"

namespace echogrid::testing {

LogCapture::LogCapture() {
    previous_ = engine::Log::SetSink(
        [this](engine::LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { engine::Log::SetSink(previous_); }

int LogCapture::Count(engine::LogLevel level, std::string_view fragment) const {
    int n = 0;
    // The default empty fragment is found in any text, so it counts the whole level.
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace echogrid::testing
