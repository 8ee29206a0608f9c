/*
 * Runs the frame and carries out the lifecycle of scene objects. Tick collects the components
 * once, then CallStart and CallUpdate recheck each one's flags just before its callback. Activity
 * changes go through HierarchyChanged and Refresh; MarkDestroy only marks, and ProcessDestroys
 * does the freeing. Lifecycle finds its data through the current Runtime, so that pointer must
 * stay set during teardown.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/detail/RuntimeState.h"

namespace echogrid::engine {
namespace {

Runtime*& CurrentRuntime() {
    static Runtime* current = nullptr;
    return current;
}

void ResetGlobals() {
    Time::Reset();
    MainThreadQueue::Reset();
    SceneManager::Reset();
    Random::Seed(Random::kDefaultSeed);
}

// Raw copies let callbacks add entries while the caller loops: the list may reallocate, and the
// new entries are not visited. The copy does not keep its targets alive.
template <class T>
std::vector<T*> Snapshot(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& p : list) out.push_back(p.get());
    return out;
}

void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    // By index, not children(): that copies a vector per object, every frame.
    for (std::size_t i = 0, n = o->childCount(); i < n; ++i) CollectSubtree(o->GetChild(i), out);
}

}  // namespace

// Only Time is reset here, so scenes registered and tasks posted before construction are kept.
Runtime::Runtime() : state_(std::make_unique<State>()), previous_(CurrentRuntime()) {
    if (previous_ != nullptr) Log::Warning("A second Runtime was created; it replaces the first until destroyed.");
    Time::Reset();
    CurrentRuntime() = this;
}

Runtime::~Runtime() {
    // Teardown needs CurrentRuntime() to be this instance, so the previous one is restored
    // afterwards.
    detail::Lifecycle::TeardownAll(false);
    detail::Lifecycle::StopAll();
    state_->tasks.clear();
    CurrentRuntime() = previous_;
    ResetGlobals();
}

Runtime* Runtime::Current() { return CurrentRuntime(); }

std::size_t Runtime::rootCount() const { return state_->roots.size(); }

void Runtime::Tick(double unscaledDeltaSeconds) {
    using detail::Lifecycle;
    if (ticking_) {
        Log::Error("Runtime::Tick called from inside a frame; ignored.");
        return;
    }
    ticking_ = true;
    Time::BeginFrame(unscaledDeltaSeconds);
    MainThreadQueue::Drain();
    MainThreadQueue::RunFrameHooks();
    SceneManager::ProcessPendingLoad();

    std::vector<Component*> components;
    // Collected after the scene load, so a new scene gets Start and Update in its first frame. The
    // Start pass finishes before the first Update.
    Lifecycle::CollectComponents(components);
    // Components added from here on wait for the next frame; none is freed before step 8.
    for (Component* c : components) Lifecycle::CallStart(c);
    for (Component* c : components) Lifecycle::CallUpdate(c);

    Lifecycle::ResumeReady();
    Lifecycle::ResumeEndOfFrame();
    // After updates and sequences, so a Destroy they ask for takes effect in this frame.
    Lifecycle::ProcessDestroys();
    Lifecycle::CompactTasks();
    ticking_ = false;
}

// Tick does not read paused_: this only sends the callbacks, and stopping frames is up to the
// caller.
void Runtime::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    std::vector<Component*> components;
    detail::Lifecycle::CollectComponents(components);
    for (Component* c : components) detail::Lifecycle::CallOnApplicationPause(c, paused);
}

// The period counts from the start of a frame, so work shortens the sleep: at 60 fps, 6 ms of work
// leaves about 10.7 ms. An overrunning frame is followed at once by the next.
void RunRealTime(Runtime& runtime, const std::function<bool()>& keepRunning, double targetFps, double maxDeltaSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto framePeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1.0, targetFps)));
    auto last = Clock::now();
    while (keepRunning()) {
        const auto frameStart = Clock::now();
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // After a 5 s stall with a cap of 0.1, the frame advances by 0.1 s; the other 4.9 s are
        // dropped.
        runtime.Tick(std::min(delta, maxDeltaSeconds));
        std::this_thread::sleep_until(frameStart + framePeriod);
    }
}

namespace detail {

Runtime::State* Lifecycle::State() {
    Runtime* r = CurrentRuntime();
    return r != nullptr ? &r->state() : nullptr;
}

void Lifecycle::ReportException(const Component* component, std::string_view step, const char* what) {
    std::string text(step);
    if (component != nullptr && component->object_ != nullptr) text += " of '" + component->name() + "'";
    if (what != nullptr)
        Log::Error("Exception in " + text + ": " + what);
    else
        Log::Error("Unknown exception in " + text);
}

void Lifecycle::CallAwake(Component* c) {
    // Set before the call, so an Awake that deactivates and reactivates its object is not entered
    // twice.
    c->awakened_ = true;
    Guard(c, "Awake", [c] { c->Awake(); });
}

void Lifecycle::CallOnEnable(Component* c) { Guard(c, "OnEnable", [c] { c->OnEnable(); }); }
void Lifecycle::CallOnDisable(Component* c) { Guard(c, "OnDisable", [c] { c->OnDisable(); }); }

void Lifecycle::CallStart(Component* c) {
    if (!c->live_ || c->started_ || c->destroying_ || c->object_->destroying_) return;
    c->started_ = true;
    Guard(c, "Start", [c] { c->Start(); });
}

// A component enabled by another's Start after its own turn has passed is live but not started;
// both calls wait for the next frame.
void Lifecycle::CallUpdate(Component* c) {
    if (!c->live_ || !c->started_ || c->destroying_ || c->object_->destroying_) return;
    Guard(c, "Update", [c] { c->Update(); });
}

void Lifecycle::CallOnDestroy(Component* c) { Guard(c, "OnDestroy", [c] { c->OnDestroy(); }); }

// Tests awakened_ and not live_, so disabled components on active objects are told too.
void Lifecycle::CallOnApplicationPause(Component* c, bool paused) {
    if (!c->awakened_ || c->destroying_ || !c->object_->activeInHierarchy_ || c->object_->destroying_) return;
    Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

// live_ remembers which of the two callbacks was sent last, so repeated calls with nothing changed
// do nothing. It is written first: if OnEnable calls SetEnabled(false), the nested Refresh sees
// live_ true and sends OnDisable before OnEnable returns.
void Lifecycle::Refresh(Component* c) {
    const SceneObject* o = c->object_;
    const bool wanted = c->awakened_ && c->enabled_ && o->activeInHierarchy_ && !c->destroying_ && !o->destroying_;
    if (wanted == c->live_) return;
    c->live_ = wanted;
    if (wanted)
        CallOnEnable(c);
    else
        CallOnDisable(c);
}

void Lifecycle::AwakeAndRefresh(Component* c) {
    SceneObject* o = c->object_;
    if (c->destroying_ || o->destroying_ || !o->activeInHierarchy_) return;
    if (!c->awakened_) {
        // EndBuild activates the object later, once its whole tree exists.
        if (Building()) return;
        CallAwake(c);
    }
    Refresh(c);
}

void Lifecycle::Activate(SceneObject* o) {
    for (Component* c : Snapshot(o->components_)) AwakeAndRefresh(c);
}

namespace {

// Collects the objects whose flag will flip, parents first, and writes nothing. If a parent goes
// inactive and its child was already switched off by SetActive(false), only the parent is listed.
void Recompute(SceneObject* o, bool parentActive, std::vector<detail::Tracked<SceneObject>>& changed) {
    const bool now = parentActive && o->activeSelf();
    if (now != o->activeInHierarchy()) changed.emplace_back(o);
    for (SceneObject* child : o->children()) Recompute(child, now, changed);
}

}  // namespace

void Lifecycle::HierarchyChanged(SceneObject* o) {
    const bool parentActive = o->parent_ == nullptr || o->parent_->activeInHierarchy_;
    std::vector<Tracked<SceneObject>> changed;
    Recompute(o, parentActive, changed);
    // Write every flag first, so callbacks see a consistent tree.
    for (const auto& t : changed) t.ptr->activeInHierarchy_ = !t.ptr->activeInHierarchy_;
    for (const auto& t : changed) {
        SceneObject* obj = t.get();
        if (obj == nullptr) continue;
        if (obj->activeInHierarchy_) {
            Activate(obj);
        } else {
            for (Component* c : Snapshot(obj->components_)) {
                // Needed for disabled components too, whose sequences may still run although
                // Refresh has nothing to send.
                StopOwnedBy(c);
                Refresh(c);
            }
        }
    }
}

// A depth count, so a template instantiated inside another's builder waits for the outermost
// EndBuild.
void Lifecycle::BeginBuild() {
    if (Runtime::State* s = State()) ++s->buildDepth;
}

void Lifecycle::EndBuild() {
    Runtime::State* s = State();
    if (s == nullptr || s->buildDepth == 0) return;
    if (--s->buildDepth > 0) return;
    while (!s->builtObjects.empty()) {
        // Moved out because an Awake may instantiate a template, whose own EndBuild uses
        // builtObjects during this loop. An object can be listed several times; awakened_ and
        // live_ keep repeats from sending callbacks again.
        auto batch = std::move(s->builtObjects);
        s->builtObjects.clear();
        for (const auto& t : batch)
            if (SceneObject* o = t.get()) Activate(o);
    }
}

bool Lifecycle::Building() {
    Runtime::State* s = State();
    return s != nullptr && s->buildDepth > 0;
}

// Flags the whole subtree and stops its sequences now, but queues only the top object, because
// Teardown gathers the descendants itself. Callbacks and freeing wait for ProcessDestroys.
void Lifecycle::MarkDestroy(SceneObject* o) {
    Runtime::State* s = State();
    if (s == nullptr || o->destroying_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(o, subtree);
    for (SceneObject* x : subtree) {
        x->destroying_ = true;
        for (Component* c : Snapshot(x->components_)) StopOwnedBy(c);
    }
    s->destroyObjects.emplace_back(o);
}

void Lifecycle::MarkDestroy(Component* c) {
    Runtime::State* s = State();
    if (s == nullptr || c->destroying_) return;
    c->destroying_ = true;
    StopOwnedBy(c);
    s->destroyComponents.emplace_back(c);
}

// Returns the vector that owns o, chosen by parent_: call it before changing parent_ to find the
// old owner, after to find the new one.
std::vector<std::unique_ptr<SceneObject>>* Lifecycle::Container(SceneObject* o) {
    if (o->parent_ != nullptr) return &o->parent_->children_;
    Runtime::State* s = State();
    return s != nullptr ? &s->roots : nullptr;
}

// Goes through OnDisable for the whole tree before the first OnDestroy, and frees the tree only
// after both passes, so callbacks can still reach its other objects.
void Lifecycle::Teardown(SceneObject* o) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(o, subtree);
    std::vector<Component*> components;
    for (SceneObject* x : subtree) {
        x->destroying_ = true;
        for (Component* c : Snapshot(x->components_)) {
            StopOwnedBy(c);
            components.push_back(c);
        }
    }
    for (Component* c : components) {
        if (c->live_) {
            c->live_ = false;
            CallOnDisable(c);
        }
    }
    for (Component* c : components)
        if (c->awakened_) CallOnDestroy(c);
    // A callback above may have stopped nothing it started: stop again before freeing.
    for (Component* c : components) StopOwnedBy(c);
    if (auto* list = Container(o)) {
        auto it = std::find_if(list->begin(), list->end(), [o](const auto& p) { return p.get() == o; });
        if (it != list->end()) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list->erase(it);
        }
    }
}

void Lifecycle::TeardownComponent(Component* c) {
    SceneObject* o = c->object_;
    StopOwnedBy(c);
    if (c->live_) {
        c->live_ = false;
        CallOnDisable(c);
    }
    if (c->awakened_) CallOnDestroy(c);
    StopOwnedBy(c);
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

void Lifecycle::ProcessDestroys() {
    Runtime::State* s = State();
    if (s == nullptr) return;
    // Callbacks may call Destroy again, so rounds go on until both lists are empty. Components go
    // first; the get() tests skip targets that an earlier teardown already freed.
    while (!s->destroyObjects.empty() || !s->destroyComponents.empty()) {
        auto components = std::move(s->destroyComponents);
        s->destroyComponents.clear();
        for (const auto& t : components)
            if (Component* c = t.get()) TeardownComponent(c);
        auto objects = std::move(s->destroyObjects);
        s->destroyObjects.clear();
        for (const auto& t : objects)
            if (SceneObject* o = t.get()) Teardown(o);
    }
}

void Lifecycle::TeardownAll(bool keepSurvivors) {
    Runtime::State* s = State();
    if (s == nullptr) return;
    // Repeat: callbacks of a torn-down object may create new roots.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<Tracked<SceneObject>> doomed;
        for (const auto& root : s->roots)
            if (!keepSurvivors || !root->dontDestroyOnLoad_) doomed.emplace_back(root.get());
        if (doomed.empty()) break;
        for (const auto& t : doomed)
            if (SceneObject* o = t.get()) Teardown(o);
    }
    // Roots still left after eight passes are freed here without callbacks; on a scene load they
    // stay.
    if (!keepSurvivors) {
        s->roots.clear();
        s->destroyObjects.clear();
        s->destroyComponents.clear();
    }
}

// Includes inactive and destroying components; the Call methods filter them.
void Lifecycle::CollectComponents(std::vector<Component*>& out) {
    Runtime::State* s = State();
    if (s == nullptr) return;
    std::vector<SceneObject*> objects;
    for (SceneObject* root : Snapshot(s->roots)) CollectSubtree(root, objects);
    for (SceneObject* o : objects)
        for (const auto& c : o->components_) out.push_back(c.get());
}

}  // namespace detail
}  // namespace echogrid::engine
