/*
 * Flattens a canvas's tree of boxes into draw items by a depth-first walk. Each call works on its
 * own copy of the walk state, so transform, opacity, clip and raycast blocking pass down to
 * descendants but not across to siblings. An inactive or dying object ends the walk for its whole
 * subtree.
 */
#include "engine/ui/DrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace echogrid::engine::ui {
namespace {

struct WalkState {
    Affine toWorld;
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip;
    bool blocksRaycasts = true;
};

void Walk(const RectTransform& box, const Rect& parentRect, WalkState state, std::vector<DrawItem>& out) {
    const SceneObject& object = box.sceneObject();
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    state.toWorld = state.toWorld.Then(box.LocalFromParent(parentRect));
    const Rect local = box.RectIn(parentRect);
    const Rect world = state.toWorld.Apply(local);

    // Groups and the mask come before the graphics, so they also affect those on the same object.
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        state.alpha *= group->alpha();
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
    }
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->enabled()) {
        // Nested masks only narrow the clip: 0..100 inside 50..150 leaves 50..100.
        state.clip = state.clipped ? Intersect(state.clip, world) : world;
        state.clipped = true;
    }
    for (const Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->enabled()) continue;
        out.push_back({graphic, world, state.toWorld.scale, state.alpha, state.clipped, state.clip, state.blocksRaycasts});
    }
    // Children are placed against the local box; toWorld already carries the mapping to canvas
    // units.
    for (const RectTransform* child : box.Children()) Walk(*child, local, state, out);
}

}  // namespace

std::vector<DrawItem> CollectDrawList(const Canvas& canvas) {
    std::vector<DrawItem> out;
    const RectTransform* root = canvas.rectTransform();
    if (root == nullptr || !canvas.sceneObject().activeInHierarchy()) return out;
    Walk(*root, Rect{}, WalkState{}, out);
    return out;
}

}  // namespace echogrid::engine::ui
