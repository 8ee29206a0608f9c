/*
 * Tables of inputs and expected results for the small helpers in Tools.
 */
#include "save/Tools.h"

#include <gtest/gtest.h>

namespace echogrid {
namespace {

TEST(Tools, FormatTimeToStr) {
    // Minutes never roll over into hours, so 3600 gives "60:00". For -65, the minutes carry the
    // sign and the seconds do not: "-01:05".
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00"},     {5, "00:05"},     {59, "00:59"},   {60, "01:00"},
        {125, "02:05"},   {3600, "60:00"},  {6000, "100:00"}, {-5, "00:05"},
        {-65, "-01:05"},  {2147483647, "35791394:07"},       {-2147483647 - 1, "-35791394:08"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(Tools::FormatTimeToStr(time), text) << time;
}

TEST(Tools, BoolToInt) {
    EXPECT_EQ(Tools::BoolToInt(true), 1);
    EXPECT_EQ(Tools::BoolToInt(false), 0);
}

}  // namespace
}  // namespace echogrid
