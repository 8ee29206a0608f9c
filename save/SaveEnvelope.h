#pragma once
// The save file's binary envelope: a serialization stream whose root object is one
// string (the JSON text). Header record, string record, end record.
#include <cstdint>
#include <string>
#include <string_view>

namespace echogrid {

namespace SaveEnvelope {

inline constexpr uint8_t kHeaderRecord = 0x00;
inline constexpr uint8_t kStringRecord = 0x06;
inline constexpr uint8_t kEndRecord = 0x0B;
inline constexpr int32_t kRootId = 1;
inline constexpr int32_t kHeaderId = -1;
inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;
inline constexpr int32_t kObjectId = 1;

// Bytes before the text: header (17), record type, object id, length (at most 5).
inline constexpr size_t kMaxPrefixSize = 17 + 1 + 4 + 5;

// The whole stream for `text`.
std::string Wrap(std::string_view text);

// Writes the prefix for a text of `textSize` bytes so that it ends exactly at
// `buffer + kMaxPrefixSize`, and returns the offset where it starts. Lets a writer
// put the text first and the prefix in front of it without moving the text.
size_t WritePrefixBefore(char* buffer, size_t textSize);

struct ReadResult {
    bool ok = false;
    // The JSON text (a view into the input) when ok; otherwise why the stream is unreadable.
    std::string_view text;
    std::string error;
};

// Reads a stream written by Wrap. Anything else (cut, garbage, a root that is not a
// string, an impossible length) gives ok == false with a message.
ReadResult Unwrap(std::string_view bytes);

}  // namespace SaveEnvelope

}  // namespace echogrid
