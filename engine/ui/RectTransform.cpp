/*
 * Computes box geometry on demand from anchors, pivot, offset and size delta, and keeps the
 * drawing order of siblings. RectIn gives the size and LocalFromParent the placement within a
 * given parent rectangle; the other queries climb the parent chain through them. Results are not
 * cached, so a change to an ancestor shows in the next query.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {

// Starts at 2^40, far above the small indices SetSiblingIndex writes, so a new box sorts after
// renumbered siblings.
int64_t RectTransform::NextOrder() {
    static int64_t next = int64_t{1} << 40;
    return next++;
}

void RectTransform::Changed() { UiChanges::Mark(); }

void RectTransform::OnEnable() { Changed(); }
void RectTransform::OnDisable() { Changed(); }

void RectTransform::SetAnchorMin(Vector2 v) { AssignDrawn(anchorMin_, v); }
void RectTransform::SetAnchorMax(Vector2 v) { AssignDrawn(anchorMax_, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) { AssignDrawn(pivot_, v); }
void RectTransform::SetAnchoredPosition(Vector2 v) { AssignDrawn(anchoredPosition_, v); }
void RectTransform::SetSizeDelta(Vector2 v) { AssignDrawn(sizeDelta_, v); }
void RectTransform::SetLocalScale(Vector2 v) { AssignDrawn(localScale_, v); }
void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

RectTransform* RectTransform::parentTransform() const {
    SceneObject* parent = sceneObject().parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::SetParent(SceneObject* parent) {
    const bool moved = sceneObject().SetParent(parent);
    if (moved) Changed();
    return moved;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = parentTransform();
    return parent != nullptr ? parent->rect() : Rect{};
}

// In a parent 400 wide, anchors 0 to 1 and a size delta of -20 give width 380; a pivot of 0.5 then
// puts the left edge at -190.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Vector2 s = (anchorMax_ - anchorMin_) * parentRect.size() + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::size() const { return RectIn(ParentRect()).size(); }

// Solves RectIn for the size delta, so the result holds for the present anchors and parent size;
// later changes to either can alter the size.
void RectTransform::SetSize(Vector2 wanted) {
    SetSizeDelta(wanted - (anchorMax_ - anchorMin_) * ParentRect().size());
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

Affine RectTransform::LocalFromParent(const Rect& parentRect) const {
    // The pivot also picks the point between the anchors: anchors 0 to 1 with pivot 0.5 refer to
    // the middle of the parent.
    const Vector2 anchorReference = parentRect.min() + Lerp(anchorMin_, anchorMax_, pivot_) * parentRect.size();
    return {anchorReference + anchoredPosition_, localScale_};
}

Vector2 RectTransform::localPosition() const { return LocalFromParent(ParentRect()).offset; }

void RectTransform::SetLocalPosition(Vector2 position) {
    // The local position is the anchor reference plus the anchored position, so adding the
    // difference moves the pivot exactly there without computing the reference.
    SetAnchoredPosition(anchoredPosition_ + position - localPosition());
}

// Recurses to the topmost box, which is placed against an empty rectangle, then composes each
// local transform on the way back.
Affine RectTransform::LocalToWorld() const {
    const RectTransform* parent = parentTransform();
    if (parent == nullptr) return LocalFromParent(Rect{});
    return parent->LocalToWorld().Then(LocalFromParent(parent->rect()));
}

Rect RectTransform::WorldRect() const { return LocalToWorld().Apply(rect()); }

std::vector<RectTransform*> RectTransform::Children() const {
    std::vector<RectTransform*> out;
    const SceneObject& self = sceneObject();
    out.reserve(self.childCount());
    for (std::size_t i = 0; i < self.childCount(); ++i)
        if (auto* rt = self.GetChild(i)->GetComponent<RectTransform>()) out.push_back(rt);
    // A stable sort keeps the scene object's child order where sibling orders are equal.
    std::stable_sort(out.begin(), out.end(),
                     [](const RectTransform* a, const RectTransform* b) { return a->siblingOrder_ < b->siblingOrder_; });
    return out;
}

namespace {
std::vector<RectTransform*> Siblings(const RectTransform& rt) {
    RectTransform* parent = rt.parentTransform();
    if (parent != nullptr) return parent->Children();
    return {};
}
}  // namespace

// Takes the box out, inserts it at the clamped index and renumbers the whole list from 0. With A,
// B, C, moving A to index 1 gives B, A, C. Without a parent box nothing happens.
void RectTransform::SetSiblingIndex(int32_t index) {
    std::vector<RectTransform*> siblings = Siblings(*this);
    if (siblings.empty()) return;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const auto at = static_cast<std::size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
    for (std::size_t i = 0; i < siblings.size(); ++i) siblings[i]->siblingOrder_ = static_cast<int64_t>(i);
    Changed();
}

void RectTransform::SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
void RectTransform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Also returns 0 when there is no parent box.
int32_t RectTransform::GetSiblingIndex() const {
    const std::vector<RectTransform*> siblings = Siblings(*this);
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int32_t>(it - siblings.begin());
}

}  // namespace echogrid::engine::ui
