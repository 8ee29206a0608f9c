#pragma once
// A viewport that shows part of a taller (or wider) content box, moved by dragging, by
// the mouse wheel, by a scroll bar or by code. The content hangs from the viewport's
// upper-left corner; its offset is kept within range at every layout pass. With
// fitContentToLayout, the content takes the size its grid layout needs.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace echogrid::engine::ui {

class RectTransform;

// A bar whose handle shows which part of the content is in view: value 0 at the bottom
// (or left), 1 at the top (or right); size is the visible fraction. Dragging the handle
// changes the value.
class Scrollbar : public Component, public PointerHandler {
public:
    explicit Scrollbar(RectTransform* handle = nullptr, bool vertical = true) : handle_(handle), vertical_(vertical) {}

    float value() const { return value_; }
    void SetValue(float value);  // clamped to 0..1; raises valueChanged when it changes
    float size() const { return size_; }
    void SetSize(float size);
    RectTransform* handle() const { return handle_; }
    void SetHandle(RectTransform* handle);

    bool WantsDrag() const override { return true; }
    void OnDrag(const PointerEventData& data) override;

    Event<float> valueChanged;

private:
    void UpdateHandle();
    RectTransform* handle_;
    bool vertical_;
    float value_ = 1.0f;
    float size_ = 1.0f;
};

class ScrollView : public Component, public PointerHandler {
public:
    ScrollView(RectTransform* viewport, RectTransform* content) : viewport_(viewport), content_(content) {}

    RectTransform* viewport() const { return viewport_; }
    RectTransform* content() const { return content_; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool value) { horizontal_ = value; }
    // Canvas units per wheel step.
    float scrollSensitivity() const { return sensitivity_; }
    void SetScrollSensitivity(float units) { sensitivity_ = units; }
    bool fitContentToLayout() const { return fitContent_; }
    void SetFitContentToLayout(bool value) { fitContent_ = value; }
    void SetVerticalScrollbar(Scrollbar* bar);

    // 1 shows the top of the content, 0 its bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // 0 shows the left of the content, 1 its right.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    // Moves the content by this many canvas units (y up shows what is below).
    void ScrollBy(Vector2 delta);

    // Content size, offset range and the scroll bar; run by the canvas layout pass.
    void UpdateLayout();

    bool WantsDrag() const override { return true; }
    void OnDrag(const PointerEventData& data) override;
    bool WantsScroll() const override { return true; }
    void OnScroll(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vector2 Range() const;
    void Clamp();
    void SyncBar();

    RectTransform* viewport_;
    RectTransform* content_;
    Scrollbar* bar_ = nullptr;
    SubscriptionToken barToken_ = kNoSubscription;
    bool vertical_ = true;
    bool horizontal_ = false;
    bool fitContent_ = false;
    bool syncing_ = false;
    float sensitivity_ = 40.0f;
};

}  // namespace echogrid::engine::ui
