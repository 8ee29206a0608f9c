#pragma once
// The pointer picture: mode 0 the default pointer, mode 1 over a clickable element,
// pictures from the framework settings' cursor list. The window front end installs
// the function that really changes the system cursor.
#include <cstdint>
#include <functional>

#include "save/VelquinSettings.h"

namespace echogrid::toolkit {

class MyCursorSwitch {
public:
    using Apply = std::function<void(const MyCursor& cursor)>;
    static void SetApply(Apply apply);
    // Nothing when no cursor is listed, the mode is already current or out of the list.
    static void SetCursor(int32_t mode);
};

}  // namespace echogrid::toolkit
