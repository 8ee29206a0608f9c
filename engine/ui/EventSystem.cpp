/*
 * Keeps one Pointer record per mouse or finger in pointers_ and turns moves, presses and releases
 * into handler calls. Raycast finds the graphic under the point, the helpers climb from it to the
 * objects with live handlers, and MakeData packs the record into the event. A handler may change
 * pointers_ while it runs, so records are looked up again or copied out around the calls. Hover is
 * the difference between the chain entered before and the chain under the pointer now. Input, at
 * the end, holds a back key press for the one frame in which it is delivered.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {

// Null counts as not live, so a handler whose cast to Component fails is dropped by HandlersOf.
bool Live(const Component* c) { return c != nullptr && c->isActiveAndEnabled() && !c->sceneObject().isDestroying(); }

std::vector<PointerHandler*> HandlersOf(SceneObject* object) {
    std::vector<PointerHandler*> out;
    if (object == nullptr || !object->activeInHierarchy() || object->isDestroying()) return out;
    for (PointerHandler* h : object->GetComponents<PointerHandler>())
        if (Live(dynamic_cast<Component*>(h))) out.push_back(h);
    return out;
}

// Returns the first object, going upwards, where at least one live handler satisfies the
// predicate. Send calls every live handler of that object, so callers with a condition test it
// again inside their lambda.
template <class Pred>
SceneObject* NearestHandlerObject(SceneObject* from, Pred wants) {
    for (SceneObject* o = from; o != nullptr; o = o->parent())
        for (PointerHandler* h : HandlersOf(o))
            if (wants(*h)) return o;
    return nullptr;
}

SceneObject* NearestAny(SceneObject* from) {
    return NearestHandlerObject(from, [](const PointerHandler&) { return true; });
}

template <class Fn>
void Send(SceneObject* object, Fn fn) {
    for (PointerHandler* h : HandlersOf(object)) fn(*h);
}

// Innermost object first. UpdateHover and hovered() both rely on this order.
std::vector<SceneObject*> HandlerChain(SceneObject* from) {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = from; o != nullptr; o = o->parent())
        if (!HandlersOf(o).empty()) chain.push_back(o);
    return chain;
}

bool Contains(const std::vector<SceneObject*>& list, const SceneObject* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Enabled event systems in the order they were enabled: asked every frame, so no tree walk.
static std::vector<EventSystem*>& LiveSystems() {
    static std::vector<EventSystem*> live;
    return live;
}

EventSystem* EventSystem::Current() {
    for (EventSystem* e : LiveSystems())
        if (!e->sceneObject().isDestroying()) return e;
    return nullptr;
}

void EventSystem::OnEnable() { LiveSystems().push_back(this); }

// Both lists come in drawing order and are walked backwards, so the first match is what the player
// sees on top. A matching graphic ends the search even if no handler sits above it, which is how a
// plain overlay shields what lies beneath.
EventSystem::Hit EventSystem::Raycast(Vector2 position) {
    std::vector<Canvas*> canvases = Canvas::AllInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        const InputReceiver* receiver = canvas->GetComponent<InputReceiver>();
        if (receiver == nullptr || !receiver->enabled()) continue;
        // Boxes must be laid out before the point is converted and compared with them.
        canvas->UpdateLayout();
        const Vector2 p = canvas->ScreenToCanvas(position);
        const std::vector<DrawItem> items = CollectDrawList(*canvas);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (!item->graphic->raycastTarget() || !item->blocksRaycasts) continue;
            if (item->clipped && !item->clip.Contains(p)) continue;
            if (!item->rect.Contains(p)) continue;
            return {&item->graphic->sceneObject(), canvas, p};
        }
    }
    return {};
}

// The weak references are resolved here: with the canvas gone, canvas is null and canvasPosition
// keeps its default.
PointerEventData EventSystem::MakeData(PointerKind kind, int64_t id, Vector2 position, const Pointer& p) const {
    PointerEventData data;
    data.kind = kind;
    data.pointerId = id;
    data.button = p.button;
    data.position = position;
    data.canvas = p.canvas.Get();
    if (data.canvas != nullptr) data.canvasPosition = data.canvas->ScreenToCanvas(position);
    data.pressTarget = p.pressTarget.Get();
    return data;
}

// Sends only the differences. Going from a button inside a panel to the bare panel, the chain
// changes from {button, panel} to {panel}: the button gets an exit and the panel hears nothing.
// Exits run from the inside out, enters from the outside in.
void EventSystem::UpdateHover(int64_t key, const Hit& hit, const PointerEventData& data) {
    const std::vector<SceneObject*> now = HandlerChain(hit.object);
    std::vector<SceneObject*> before;
    auto found = pointers_.find(key);
    if (found == pointers_.end()) return;
    for (const auto& ref : found->second.entered)
        if (SceneObject* o = ref.Get()) before.push_back(o);
    for (SceneObject* o : before)
        if (!Contains(now, o)) Send(o, [&](PointerHandler& h) { h.OnPointerExit(data); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!Contains(before, *it)) Send(*it, [&](PointerHandler& h) { h.OnPointerEnter(data); });
    // Handlers may have let the pointer go.
    found = pointers_.find(key);
    if (found != pointers_.end()) found->second.entered.assign(now.begin(), now.end());
}

// Callers pass a record already taken out of pointers_, so handlers that alter the map cannot
// disturb this loop.
void EventSystem::ExitAll(Pointer& p, const PointerEventData& data) {
    for (const auto& ref : p.entered)
        if (SceneObject* o = ref.Get()) Send(o, [&](PointerHandler& h) { h.OnPointerExit(data); });
    p.entered.clear();
}

void EventSystem::PointerMove(PointerKind kind, int64_t id, Vector2 position) {
    if (!Accepts(kind)) return;
    if (kind == PointerKind::Mouse) {
        mouseSeen_ = true;
        mousePosition_ = position;
        Input::SetMousePosition(position);
    }
    auto found = pointers_.find(Key(kind, id));
    if (found == pointers_.end()) {
        if (kind == PointerKind::Touch) return;  // a finger that is not down does not hover
        found = pointers_.emplace(Key(kind, id), Pointer{}).first;
    }
    const int64_t key = found->first;
    Pointer& p = found->second;
    const Hit hit = Raycast(position);
    // A held pointer stays with the canvas it was pressed on, so drag deltas keep that canvas's
    // scale even when the pointer moves over another one.
    if (!p.pressed) p.canvas = hit.canvas;
    PointerEventData data = MakeData(kind, id, position, p);
    const Vector2 last = p.lastPosition;
    p.lastPosition = position;

    bool beginDrag = false;
    // Measured from the press point, not from the last move, so slow movement adds up. With the
    // default threshold of 10, a distance of exactly 10 pixels can still be a click.
    if (p.pressed && !p.dragging && Distance(position, p.pressPosition) > dragThreshold_) {
        p.dragging = true;  // a moved press is no click, dragged or not
        p.dragTarget = NearestHandlerObject(p.pressHit.Get(), [](const PointerHandler& h) { return h.WantsDrag(); });
        beginDrag = true;
    }
    SceneObject* dragTarget = p.dragging ? p.dragTarget.Get() : nullptr;
    if (dragTarget != nullptr && data.canvas != nullptr) {
        const float s = data.canvas->scaleFactor();
        // Screen y grows downwards and canvas y upwards, hence the minus: at scale 2 a move of
        // (10, 20) pixels gives (5, -10). The delta counts from the previous move, so the first
        // drag event does not include earlier moves below the threshold.
        data.canvasDelta = {(position.x - last.x) / s, -(position.y - last.y) / s};
        if (beginDrag) Send(dragTarget, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnBeginDrag(data); });
        Send(dragTarget, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnDrag(data); });
    }
    if (kind == PointerKind::Mouse) {
        UpdateHover(key, hit, data);
        // Read after the handlers ran, so changes they made themselves do not cause another hover
        // pass in Refresh.
        hoverVersion_ = UiChanges::Version();
    }
}

void EventSystem::PointerDown(PointerKind kind, int64_t id, Vector2 position, PointerButton button) {
    if (!Accepts(kind)) return;
    // Indexing creates the record on first contact; for a finger this is the only place where one
    // is made.
    if (pointers_[Key(kind, id)].pressed) return;  // a second button while one is held
    const Hit hit = Raycast(position);
    SceneObject* target = NearestAny(hit.object);
    {
        Pointer& p = pointers_[Key(kind, id)];
        p.canvas = hit.canvas;
        p.button = button;
        p.pressed = true;
        p.dragging = false;
        p.dragTarget = {};
        // The hit object is kept beside the press target because the drag target is searched from
        // it with a different condition and may be another object.
        p.pressHit = hit.object;
        p.pressTarget = target;
        p.pressPosition = position;
        p.lastPosition = position;
    }
    if (kind == PointerKind::Mouse) {
        mouseSeen_ = true;
        mousePosition_ = position;
        Input::SetMousePosition(position);
    }
    PointerEventData data = MakeData(kind, id, position, pointers_[Key(kind, id)]);
    UpdateHover(Key(kind, id), hit, data);  // a finger enters when it touches
    // An enter handler may have switched touch off and let this finger go.
    auto found = pointers_.find(Key(kind, id));
    if (found == pointers_.end() || !found->second.pressed) return;
    Send(target, [&](PointerHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerUp(PointerKind kind, int64_t id, Vector2 position, PointerButton button) {
    if (!Accepts(kind)) return;
    auto found = pointers_.find(Key(kind, id));
    if (found == pointers_.end() || !found->second.pressed || found->second.button != button) return;
    const Hit hit = Raycast(position);
    // Handlers may change the pointers (touch switched off), so copy what is needed first.
    const Pointer p = found->second;
    // The press is over before any handler runs; the events below still carry the button and press
    // target from the copy.
    found->second.pressed = false;
    found->second.pressTarget = {};
    found->second.dragTarget = {};
    found->second.dragging = false;
    const PointerEventData data = MakeData(kind, id, position, p);
    SceneObject* pressed = p.pressTarget.Get();
    Send(pressed, [&](PointerHandler& h) { h.OnPointerUp(data); });
    if (p.dragging) {
        if (SceneObject* target = p.dragTarget.Get())
            Send(target, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnEndDrag(data); });
    } else if (pressed != nullptr && NearestAny(hit.object) == pressed) {
        Send(pressed, [&](PointerHandler& h) { h.OnPointerClick(data); });
    }
    found = pointers_.find(Key(kind, id));
    if (found == pointers_.end()) return;
    if (kind == PointerKind::Touch) {
        // Taken out of the map first, as ExitAll expects.
        Pointer gone = std::move(found->second);
        pointers_.erase(found);
        ExitAll(gone, data);
    } else {
        // The canvas follows the mouse again now that nothing is held.
        found->second.canvas = hit.canvas;
        UpdateHover(Key(kind, id), hit, MakeData(kind, id, position, found->second));
    }
}

void EventSystem::Scroll(Vector2 position, Vector2 steps) {
    const Hit hit = Raycast(position);
    SceneObject* target = NearestHandlerObject(hit.object, [](const PointerHandler& h) { return h.WantsScroll(); });
    if (target == nullptr) return;
    // A temporary record: a wheel step needs only the canvas and leaves the tracked pointers
    // alone.
    Pointer p;
    p.canvas = hit.canvas;
    PointerEventData data = MakeData(PointerKind::Mouse, 0, position, p);
    data.scrollDelta = steps;
    Send(target, [&](PointerHandler& h) { if (h.WantsScroll()) h.OnScroll(data); });
}

void EventSystem::Refresh() {
    if (!mouseSeen_ || hoverVersion_ == UiChanges::Version()) return;
    auto found = pointers_.find(Key(PointerKind::Mouse, 0));
    // While a button is held, hover is left to PointerMove and PointerUp, which both update it.
    if (found == pointers_.end() || found->second.pressed) {
        hoverVersion_ = UiChanges::Version();
        return;
    }
    const Hit hit = Raycast(mousePosition_);
    found->second.canvas = hit.canvas;
    UpdateHover(found->first, hit, MakeData(PointerKind::Mouse, 0, mousePosition_, found->second));
    hoverVersion_ = UiChanges::Version();
}

void EventSystem::SetTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (enabled) return;
    std::vector<std::pair<int64_t, Pointer>> gone;
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Key maps mouse ids to negative numbers (0 becomes -1) and leaves touch ids as they are,
        // so this picks out the fingers.
        if (it->first >= 0) {
            gone.push_back({it->first, std::move(it->second)});
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the map is settled and touch is marked off, so a handler that sends new touches
    // finds them refused.
    for (auto& [id, p] : gone) ExitAll(p, MakeData(PointerKind::Touch, id, p.lastPosition, p));
}

Vector2 EventSystem::ScreenCenter(const RectTransform& box) {
    const Canvas* canvas = box.sceneObject().GetComponentInParent<Canvas>();
    if (canvas == nullptr) return {-1, -1};
    const Rect r = canvas->CanvasToScreen(box.WorldRect());
    return r.center();
}

SceneObject* EventSystem::hovered() const {
    auto found = pointers_.find(Key(PointerKind::Mouse, 0));
    if (found == pointers_.end() || found->second.entered.empty()) return nullptr;
    return found->second.entered.front().Get();
}

// Held presses are forgotten without exit or up events; a later PointerUp finds no record and does
// nothing.
void EventSystem::OnDisable() {
    pointers_.clear();
    std::erase(LiveSystems(), this);
}

void Input::NotifyBackKey() {
    // The frame number is read when the posted call runs, not when the key is reported.
    MainThreadQueue::Post([] { backFrame_ = Time::frameCount(); });
}

// A press delivered in frame 120 is true for every query in 120; the first query in 121 clears it.
bool Input::Pressed() {
    if (backFrame_ == Time::frameCount()) return true;
    backFrame_ = -1;  // asked in any other frame: that press is over
    return false;
}

// Does not use the press up, so several callers can see it in the same frame.
bool Input::BackKeyDown() { return Pressed() && captor_ == nullptr; }

bool Input::BackKeyDownFor(const void* owner) {
    if (!Pressed() || captor_ != owner) return false;
    // Even if the owner releases the key right after this, BackKeyDown stays false for this press.
    backFrame_ = -1;  // spent: whatever runs later in this frame does not hear it
    return true;
}

}  // namespace echogrid::engine::ui
