#pragma once
// Pointer events. A component that wants them also derives from PointerHandler; the
// event system finds it on the object hit or on its nearest ancestor that has one.
#include <cstdint>

#include "engine/ui/Geometry.h"

namespace echogrid::engine {
class SceneObject;
}

namespace echogrid::engine::ui {

class Canvas;

enum class PointerKind : int32_t { Mouse = 0, Touch = 1 };
enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    PointerKind kind = PointerKind::Mouse;
    int64_t pointerId = 0;  // 0 for the mouse, the finger id for touches
    PointerButton button = PointerButton::Left;
    Vector2 position;        // screen pixels, y downwards
    Vector2 canvasPosition;  // canvas units of the canvas hit (or pressed), y upwards
    Vector2 canvasDelta;     // drag movement since the last event, canvas units
    Vector2 scrollDelta;     // wheel steps, y positive away from the player
    SceneObject* pressTarget = nullptr;
    Canvas* canvas = nullptr;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Down and up on the same object, with no drag in between.
    virtual void OnPointerClick(const PointerEventData&) {}

    // Drags go to the nearest handler that wants them (a scroll view under its buttons).
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual bool WantsScroll() const { return false; }
    virtual void OnScroll(const PointerEventData&) {}
};

}  // namespace echogrid::engine::ui
