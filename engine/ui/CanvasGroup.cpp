/*
 * Setters mark the UI changed only when a value really differs, so repeating a set marks nothing.
 * The static queries walk from an object up through its parents on each call, keep no cache and
 * skip disabled groups.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {

void CanvasGroup::SetAlpha(float value) {
    // NaN and both infinities become 0, where a plain clamp would turn +infinity into 1. A stored
    // NaN would also never equal itself, so each later set would mark a change.
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (value == alpha_) return;
    alpha_ = value;
    UiChanges::Mark();
}
void CanvasGroup::SetInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    UiChanges::Mark();
}
void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == blocksRaycasts_) return;
    blocksRaycasts_ = value;
    UiChanges::Mark();
}
void CanvasGroup::OnEnable() { UiChanges::Mark(); }
void CanvasGroup::OnDisable() { UiChanges::Mark(); }

// Two nested groups at 0.5 give 0.25; with no enabled group the result is 1.
float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled()) a *= g->alpha_;
    return a;
}

bool CanvasGroup::IsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable_) return false;
    return true;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts_) return false;
    return true;
}

}  // namespace echogrid::engine::ui
