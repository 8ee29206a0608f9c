/*
 * Drives four layout widgets, each from one central method that the public calls and the start-up
 * code share. SelectTab moves the completed mark and reorders the tab buttons; Apply toggles a
 * menu's children and then rebuilds the grids; Move pins a panel to its edge and slides it to the
 * position Target computes. Log builds a tween sequence and returns it to the caller.
 */
#include "ui/toolkit/Panels.h"

#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "save/VelquinSettings.h"
#include "ui/toolkit/Button.h"

namespace echogrid::toolkit {

using engine::ui::RectTransform;
using engine::ui::Vector2;

// Init may run again: the flag keeps each button from getting a second click handler, while the
// first tab is selected every time. Handlers capture the tab's position in the list, so the list
// must keep its order after the first call.
void UITab::Init() {
    if (!subscribed_) {
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i]) tabs[i]->OnClick().Add([this, i] { SelectTab(static_cast<int32_t>(i)); });
        subscribed_ = true;
    }
    SelectTab(0);
}

void UITab::SelectTab(int32_t newIndex) {
    if (newIndex < 0 || static_cast<std::size_t>(newIndex) >= tabs.size()) return;
    // The old mark goes before the new one is set, so selecting the current tab again leaves it
    // marked.
    if (index >= 0 && static_cast<std::size_t>(index) < tabs.size() && tabs[static_cast<std::size_t>(index)])
        tabs[static_cast<std::size_t>(index)]->SetIsComplete(false);
    Button* selected = tabs[static_cast<std::size_t>(newIndex)];
    if (selected) selected->SetIsComplete(true);
    index = newIndex;
    const auto count = static_cast<int32_t>(tabs.size());
    for (int32_t i = 0; i < count; ++i) {
        Button* tab = tabs[static_cast<std::size_t>(i)];
        // Three tabs get sibling indices 2, 1, 0, so earlier tabs overlap later ones; reverse
        // gives 0, 1, 2. The selected tab is moved last only after this loop, or the loop would
        // undo it.
        if (auto* box = tab ? tab->GetComponent<RectTransform>() : nullptr)
            box->SetSiblingIndex(reverse ? i : count - 1 - i);
    }
    if (auto* box = selected ? selected->GetComponent<RectTransform>() : nullptr) box->SetAsLastSibling();
    OnChange(newIndex);
}

void OpenMenu::Apply(bool value, bool withSound) {
    active_ = value;
    active = value;
    for (engine::SceneObject* child : childs)
        if (child) child->SetActive(value);
    // Grids are rebuilt after the children change, so that they lay out the new set; the menu's
    // own grid goes before the parent's.
    if (auto* grid = GetComponent<engine::ui::GridLayoutGroup>()) grid->RebuildImmediate();
    if (parent)
        if (auto* grid = parent->GetComponent<engine::ui::GridLayoutGroup>()) grid->RebuildImmediate();
    if (!withSound) return;
    const auto& settings = VelquinSettings::Instance();
    if (auto* audio = AudioManager::Instance()) audio->PlayOnEffectsChannel(value ? settings.open : settings.close, 1.0f);
}

// An axis set to center or middle keeps its present coordinate. For a panel 300 wide with a
// centred pivot on the left edge, x is 150 when open, just inside, and -150 when closed, just
// outside.
Vector2 SlidingMenu::Target(bool open) const {
    const auto* box = GetComponent<RectTransform>();
    if (box == nullptr) return {};
    const Vector2 size = box->size();
    Vector2 target = box->anchoredPosition();
    if (horizontalPos == EHAlign::left) target.x = open ? size.x / 2 : -size.x / 2;
    if (horizontalPos == EHAlign::right) target.x = open ? -size.x / 2 : size.x / 2;
    if (verticalPos == EVAlign::up) target.y = open ? -size.y / 2 : size.y / 2;
    if (verticalPos == EVAlign::down) target.y = open ? size.y / 2 : -size.y / 2;
    return target;
}

void SlidingMenu::Move(bool open, bool animate) {
    isOpen_ = open;
    isOpen = open;
    auto* box = GetComponent<RectTransform>();
    if (box == nullptr) return;
    // The anchors sit on the chosen edge; the other coordinate comes from the lower anchor.
    Vector2 anchor = box->anchorMin();
    if (horizontalPos == EHAlign::left) anchor.x = 0;
    if (horizontalPos == EHAlign::right) anchor.x = 1;
    if (verticalPos == EVAlign::up) anchor.y = 1;
    if (verticalPos == EVAlign::down) anchor.y = 0;
    // The size is read before both anchors collapse to one point and is written back afterwards,
    // so a panel that was stretched between anchors keeps its size.
    const Vector2 size = box->size();
    box->SetAnchors(anchor, anchor);
    box->SetSizeDelta(size);
    const Vector2 target = Target(open);
    // A slide still running is stopped first, or it would go on moving the panel towards the
    // earlier target.
    tween_.Kill();
    if (!animate || tweenDuration <= 0) {
        box->SetAnchoredPosition(target);
        return;
    }
    tween_ = engine::tween::AnchorPos(box, target, tweenDuration)
                 .SetEase(open ? ease : engine::tween::Ease::Linear);
}

// One second in, one second of rest, one second out. Without a RectTransform the text is still set
// and the returned sequence is empty.
engine::tween::TweenSequence LogPopup::Log(const std::string& text) {
    if (logText) logText->SetText(text);
    auto* box = GetComponent<RectTransform>();
    auto sequence = engine::tween::NewSequence();
    if (box == nullptr) return sequence;
    sequence.Append(engine::tween::AnchorPos(box, startPos, 1.0f).SetEase(engine::tween::Ease::InOutElastic))
        .AppendInterval(1.0f)
        .Append(engine::tween::AnchorPos(box, endPos, 1.0f).SetEase(engine::tween::Ease::InOutElastic));
    return sequence;
}

}  // namespace echogrid::toolkit
