#pragma once
// Fades a whole subtree: the opacities of nested groups multiply. A group that is not
// interactable, or does not block raycasts, takes its subtree out of pointer input.
#include "engine/Component.h"

namespace echogrid::engine::ui {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float value);  // clamped to 0..1
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value);

    // Product of the opacities of the enabled groups on this object and its ancestors.
    static float EffectiveAlpha(const SceneObject& object);
    // No enabled group on the way up turns interaction (or raycasts) off.
    static bool IsInteractable(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace echogrid::engine::ui
