/*
 * Packs a text into a small binary stream and takes it out again. WritePrefixBefore lays the
 * header and string records right-aligned in a fixed-size slot, because the length field varies in
 * size; Wrap adds the text and the end record. Unwrap walks the same layout through Reader, stops
 * at the first mismatch with a message, and returns a view into its input, which must outlive the
 * result.
 */
#include "save/SaveEnvelope.h"

#include <cstring>
#include <limits>

namespace echogrid::SaveEnvelope {

namespace {

// Low byte first, whatever the machine's byte order: 1 becomes 01 00 00 00 and -1 becomes FF FF FF
// FF.
void PutInt32(char* out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Counts the 7-bit groups: 0 to 127 take one byte, 128 takes two. It must agree with the loop in
// WritePrefixBefore, or the prefix wouldn't end where the text begins.
size_t LengthSize(size_t length) {
    size_t size = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++size;
    }
    return size;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(uint8_t& out) {
        if (pos_ >= bytes_.size()) return false;
        out = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool Int32(int32_t& out) {
        // The subtraction can't wrap while pos_ stays within the bytes. A failed read leaves pos_
        // where it was.
        if (bytes_.size() - pos_ < 4) return false;
        uint32_t bits = 0;
        // The inner cast to uint8_t stops a signed char such as 0xFF from spreading its sign over
        // the higher bits.
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        out = static_cast<int32_t>(bits);
        return true;
    }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    // Check count against Remaining first: substr would shorten the view, but pos_ would still
    // move by the full count.
    std::string_view Take(size_t count) {
        auto view = bytes_.substr(pos_, count);
        pos_ += count;
        return view;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

ReadResult Fail(std::string message) { return {false, {}, std::move(message)}; }

}  // namespace

size_t WritePrefixBefore(char* buffer, size_t textSize) {
    const size_t lengthSize = LengthSize(textSize);
    // For a text of 300 bytes the length takes 2 bytes, the prefix 24, and start is 27 - 24 = 3.
    const size_t start = kMaxPrefixSize - (17 + 1 + 4 + lengthSize);
    char* out = buffer + start;
    *out++ = static_cast<char>(kHeaderRecord);
    PutInt32(out, kRootId);
    PutInt32(out + 4, kHeaderId);
    PutInt32(out + 8, kMajorVersion);
    PutInt32(out + 12, kMinorVersion);
    out += 16;
    *out++ = static_cast<char>(kStringRecord);
    PutInt32(out, kObjectId);
    out += 4;
    size_t length = textSize;
    // Every byte but the last carries the 0x80 flag: 300 is written as AC 02, that is 44 plus the
    // flag, then 2.
    while (length >= 0x80) {
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out = static_cast<char>(length);
    return start;
}

std::string Wrap(std::string_view text) {
    std::string stream(kMaxPrefixSize + text.size() + 1, '\0');
    const size_t start = WritePrefixBefore(stream.data(), text.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(stream.data() + kMaxPrefixSize, text.data(), text.size());
    stream.back() = static_cast<char>(kEndRecord);
    return stream.substr(start);
}

ReadResult Unwrap(std::string_view bytes) {
    Reader in(bytes);
    uint8_t type = 0;
    if (!in.Byte(type)) return Fail("empty file");
    if (type != kHeaderRecord) return Fail("not a serialization stream (first byte " + std::to_string(type) + ")");
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
        return Fail("stream cut inside its header");
    if (major != kMajorVersion || minor != kMinorVersion)
        return Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));

    if (!in.Byte(type)) return Fail("stream cut after its header");
    int32_t objectId = 0;
    if (type != kStringRecord) return Fail("root object is not a string (record type " + std::to_string(type) + ")");
    if (!in.Int32(objectId)) return Fail("stream cut inside the string record");
    // The header names the root by its id, so the string must carry that same id to be the root.
    if (objectId != rootId) return Fail("root object is not a string (object " + std::to_string(objectId) + ")");

    // 7 bits per byte, low groups first; an Int32 length takes at most 5 bytes.
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t part = 0;
        if (!in.Byte(part)) return Fail("stream cut inside the string length");
        // The fifth byte may only fill bits 28 to 30. The test also refuses a continuation flag
        // there, so the loop ends after five bytes at most.
        if (shift == 28 && part > 0x07) return Fail("string length out of range");
        length |= static_cast<uint64_t>(part & 0x7F) << shift;
        if ((part & 0x80) == 0) break;
    }
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Fail("string length out of range");
    // Compared before Take, so a damaged length can't reach past the input.
    if (length > in.Remaining())
        return Fail("stream cut inside the string (" + std::to_string(in.Remaining()) + " of " +
                    std::to_string(length) + " bytes)");
    const std::string_view text = in.Take(static_cast<size_t>(length));
    if (!in.Byte(type)) return Fail("stream cut before its end record");
    if (type != kEndRecord) return Fail("unexpected record type " + std::to_string(type) + " after the root string");
    // The end record must be the last byte; anything after it makes the whole stream unreadable.
    if (in.Remaining() != 0)
        return Fail(std::to_string(in.Remaining()) + " stray bytes after the end record");
    return {true, text, {}};
}

}  // namespace echogrid::SaveEnvelope
