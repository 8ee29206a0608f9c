#pragma once
// Captures every log line for the lifetime of the object, then restores the old sink.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace echogrid::testing {

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    // Number of lines at this level whose text contains the fragment.
    int Count(engine::LogLevel level, std::string_view fragment = {}) const;
    bool Contains(engine::LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    engine::Log::Sink previous_;
};

}  // namespace echogrid::testing
