/*
 * Keeps the system pointer picture in step with a mode number. SetApply stores one function for
 * the whole program, and SetCursor hands it the cursor listed at that mode's index, then records
 * the mode in MyCursor::currentMode.
 */
#include "ui/toolkit/Cursor.h"

#include <utility>

namespace echogrid::toolkit {
namespace {
MyCursorSwitch::Apply& Applier() {
    static MyCursorSwitch::Apply apply;
    return apply;
}
}  // namespace

void MyCursorSwitch::SetApply(Apply apply) { Applier() = std::move(apply); }

void MyCursorSwitch::SetCursor(int32_t mode) {
    const auto& cursors = VelquinSettings::Instance().cursors;
    if (cursors.empty() || mode == MyCursor::currentMode) return;
    if (mode < 0 || static_cast<std::size_t>(mode) >= cursors.size()) return;
    if (Applier()) Applier()(cursors[static_cast<std::size_t>(mode)]);
    MyCursor::currentMode = mode;
}

}  // namespace echogrid::toolkit
