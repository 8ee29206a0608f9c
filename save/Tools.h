#pragma once
#include <cstdint>
#include <string>

namespace echogrid {

class Tools {
public:
    // Minutes and seconds of the grid timer, each at least two digits: 02:05 for 125,
    // 60:00 for 3600 (minutes are not capped), 00:05 for -5.
    static std::string FormatTimeToStr(int32_t time);
    static int32_t BoolToInt(bool value) { return value ? 1 : 0; }
};

}  // namespace echogrid
