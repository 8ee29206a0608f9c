#pragma once
// Tweens: a value moved from where it is to an end value over a duration, eased, after
// an optional delay, then a completion callback. They advance once per frame by the
// scaled frame time (timeScale 0 freezes them), starting with the frame after their
// creation, and die with their target object. A Tween is a handle: copies share the
// same tween; an empty handle ignores every call.
//
//   tween::Scale(rect, {1.1f, 1.1f}, 0.4f).SetEase(tween::Ease::OutBounce);
//   tween::Fade(group, 0.0f, 0.5f).SetDelay(1.5f);
//   auto seq = tween::NewSequence();
//   seq.Append(tween::AnchorPos(panel, start, 1.0f).SetEase(tween::Ease::InOutElastic))
//      .AppendInterval(1.0f)
//      .Append(tween::AnchorPos(panel, end, 1.0f));
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine {
class Component;
class SceneObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace echogrid::engine

namespace echogrid::engine::tween {

using EaseFunction = std::function<float(float)>;

namespace detail {
struct Core;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction ease);  // a curve of the caller's (progress 0..1 in, eased out)
    Tween& SetDelay(float seconds);
    Tween& SetIgnoreTimeScale(bool ignore);  // advance by unscaled time
    Tween& OnComplete(std::function<void()> callback);

    // Stops it where it is; with complete, jumps to the end first (callback included).
    void Kill(bool complete = false);
    bool IsActive() const;  // neither killed nor complete
    bool IsComplete() const;
    float Duration() const;  // without the delay
    explicit operator bool() const { return core_ != nullptr; }

protected:
    friend class TweenSequence;
    std::shared_ptr<detail::Core> core_;
};

// Tweens played one after the other (Append), together (Join) or at a given time
// (Insert). A tween put in a sequence is played by it, not on its own.
class TweenSequence : public Tween {
public:
    using Tween::Tween;
    TweenSequence& Append(const Tween& tween);
    TweenSequence& Join(const Tween& tween);  // starts with the last appended one
    TweenSequence& Insert(float atSeconds, const Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    TweenSequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    TweenSequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }
};

Tween Scale(ui::RectTransform* target, ui::Vector2 end, float duration);
Tween AnchorPos(ui::RectTransform* target, ui::Vector2 end, float duration);
Tween Fade(ui::CanvasGroup* target, float end, float duration);
// Any float; the tween dies with owner's object when one is given.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
         const Component* owner = nullptr);
TweenSequence NewSequence();

// Kills every tween on this object (as a target or owner); returns how many.
std::size_t KillTweensOf(const SceneObject* target, bool complete = false);
// Hooks the tweens into the running runtime's frames; tweens call it themselves.
void Init();
// Tweens playing on their own (sequences count once).
std::size_t ActiveCount();

}  // namespace echogrid::engine::tween
