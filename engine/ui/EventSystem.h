#pragma once
// Turns pointer input (screen pixels) into pointer events on UI objects. The hit is the
// last-drawn raycast target under the pointer, on the topmost canvas that has an enabled
// InputReceiver; its events go to the nearest object, from the hit upwards, with an
// enabled PointerHandler component. The mouse hovers (enter/exit as it moves); a finger
// enters when it touches and exits when it lifts. Touch input can be switched off.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/PointerHandler.h"

namespace echogrid::engine::ui {

class RectTransform;

class EventSystem : public Component {
public:
    // The first active, enabled event system, or null.
    static EventSystem* Current();

    void PointerMove(PointerKind kind, int64_t id, Vector2 position);
    void PointerDown(PointerKind kind, int64_t id, Vector2 position, PointerButton button = PointerButton::Left);
    void PointerUp(PointerKind kind, int64_t id, Vector2 position, PointerButton button = PointerButton::Left);
    void Scroll(Vector2 position, Vector2 steps);
    // Hover again under a still mouse after the UI changed (call once per frame).
    void Refresh();

    bool touchEnabled() const { return touchEnabled_; }
    // Off: touches are ignored and fingers already down are let go (exit, no click).
    void SetTouchEnabled(bool enabled);

    // Screen pixels beyond which a press becomes a drag.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    struct Hit {
        SceneObject* object = nullptr;  // the object of the graphic hit
        Canvas* canvas = nullptr;
        Vector2 canvasPosition;
    };
    // The graphic under a screen point, laying the canvases out first.
    static Hit Raycast(Vector2 position);

    SceneObject* hovered() const;  // nearest handler object under the mouse, or null

    // The screen pixel at the centre of a box, through the canvas above it (scripts and
    // tests tap objects with it); (-1, -1) when the box is in no canvas.
    static Vector2 ScreenCenter(const RectTransform& box);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        std::vector<WeakRef<SceneObject>> entered;  // handler objects, innermost first
        WeakRef<SceneObject> pressTarget;
        WeakRef<SceneObject> dragTarget;
        WeakRef<SceneObject> pressHit;
        bool pressed = false;
        bool dragging = false;
        PointerButton button = PointerButton::Left;
        Vector2 pressPosition;
        Vector2 lastPosition;
        // Weak: a canvas may close under a held pointer (an interstitial's timer).
        WeakRef<Canvas> canvas;
    };

    bool Accepts(PointerKind kind) const { return kind == PointerKind::Mouse || touchEnabled_; }
    static int64_t Key(PointerKind kind, int64_t id) { return kind == PointerKind::Mouse ? -1 - id : id; }
    PointerEventData MakeData(PointerKind kind, int64_t id, Vector2 position, const Pointer& p) const;
    void UpdateHover(int64_t key, const Hit& hit, const PointerEventData& data);
    void ExitAll(Pointer& p, const PointerEventData& data);

    std::map<int64_t, Pointer> pointers_;
    bool touchEnabled_ = true;
    float dragThreshold_ = 10.0f;
    bool mouseSeen_ = false;
    Vector2 mousePosition_;
    uint64_t hoverVersion_ = 0;
};

// Back key (Escape, Android back) and the mouse position, as the front end reports them.
class Input {
public:
    // The back key went down; BackKeyDown() is true during the next frame. The press
    // travels through the main-thread queue, so a runtime torn down before that frame
    // drops it, and any thread may report it.
    static void NotifyBackKey();
    // False for everyone while an owner holds the back key.
    static bool BackKeyDown();
    // A screen over everything (an interstitial) takes the back key for itself, so that
    // one press does not also close what lies beneath it.
    static void CaptureBackKey(const void* owner) { captor_ = owner; }
    static void ReleaseBackKey(const void* owner) {
        if (captor_ == owner) captor_ = nullptr;
    }
    static bool BackKeyDownFor(const void* owner);
    static void SetMousePosition(Vector2 position) { mouse_ = position; }
    static Vector2 mousePosition() { return mouse_; }

private:
    static bool Pressed();

    static inline int64_t backFrame_ = -1;  // the frame the press was delivered in
    static inline const void* captor_ = nullptr;
    static inline Vector2 mouse_{};
};

}  // namespace echogrid::engine::ui
