/*
 * Scrolls a content box by changing its anchored position, and keeps an optional bar in step.
 * Drags, wheel steps and code move the content, and SyncBar then copies the visible fraction and
 * position to the bar. In the other direction, the bar's valueChanged event moves the content,
 * with syncing_ breaking the loop between them. UpdateLayout refits and clamps the content when
 * sizes may have changed.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {
// NaN and infinities become 0, since clamp alone would let NaN through.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// The value and handle are updated before the event, so listeners see the new state. An unchanged
// value raises nothing.
void Scrollbar::SetValue(float value) {
    value = Clamp01(value);
    if (value == value_) return;
    value_ = value;
    UpdateHandle();
    valueChanged(value_);
}

void Scrollbar::SetSize(float size) {
    size = Clamp01(size);
    if (size == size_) return;
    size_ = size;
    UpdateHandle();
}

void Scrollbar::SetHandle(RectTransform* handle) {
    handle_ = handle;
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    UiChanges::Mark();
    if (handle_ == nullptr) return;
    // The handle covers size_ of the track and slides over the rest: value 0.5 and size 0.25 span
    // 0.375 to 0.625.
    const float start = value_ * (1.0f - size_);
    if (vertical_) {
        handle_->SetAnchors({0, start}, {1, start + size_});
    } else {
        handle_->SetAnchors({start, 0}, {start + size_, 1});
    }
    handle_->SetSizeDelta({0, 0});
    handle_->SetAnchoredPosition({0, 0});
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    const RectTransform* track = GetComponent<RectTransform>();
    if (track == nullptr || size_ >= 1.0f) return;
    const Vector2 length = track->size();
    // Only the part not covered by the handle is travel: a track of 200 with size 0.25 leaves 150,
    // so dragging 15 units changes the value by 0.1.
    const float travel = (vertical_ ? length.y : length.x) * (1.0f - size_);
    if (travel <= 0) return;
    SetValue(value_ + (vertical_ ? data.canvasDelta.y : data.canvasDelta.x) / travel);
}

void ScrollView::Awake() {
    if (content_ == nullptr) return;
    // Hang the content from the viewport's top-left corner, keeping its size.
    const Vector2 size = content_->size();
    // The size was read first because new anchors change it; SetSize must follow them, as it works
    // from the current anchors.
    content_->SetPivot({0, 1});
    content_->SetAnchors({0, 1}, {0, 1});
    content_->SetSize(size);
    content_->SetAnchoredPosition({0, 0});
}

void ScrollView::OnDestroy() {
    // The subscription captures this view, so it must not outlive it.
    if (bar_ != nullptr) bar_->valueChanged.Remove(barToken_);
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar) {
    if (bar_ != nullptr) bar_->valueChanged.Remove(barToken_);
    bar_ = bar;
    barToken_ = bar_ != nullptr ? bar_->valueChanged.Add([this](float v) {
        if (!syncing_) SetVerticalNormalizedPosition(v);
    })
                                : kNoSubscription;
    SyncBar();
}

Vector2 ScrollView::Range() const {
    if (viewport_ == nullptr || content_ == nullptr) return {0, 0};
    const Vector2 view = viewport_->size();
    const Vector2 inside = content_->size();
    return {std::max(0.0f, inside.x - view.x), std::max(0.0f, inside.y - view.y)};
}

float ScrollView::verticalNormalizedPosition() const {
    const Vector2 range = Range();
    if (content_ == nullptr || range.y <= 0) return 1.0f;
    // Offset 0 is the top, hence the inversion: content 1000 high in a view of 400 has range 600,
    // and offset 150 gives 0.75.
    return 1.0f - Clamp01(content_->anchoredPosition().y / range.y);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    if (content_ == nullptr) return;
    const Vector2 range = Range();
    Vector2 p = content_->anchoredPosition();
    p.y = (1.0f - Clamp01(value)) * range.y;
    content_->SetAnchoredPosition(p);
    SyncBar();
}

float ScrollView::horizontalNormalizedPosition() const {
    const Vector2 range = Range();
    if (content_ == nullptr || range.x <= 0) return 0.0f;
    return Clamp01(-content_->anchoredPosition().x / range.x);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    if (content_ == nullptr) return;
    Vector2 p = content_->anchoredPosition();
    p.x = -Clamp01(value) * Range().x;
    content_->SetAnchoredPosition(p);
    SyncBar();
}

void ScrollView::ScrollBy(Vector2 delta) {
    if (content_ == nullptr) return;
    Vector2 p = content_->anchoredPosition();
    if (horizontal_) p.x += delta.x;
    if (vertical_) p.y += delta.y;
    content_->SetAnchoredPosition(p);
    Clamp();
    SyncBar();
}

// Content moves left (negative x) and up (positive y) from the corner; an axis that is switched
// off returns to 0. Callers check content_ first.
void ScrollView::Clamp() {
    const Vector2 range = Range();
    Vector2 p = content_->anchoredPosition();
    p.x = horizontal_ ? std::clamp(p.x, -range.x, 0.0f) : 0.0f;
    p.y = vertical_ ? std::clamp(p.y, 0.0f, range.y) : 0.0f;
    content_->SetAnchoredPosition(p);
}

void ScrollView::SyncBar() {
    if (bar_ == nullptr || viewport_ == nullptr || content_ == nullptr) return;
    // Stops the bar's event from moving the content back while it is being updated from it.
    syncing_ = true;
    const float inside = content_->size().y;
    bar_->SetSize(inside > 0 ? viewport_->size().y / inside : 1.0f);
    bar_->SetValue(verticalNormalizedPosition());
    syncing_ = false;
}

void ScrollView::UpdateLayout() {
    if (content_ == nullptr || viewport_ == nullptr) return;
    if (fitContent_) {
        if (auto* grid = content_->GetComponent<GridLayoutGroup>()) {
            const Vector2 needed = grid->PreferredSize();
            Vector2 size = content_->size();
            // Sizes are fitted just along scrolling axes; a flexible grid derives its columns from
            // the content's width.
            if (vertical_) size.y = needed.y;
            if (horizontal_) size.x = needed.x;
            content_->SetSize(size);
        }
    }
    // Clamping comes after resizing because the range depends on the new size, and the bar then
    // reads the final offset.
    Clamp();
    SyncBar();
}

void ScrollView::OnDrag(const PointerEventData& data) { ScrollBy(data.canvasDelta); }

void ScrollView::OnScroll(const PointerEventData& data) {
    // A wheel turned away from the player shows what is above.
    ScrollBy({-data.scrollDelta.x * sensitivity_, -data.scrollDelta.y * sensitivity_});
}

}  // namespace echogrid::engine::ui
