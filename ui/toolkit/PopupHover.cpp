/*
 * Builds a hidden text bubble for an element in Awake, shows it when the pointer enters and hides
 * it when the pointer leaves or the element is disabled. The bubble hangs under a parent shared by
 * name on the first canvas, not under the element, so this component has to hide and destroy it
 * itself. Text passes through SetContent to both labels, then Measure sizes the box, which
 * ReposLocaly needs to place it.
 */
#include "ui/toolkit/PopupHover.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"

namespace echogrid::toolkit {

using engine::SceneObject;
using engine::ui::Label;
using engine::ui::RectTransform;
using engine::ui::Vector2;

namespace {
engine::ui::Canvas* FirstCanvas() {
    auto canvases = SceneObject::FindObjectsOfType<engine::ui::Canvas>(true);
    return canvases.empty() ? nullptr : canvases.front();
}

SceneObject* SharedParent() {
    engine::ui::Canvas* first = FirstCanvas();
    if (first == nullptr) return nullptr;
    SceneObject& canvas = first->sceneObject();
    if (SceneObject* found = canvas.FindChild(PopupHover::kSharedParentName)) return found;
    SceneObject* parent = SceneObject::Create(PopupHover::kSharedParentName, &canvas);
    auto* box = parent->AddComponent<RectTransform>();
    // With no size and everything at the (0, 0) corner, the bubbles' anchored positions count from
    // that corner of the canvas.
    box->SetAnchors({0, 0}, {0, 0});
    box->SetPivot({0, 0});
    box->SetSizeDelta({0, 0});
    return parent;
}
}  // namespace

void PopupHover::Awake() {
    SceneObject* parent = SharedParent();
    SceneObject* bubble = SceneObject::Create("Bubble", parent);
    bubble_ = bubble;
    auto* box = bubble->AddComponent<RectTransform>();
    box->SetAnchors({0, 0}, {0, 0});
    bubble->AddComponent<engine::ui::Image>(engine::ui::ShapeKind::RoundedRect, engine::ui::Color{0, 0, 0, 0.85f})
        ->SetRaycastTarget(false);
    for (int i = 0; i < 2; ++i) {
        SceneObject* text = SceneObject::Create(i == 0 ? "Shadow" : "Text", bubble);
        text->AddComponent<RectTransform>()->Stretch();
        Label* label = text->AddComponent<Label>();
        label->SetRaycastTarget(false);
        label->SetFontSize(static_cast<float>(fontSize));
        texts_[i] = label;
    }
    texts_[0]->SetColor({0, 0, 0, 1});
    if (!KEY.empty()) SetContent(Localization::GetText(KEY));
    bubble->SetActive(false);
    alreadyDraw_ = false;
}

void PopupHover::SetContent(const std::string& value) {
    content_ = value;
    for (const auto& text : texts_)
        if (Label* label = text.Get()) label->SetText(value);
    Measure();
}

void PopupHover::SetKEY_prop(const std::string& key) {
    KEY = key;
    SetContent(Localization::GetText(key));
}

void PopupHover::Measure() {
    SceneObject* bubble = bubble_.Get();
    Label* label = texts_[1].Get();
    if (bubble == nullptr || label == nullptr) return;
    const Vector2 text = label->PreferredSize();
    // With maxWidth 1200, text 300 wide gives a box of 300 + 32 = 332, and text 1500 wide gives
    // 1232 and wraps.
    const float width = std::min(text.x, maxWidth);
    bubble->GetComponent<RectTransform>()->SetSizeDelta({width + 2 * kPadding, text.y + 2 * kPadding});
    label->SetWrap(text.x > maxWidth);
}

Vector2 PopupHover::ReposLocaly(Vector2 position) {
    SceneObject* bubble = bubble_.Get();
    auto* box = bubble != nullptr ? bubble->GetComponent<RectTransform>() : nullptr;
    if (box == nullptr) return position;
    const Vector2 outer = box->sizeDelta();
    const float w = outer.x - 2 * kPadding;
    const float h = outer.y - 2 * kPadding;
    // The shift uses the text size without padding: with text 300 wide, right moves the centre 150
    // lower in x, left 150 higher.
    const float a = pivotH == EHAlign::right ? w / 2 : pivotH == EHAlign::left ? -w / 2 : 0.0f;
    const float b = pivotV == EVAlign::down ? -h / 2 : pivotV == EVAlign::up ? h / 2 : 0.0f;
    Vector2 p{position.x - a, position.y - b};
    const engine::ui::Canvas* canvas = FirstCanvas();
    const Vector2 screen = canvas ? canvas->size() : Vector2{0, 0};
    const float halfW = static_cast<float>(static_cast<int32_t>(screen.x) / 2);
    const float halfH = static_cast<float>(static_cast<int32_t>(screen.y) / 2);
    // On a canvas 1920 wide halfW is 960, so a 332 wide bubble centred at 900 would reach 1066 and
    // is moved back to 794. The low edge is tested first and wins when both stick out.
    if (p.x - outer.x / 2 < -halfW)
        p.x = outer.x / 2 - halfW;
    else if (p.x + outer.x / 2 > halfW)
        p.x = halfW - outer.x / 2;
    if (p.y - outer.y / 2 < -halfH)
        p.y = outer.y / 2 - halfH;
    else if (p.y + outer.y / 2 > halfH)
        p.y = halfH - outer.y / 2;
    return p;
}

void PopupHover::OnPointerEnter(const engine::ui::PointerEventData&) {
    SceneObject* bubble = bubble_.Get();
    if (bubble == nullptr || !interactable) return;
    if (content_.empty() && KEY.empty()) return;
    if (content_.empty()) SetContent(Localization::GetText(KEY));
    bubble->SetActive(true);
    Measure();
    // Placed at the first showing only; later hovers reuse that position. Measure has to run
    // before, since the clamp reads the box's size.
    if (!alreadyDraw_ && pos == EPopupPos::staticOffset) {
        // Points are taken from the centre of the canvas, as the clamp expects.
        auto* own = GetComponent<RectTransform>();
        const engine::ui::Canvas* canvas = FirstCanvas();
        const Vector2 half = canvas ? canvas->size() * 0.5f : Vector2{0, 0};
        const Vector2 centre = own ? own->WorldRect().center() : half;
        const Vector2 placed = ReposLocaly(centre - half + offset);
        // Adding half turns the centre-based point back into one counted from the corner, where
        // the bubble is anchored.
        bubble->GetComponent<RectTransform>()->SetAnchoredPosition(placed + half);
    }
    alreadyDraw_ = true;
}

void PopupHover::OnPointerExit(const engine::ui::PointerEventData&) {
    // Hides without looking at interactable, so a bubble already shown still goes away after the
    // element is locked.
    if (SceneObject* bubble = bubble_.Get()) bubble->SetActive(false);
}

void PopupHover::OnDisable() {
    if (SceneObject* bubble = bubble_.Get()) bubble->SetActive(false);
}

void PopupHover::OnDestroy() { engine::Destroy(bubble_.Get()); }

}  // namespace echogrid::toolkit
