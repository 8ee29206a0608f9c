/*
 * Splits a posted form body into decoded names and values, and reads single field values as
 * integers or id lists. ParseForm cuts the body at '&' and '=' before it percent-decodes either
 * half, so an escaped %26 or %3D stays part of the text. ParseGridsId hands each list item to
 * ParseInt32, so both accept the same numbers. A refused input comes back as an empty optional,
 * with a message where the function takes an error string.
 */
#include "backoffice/Form.h"

#include <charconv>
#include <unordered_set>

namespace echogrid::backoffice {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the input: "%4" is refused because i + 2 equals its size
            // of 2, while "%41" passes and gives 4 * 16 + 1 = 65, 'A'.
            if (i + 2 >= in.size()) return false;
            const int hi = HexValue(in[i + 1]);
            const int lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::optional<Form> ParseForm(std::string_view body, std::string* error) {
    Form form;
    std::string name;
    std::string value;
    while (!body.empty()) {
        const size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string_view rawName = pair.substr(0, eq);
        // A field without '=' is kept with an empty value.
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        if (!Decode(rawName, name) || !Decode(rawValue, value)) {
            SetError(error, "bad percent escape in form");
            return std::nullopt;
        }
        // Tested after decoding; "=5" ends up here.
        if (name.empty()) {
            SetError(error, "form field without a name");
            return std::nullopt;
        }
        form.insert_or_assign(name, value);
    }
    return form;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Leftover text, as in "12a", or a value outside int32_t, as in "2147483648", is refused
    // rather than cut short.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::vector<int32_t>> ParseGridsId(std::string_view text, size_t maxIds, std::string* error) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        SetError(error, "grids_id must be a bracketed list such as [4,17,30]");
        return std::nullopt;
    }
    std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.empty()) {
        SetError(error, "grids_id is empty");
        return std::nullopt;
    }
    std::vector<int32_t> ids;
    std::unordered_set<int32_t> seen;
    size_t count = 0;
    while (true) {
        const size_t comma = inner.find(',');
        const auto id = ParseInt32(inner.substr(0, comma));
        if (!id) {
            SetError(error, "grids_id holds something that is not a whole number");
            return std::nullopt;
        }
        // Counted before duplicates are dropped, so with maxIds 2 the list [4,4,4] is refused at
        // its third item.
        if (++count > maxIds) {
            SetError(error, "grids_id holds more than " + std::to_string(maxIds) + " ids");
            return std::nullopt;
        }
        if (seen.insert(*id).second) ids.push_back(*id);
        if (comma == std::string_view::npos) break;
        // After a trailing comma, as in "[4,]", inner becomes empty and the next ParseInt32
        // refuses it.
        inner = inner.substr(comma + 1);
    }
    return ids;
}

}  // namespace echogrid::backoffice
