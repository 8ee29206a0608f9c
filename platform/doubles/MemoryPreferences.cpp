/*
 * Save copies the live values and counts the copy, unless failures are switched on.
 */
#include "platform/doubles/MemoryPreferences.h"

namespace echogrid::testing {

bool MemoryPreferences::Save() {
    if (failSaves_) return false;
    saved_ = values_;
    ++saveCount_;
    return true;
}

}  // namespace echogrid::testing
