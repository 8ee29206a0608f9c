/*
 * Advances values, sequences and callbacks over time from one shared list of playing cores. The
 * factory functions build a core and register it; a frame hook adds the frame time to each core's
 * elapsed time and passes it to Goto, which reads the start value, applies the eased value and
 * completes. A sequence is itself a core that hands its own time on to its entries, and these
 * leave the shared list. Handles only change the core they share, and finished cores are swept out
 * at the end of a frame's advance. The list has no lock, so use all of this from one thread.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace echogrid::engine::tween {
namespace detail {

// Seconds compared with a microsecond of slack, as the engine's waits are.
constexpr double kEpsilon = 1e-6;

// The state behind a handle. Used as it is, with empty Begin and Apply, it serves as a pause or a
// callback in a sequence.
struct Core {
    virtual ~Core() = default;

    float delay = 0.0f;
    float duration = 0.0f;
    double elapsed = 0.0;  // delay included; double, so 120 frames add up to 2 s exactly enough
    Ease ease = kDefaultEase;
    EaseFunction easeFunction;
    std::function<void()> onComplete;
    bool killed = false;
    bool completed = false;
    bool started = false;
    bool ignoreTimeScale = false;
    bool inSequence = false;
    const SceneObject* target = nullptr;
    // Guards target: the raw pointer may be followed only while this token is alive.
    std::weak_ptr<const void> targetAlive;

    void SetTarget(const SceneObject* object) {
        target = object;
        if (object != nullptr) targetAlive = object->lifetimeToken();
    }
    virtual bool TargetGone() const {
        // The token is tested first, so a destroyed object is never dereferenced. A core without a
        // target is never gone.
        return target != nullptr && (targetAlive.expired() || target->isDestroying());
    }
    float Eased(float p) const { return easeFunction ? easeFunction(p) : Evaluate(ease, p); }
    virtual float Total() const { return delay + duration; }
    virtual void Begin() {}
    virtual void Apply(float /*eased*/) {}
    virtual bool Refers(const SceneObject* object) const { return target == object; }

    // Plays the timeline at t seconds from its start (delay included).
    virtual void Goto(double t) {
        // Finished cores ignore further calls, so onComplete runs at most once. Sequences rely on
        // the early return too: an entry starting at 2 s gets -1.5 when the sequence is at 0.5 s,
        // and waits.
        if (killed || completed || t + kEpsilon < delay) return;
        if (TargetGone()) {
            killed = true;
            return;
        }
        // The start value is read on the first step after the delay, not at creation, so a tween
        // later in a sequence begins where the earlier ones left the value.
        if (!started) {
            started = true;
            Begin();
        }
        const double local = t - delay;
        const bool done = local + kEpsilon >= duration;
        // With delay 0.5 and duration 2, t = 1.5 gives local = 1 and p = 0.5. A zero duration
        // skips the division and is done at once.
        const float p = duration > 0.0f ? static_cast<float>(std::clamp(local / duration, 0.0, 1.0)) : 1.0f;
        // The last step eases exactly 1, so rounding in the frame times cannot leave the value
        // just short of its end.
        Apply(done ? Eased(1.0f) : Eased(p));
        if (done) {
            // Set before the callback, so a callback that kills this tween finds it already
            // finished.
            completed = true;
            if (onComplete) onComplete();
        }
    }
};

template <class Value, class Get, class Set>
struct ValueCore : Core {
    Get get;
    Set set;
    Value from{};
    Value to{};
    ValueCore(Get g, Set s, Value end) : get(std::move(g)), set(std::move(s)), to(end) {}
    void Begin() override { from = get(); }
    // Eased progress may leave 0..1: from 0 to 10, e = 1.1 sets 11.
    void Apply(float e) override { set(from + (to - from) * e); }
};

template <class Value, class Get, class Set>
std::shared_ptr<Core> MakeValue(Get get, Set set, Value end, float duration, const SceneObject* target);

struct SequenceCore : Core {
    struct Entry {
        float start;
        std::shared_ptr<Core> core;
    };
    std::vector<Entry> entries;
    // Start of the last appended entry, where Join places its tween.
    float lastStart = 0.0f;

    // The end of the latest entry, not the sum of all. Entries at 0 s lasting 1 s and at 0.5 s
    // lasting 2 s give 2.5. It is recomputed because entries can still change or be added.
    float Length() const {
        float length = 0.0f;
        for (const Entry& e : entries) length = std::max(length, e.start + e.core->Total());
        return length;
    }
    float Total() const override { return delay + Length(); }
    bool TargetGone() const override { return false; }  // each entry checks its own
    bool Refers(const SceneObject* object) const override {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.core->Refers(object); });
    }
    void Goto(double t) override {
        if (killed || completed || t + kEpsilon < delay) return;
        started = true;
        const float length = Length();
        double local = t - delay;
        // The sequence's ease bends its time, not a value: in a 4 s sequence, an ease returning
        // 0.25 halfway shows the entries 1 s instead of 2. Entries that have completed do not
        // rewind if the ease runs backwards. At the end the time is left unbent so that every
        // entry can finish.
        if (length > 0.0f && local + kEpsilon < length)
            local = static_cast<double>(Eased(static_cast<float>(std::clamp(local / length, 0.0, 1.0)))) * length;
        // Copy: a callback may append to this sequence.
        const std::vector<Entry> now = entries;
        for (const Entry& e : now) {
            if (killed) return;
            e.core->Goto(local - e.start);
        }
        // Length is measured again, so an entry appended by a callback keeps the sequence going.
        // An empty sequence completes on its first step, so fill it before then.
        if (t - delay + kEpsilon >= Length() && !killed) {
            completed = true;
            if (onComplete) onComplete();
        }
    }
};

namespace {

struct Registry {
    // Owns the cores, so a tween plays on when its caller drops the handle.
    std::vector<std::shared_ptr<Core>> playing;
    std::weak_ptr<char> hookAlive;  // expires when the runtime drops our frame hook
};

Registry& registry() {
    static Registry r;
    return r;
}

void Advance() {
    Registry& r = registry();
    // A copy, because callbacks may start tweens while this loop runs; those wait for the next
    // frame.
    const std::vector<std::shared_ptr<Core>> now = r.playing;
    for (const auto& core : now) {
        if (core->killed || core->completed || core->inSequence) continue;
        // Goto returns early during the delay, so this check is what ends a waiting tween whose
        // object has gone.
        if (core->TargetGone()) {
            core->killed = true;
            continue;
        }
        // Entries of a sequence never get here, so the sequence's own choice of clock applies to
        // them all.
        core->elapsed += core->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        core->Goto(core->elapsed);
    }
    std::erase_if(r.playing, [](const auto& c) { return c->killed || c->completed || c->inSequence; });
}

void Play(const std::shared_ptr<Core>& core) {
    // Must come before the push: for a new runtime, Init clears the list and would drop the new
    // tween.
    Init();
    registry().playing.push_back(core);
}

}  // namespace

template <class Value, class Get, class Set>
std::shared_ptr<Core> MakeValue(Get get, Set set, Value end, float duration, const SceneObject* target) {
    auto core = std::make_shared<ValueCore<Value, Get, Set>>(std::move(get), std::move(set), end);
    // A negative or non-finite duration becomes 0, so the value jumps to its end on the first
    // step.
    core->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    core->SetTarget(target);
    Play(core);
    return core;
}

}  // namespace detail

using detail::Core;
using detail::SequenceCore;

void Init() {
    detail::Registry& r = detail::registry();
    if (!r.hookAlive.expired()) return;
    // A new runtime: the tweens of the last one are gone with its objects.
    r.playing.clear();
    // Only the hook's lambda keeps the sentinel after this function returns, so hookAlive expires
    // when the hook is destroyed and the next Init hooks in again.
    auto sentinel = std::make_shared<char>(0);
    r.hookAlive = sentinel;
    MainThreadQueue::AddFrameHook([sentinel] { detail::Advance(); });
}

std::size_t ActiveCount() {
    const auto& playing = detail::registry().playing;
    // Filters by flags because killed and completed cores stay listed until the next Advance.
    return static_cast<std::size_t>(std::count_if(playing.begin(), playing.end(), [](const auto& c) {
        return !c->killed && !c->completed && !c->inSequence;
    }));
}

std::size_t KillTweensOf(const SceneObject* target, bool complete) {
    if (target == nullptr) return 0;
    std::size_t count = 0;
    const auto playing = detail::registry().playing;
    for (const auto& core : playing) {
        // A sequence matches when any of its entries does, and is then killed whole, entries on
        // other objects included. It counts as one.
        if (core->killed || core->completed || core->inSequence || !core->Refers(target)) continue;
        Tween(core).Kill(complete);
        ++count;
    }
    return count;
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        // Eased prefers the function, so a leftover one would hide the new ease.
        core_->easeFunction = nullptr;
    }
    return *this;
}
Tween& Tween::SetEase(EaseFunction ease) {
    if (core_) core_->easeFunction = std::move(ease);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (core_) core_->ignoreTimeScale = ignore;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || core_->killed || core_->completed) return;
    // One second past the end makes Goto finish: delay 1 and duration 2 give Goto(4). In a
    // sequence each unfinished entry is carried past its own end, callbacks included.
    if (complete) core_->Goto(static_cast<double>(core_->Total()) + 1.0);
    core_->killed = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->completed; }
bool Tween::IsComplete() const { return core_ && core_->completed; }
float Tween::Duration() const { return core_ ? core_->Total() - core_->delay : 0.0f; }

namespace {
// Null for an empty handle and for a core that is not a sequence, which a TweenSequence can be
// built around.
SequenceCore* AsSequence(const std::shared_ptr<Core>& core) { return dynamic_cast<SequenceCore*>(core.get()); }

void Adopt(const std::shared_ptr<Core>& sequence, float start, std::shared_ptr<Core> child) {
    SequenceCore* seq = AsSequence(sequence);
    // A sequence inside itself would make Length recurse without end.
    if (seq == nullptr || !child || child == sequence) return;
    child->inSequence = true;
    seq->entries.push_back({start, std::move(child)});
}
}  // namespace

TweenSequence& TweenSequence::Append(const Tween& tween) {
    if (SequenceCore* seq = AsSequence(core_)) {
        // Starts after everything so far: with a 1 s tween appended and a 3 s one joined, the next
        // starts at 3 s. The start is fixed here, so set a tween's delay before appending what
        // follows it.
        const float start = seq->Length();
        seq->lastStart = start;
        Adopt(core_, start, tween.core_);
    }
    return *this;
}
TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (SequenceCore* seq = AsSequence(core_)) Adopt(core_, seq->lastStart, tween.core_);
    return *this;
}
TweenSequence& TweenSequence::Insert(float atSeconds, const Tween& tween) {
    // Leaves lastStart alone, so a later Join still goes with the last appended tween.
    Adopt(core_, std::max(0.0f, atSeconds), tween.core_);
    return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    auto gap = std::make_shared<Core>();
    gap->duration = std::max(0.0f, seconds);
    // The gap becomes the last appended entry, so a Join after it starts with the gap, not when it
    // ends.
    return Append(Tween(gap));
}
TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    // Zero duration: it completes, and so calls back, once the sequence reaches its start.
    auto call = std::make_shared<Core>();
    call->onComplete = std::move(callback);
    return Append(Tween(call));
}

Tween Scale(ui::RectTransform* target, ui::Vector2 end, float duration) {
    if (target == nullptr) return {};
    // The lambdas hold a raw pointer; the scene object passed last is what stops them being called
    // after it is destroyed.
    return Tween(detail::MakeValue<ui::Vector2>([target] { return target->localScale(); },
                                                [target](ui::Vector2 v) { target->SetLocalScale(v); }, end, duration,
                                                &target->sceneObject()));
}

Tween AnchorPos(ui::RectTransform* target, ui::Vector2 end, float duration) {
    if (target == nullptr) return {};
    return Tween(detail::MakeValue<ui::Vector2>([target] { return target->anchoredPosition(); },
                                                [target](ui::Vector2 v) { target->SetAnchoredPosition(v); }, end,
                                                duration, &target->sceneObject()));
}

Tween Fade(ui::CanvasGroup* target, float end, float duration) {
    if (target == nullptr) return {};
    return Tween(detail::MakeValue<float>([target] { return target->alpha(); },
                                          [target](float v) { target->SetAlpha(v); }, end, duration,
                                          &target->sceneObject()));
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
         const Component* owner) {
    // Without an owner nothing ends the tween early, so whatever the two functions capture must
    // outlive it or the caller must kill it.
    if (!getter || !setter) return {};
    return Tween(detail::MakeValue<float>(std::move(getter), std::move(setter), end, duration,
                                          owner != nullptr ? &owner->sceneObject() : nullptr));
}

TweenSequence NewSequence() {
    auto core = std::make_shared<SequenceCore>();
    // The default ease would bend the timing of every entry.
    core->ease = Ease::Linear;
    detail::Play(core);
    return TweenSequence(core);
}

}  // namespace echogrid::engine::tween
