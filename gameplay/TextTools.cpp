/*
 * Replaces substrings and lowers the case of UTF-8 text one code point at a time.
 */
#include "gameplay/TextTools.h"

#include <utf8proc.h>

#include "model/GridFormat.h"

namespace echogrid::gameplay_text {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skips the inserted text: "a" to "aa" turns "ba" into "baa" and stops there.
        at += to.size();
    }
    return text;
}

std::string ToLower(std::string_view text) {
    if (!IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t remaining = static_cast<utf8proc_ssize_t>(text.size());
    while (remaining > 0) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(bytes, remaining, &cp);
        if (used <= 0) break;
        // Four bytes hold the longest UTF-8 form of a code point.
        utf8proc_uint8_t buffer[4];
        const utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_tolower(cp), buffer);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
        bytes += used;
        remaining -= used;
    }
    return out;
}

}  // namespace echogrid::gameplay_text
