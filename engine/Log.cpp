/*
 * Filters log messages by level and hands the remaining ones to a single replaceable sink, which
 * starts out writing to stderr. The sink, the minimum level and the mutex that guards both are
 * function-local statics, created on first use, so logging also works during static
 * initialization. The default sink escapes the text before printing it; a custom sink receives the
 * message as given.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace echogrid::engine {
namespace {

void WriteToStderr(LogLevel level, std::string_view message) {
    const std::string line = Log::Printable(message);
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()), line.data());
}

// The reference is read or changed only while SinkMutex() is held.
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
    if (static_cast<int32_t>(level) < static_cast<int32_t>(MinimumLevel())) return;
    CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    // Write calls the sink without testing it, and calling an empty std::function throws, so an
    // empty one is never stored.
    if (!sink) sink = WriteToStderr;
    std::lock_guard lock(SinkMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

std::string Log::Printable(std::string_view message) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(message.size());
    const auto escape = [&line](const char* prefix, unsigned char byte) {
        line += prefix;
        // High digit first: 0x1b gives 1, then b.
        line += kHex[byte >> 4];
        line += kHex[byte & 0xf];
    };
    for (size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            escape("\\x", byte);
        } else if (byte == 0xc2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(message[i + 1]) <= 0x9f) {
            // U+0080..U+009F: a terminal may take U+009B as the start of a control sequence.
            escape("\\u00", static_cast<unsigned char>(message[++i]));
        } else {
            // Other bytes from 0x80 up pass unchanged, including a 0xc2 that no C1 byte follows.
            line += static_cast<char>(byte);
        }
    }
    return line;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(SinkMutex());
    MinimumLevel() = level;
}

}  // namespace echogrid::engine
