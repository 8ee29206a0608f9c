/*
 * Passes each log line through one shared sink and one minimum level, both guarded by the same
 * mutex. The three level methods lead to Write, which takes the lock, filters, then calls the sink
 * with the lock still held. All three shared values are function-local statics, so logging works
 * even during another file's static initialization.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace echogrid::engine {
namespace {

void WriteToStderr(LogLevel level, std::string_view message) {
    // The view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = WriteToStderr;
    return sink;
}

// Worker threads (speech, audio, HTTP) may log; a sink may log again from inside itself.
std::recursive_mutex& SinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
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
    std::lock_guard lock(SinkMutex());
    // With the minimum at Warning (1), Info (0) is dropped and Warning passes.
    if (static_cast<int32_t>(level) < static_cast<int32_t>(MinimumLevel())) return;
    CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    // The stored sink is thus never empty, and Write can call it unchecked.
    if (!sink) sink = WriteToStderr;
    std::lock_guard lock(SinkMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(SinkMutex());
    MinimumLevel() = level;
}

}  // namespace echogrid::engine
