#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace echogrid::engine {
namespace {

void WriteToStderr(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = WriteToStderr;
    return sink;
}

LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    if (static_cast<int32_t>(level) < static_cast<int32_t>(MinimumLevel())) return;
    CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    if (!sink) sink = WriteToStderr;
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

}  // namespace echogrid::engine
