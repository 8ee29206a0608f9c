#pragma once
#include <exception>
// Internal to the engine core: the Runtime's state and the lifecycle steps shared by its
// source files. Game code uses the public headers only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace echogrid::engine {
namespace detail {

enum class WaitKind : int32_t { Running, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until };

struct SequenceTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    Sequence root;                 // owns the coroutine frame (and, through it, nested ones)
    std::coroutine_handle<> leaf;  // innermost frame, the one to resume
    WaitKind wait = WaitKind::Running;
    int64_t waitFrame = 0;
    uint64_t waitPhase = 0;
    double until = 0.0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;  // reached its end
    bool stopRequested = false;
    bool done = false;  // finished or stopped; the frame is gone
};

// A pointer with the lifetime token of its target, for lists that outlive a callback.
template <class T>
struct Tracked {
    T* ptr;
    std::weak_ptr<const void> alive;
    explicit Tracked(T* p) : ptr(p), alive(p->lifetimeToken()) {}
    T* get() const { return alive.expired() ? nullptr : ptr; }
};

}  // namespace detail

struct Runtime::State {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<detail::Tracked<SceneObject>> destroyObjects;
    std::vector<detail::Tracked<Component>> destroyComponents;
    int buildDepth = 0;
    std::vector<detail::Tracked<SceneObject>> builtObjects;  // awoken when the outermost build ends
    std::vector<std::unique_ptr<detail::SequenceTask>> tasks;
    uint64_t nextTaskId = 1;
    uint64_t endOfFramePhase = 0;
};

namespace detail {

struct Lifecycle {
    static Runtime::State* State();  // null without a Runtime

    // Calls fn, logging any exception instead of letting it leave the frame.
    // Runs one lifecycle call; an exception is logged and the frame goes on. A template,
    // not std::function: it runs for every component every frame.
    template <class Fn>
    static void Guard(const Component* component, std::string_view step, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportException(component, step, e.what());
        } catch (...) {
            ReportException(component, step, nullptr);
        }
    }
    static void ReportException(const Component* component, std::string_view step, const char* what);

    static void CallAwake(Component* c);
    static void CallOnEnable(Component* c);
    static void CallOnDisable(Component* c);
    static void CallStart(Component* c);
    static void CallUpdate(Component* c);
    static void CallOnDestroy(Component* c);
    static void CallOnApplicationPause(Component* c, bool paused);

    // OnEnable / OnDisable so that "live" matches enabled && awake && active && not destroying.
    static void Refresh(Component* c);
    // Awake (when allowed) then Refresh, for each component of the object.
    static void Activate(SceneObject* o);
    static void AwakeAndRefresh(Component* c);
    // After activeSelf or the parent changed: recompute the subtree and notify.
    static void HierarchyChanged(SceneObject* o);

    static void BeginBuild();
    static void EndBuild();
    static bool Building();

    static void MarkDestroy(SceneObject* o);
    static void MarkDestroy(Component* c);
    // Immediate: OnDisable, OnDestroy for the subtree, then frees it.
    static void Teardown(SceneObject* o);
    static void TeardownComponent(Component* c);
    static void ProcessDestroys();
    static void TeardownAll(bool keepSurvivors);
    static void MarkSurvivor(SceneObject* root) { root->dontDestroyOnLoad_ = true; }

    static void CollectComponents(std::vector<Component*>& out);
    static std::vector<std::unique_ptr<SceneObject>>* Container(SceneObject* o);

    // Sequences.
    static SequenceHandle Start(Component* owner, Sequence sequence);
    static void Resume(SequenceTask& t);
    static void Stop(SequenceTask& t);
    static void StopOwnedBy(const Component* c);
    static SequenceTask* Find(uint64_t id);
    static void Suspend(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate);
    static void ResumeReady();
    static void ResumeEndOfFrame();
    static void CompactTasks();
    static void StopAll();
};

}  // namespace detail
}  // namespace echogrid::engine
