#pragma once
// The layout box of a UI object. Its rectangle follows its parent's: anchors pick a
// region of the parent (0..1 on each axis), the pivot is the box's own reference point
// (0..1), the anchored position moves the pivot from the anchors' reference point, and
// the size delta is the size beyond the anchored region. x grows to the right, y upwards.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {

// Scale then offset, per axis: the UI has no rotation.
struct Affine {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    Vector2 Apply(Vector2 p) const { return offset + scale * p; }
    Rect Apply(const Rect& r) const { return {offset.x + scale.x * r.x, offset.y + scale.y * r.y, scale.x * r.width, scale.y * r.height}; }
    Affine Then(const Affine& local) const { return {Apply(local.offset), scale * local.scale}; }
    Vector2 Inverse(Vector2 p) const {
        return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0.0f, scale.y != 0 ? (p.y - offset.y) / scale.y : 0.0f};
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 localScale() const { return localScale_; }

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetLocalScale(Vector2 v);
    // Stretches over the whole parent with no margin.
    void Stretch();

    // The parent's rectangle in its own local space (zero when there is no parent box).
    Rect ParentRect() const;
    // Width and height.
    Vector2 size() const;
    // Changes the size delta so the box gets this size with its current anchors.
    void SetSize(Vector2 size);
    // Own rectangle with the pivot at the origin.
    Rect rect() const;
    // Pivot position in the parent's local space.
    Vector2 localPosition() const;
    void SetLocalPosition(Vector2 position);

    // Local space to canvas space, scale of every ancestor included.
    Affine LocalToWorld() const;
    Rect WorldRect() const;

    RectTransform* parentTransform() const;
    // Moves the object under another parent and marks the UI changed (SceneObject::SetParent
    // alone does not tell the drawer). False when the engine refuses the move.
    bool SetParent(SceneObject* parent);
    // Children boxes in drawing order (sibling order, then creation order).
    std::vector<RectTransform*> Children() const;
    // Drawing order among the siblings; the engine keeps creation order otherwise.
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex() const;

    // The local-space transform from the parent's local space, given the parent's rectangle.
    Affine LocalFromParent(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector2 localScale_{1, 1};
    int64_t siblingOrder_ = NextOrder();  // new boxes come last
    static int64_t NextOrder();
};

}  // namespace echogrid::engine::ui
