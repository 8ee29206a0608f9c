#pragma once
// Easing functions: progress 0..1 to eased progress (0 at 0, 1 at 1; some overshoot).
#include <cstdint>

namespace echogrid::engine::tween {

enum class Ease : int32_t {
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace echogrid::engine::tween
