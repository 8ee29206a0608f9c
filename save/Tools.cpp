#include "save/Tools.h"

#include <cstdio>
#include <cstdlib>

namespace echogrid {

namespace {

std::string TwoDigits(int64_t value) {
    char text[24];
    // Two digits after the sign, as a custom "00" number format writes negatives.
    if (value < 0) std::snprintf(text, sizeof text, "-%02lld", static_cast<long long>(-value));
    else std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

}  // namespace

std::string Tools::FormatTimeToStr(int32_t time) {
    const int64_t minutes = time / 60;
    const int64_t seconds = std::llabs(minutes * 60 - static_cast<int64_t>(time));
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

}  // namespace echogrid
