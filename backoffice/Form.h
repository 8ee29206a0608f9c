#pragma once
// URL-encoded form bodies as the game posts them, and the field encodings of the
// five scripts. Everything here reads untrusted network input.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::backoffice {

// Field name -> decoded value; a repeated name keeps its last value.
using Form = std::map<std::string, std::string, std::less<>>;

// Decodes "a=1&b=%5B2%5D" ('+' is a space). Fails on a bad percent escape.
std::optional<Form> ParseForm(std::string_view body, std::string* error = nullptr);

// A decimal int32 with an optional '-', nothing else (no spaces, no '+', no '.').
std::optional<int32_t> ParseInt32(std::string_view text);

// "[4,17,30]": ids in order, duplicates dropped (first kept). Refuses an empty
// list, a list longer than maxIds, and anything but digits, '-', ',' inside brackets.
std::optional<std::vector<int32_t>> ParseGridsId(std::string_view text, size_t maxIds,
                                                 std::string* error = nullptr);

}  // namespace echogrid::backoffice
