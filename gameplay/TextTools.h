#pragma once
// Small text helpers of the gameplay handlers.
#include <string>
#include <string_view>

namespace echogrid::gameplay_text {

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// Lower case, character by character; invalid UTF-8 is returned unchanged.
std::string ToLower(std::string_view text);

}  // namespace echogrid::gameplay_text
