#pragma once
// The engine's debug log at three levels. Log lines quoted by the design are part
// of the game's behaviour, so tests capture them through a sink.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace echogrid::engine {

enum class LogLevel : int32_t { Info = 0, Warning = 1, Error = 2 };

const char* ToString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink and returns the previous one; an empty sink restores stderr.
    // Safe from any thread: the sink is called under a lock, one line at a time.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped before reaching the sink (default: Info).
    static void SetMinimumLevel(LogLevel level);

    // The message as one printable line: control characters (C0, DEL and UTF-8's C1),
    // which may come from outside text, are written as escapes such as \n or \x1b, so
    // that they can neither start a forged line nor drive a terminal. Other UTF-8 is kept.
    static std::string Printable(std::string_view message);
};

}  // namespace echogrid::engine
