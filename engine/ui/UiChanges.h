#pragma once
// A change counter for everything drawn. Any change to the UI bumps it; a front end
// draws only when it differs from the value it last drew.
#include <cstdint>
#include <utility>

namespace echogrid::engine::ui {

class UiChanges {
public:
    static void Mark();
    static uint64_t Version();
};

// Sets a drawn field and marks the change, only when the value differs.
template <class T>
void AssignDrawn(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    UiChanges::Mark();
}

}  // namespace echogrid::engine::ui
