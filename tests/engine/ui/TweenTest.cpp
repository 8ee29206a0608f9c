/*
 * Checks the easing curves and the life of tweens while the fixture passes simulated time. A tween
 * is created with an end value and a duration, set up by chained calls, and then moved along by
 * the frames that are run. It reads its start value when its delay is over, lands exactly on its
 * end value and calls its completion callback once. A sequence puts several tweens, pauses and
 * callbacks on one timeline. A tween can also end early, through its handle, through its target or
 * because the target is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace echogrid::testing {
namespace {

namespace tween = engine::tween;
using tween::Ease;
using engine::ui::Vector2;

TEST(EaseTest, KnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The expected values follow from the curves: OutQuad at 0.5 is 1 - 0.5 × 0.5 = 0.75,
    // InOutQuad at 0.25 is 2 × 0.25 × 0.25 = 0.125, and OutSine at one third is the sine of 30
    // degrees.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},     // first landing
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},     // second landing
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.0f, 0.0f},
        {Ease::InOutElastic, 1.0f, 1.0f},
        {Ease::OutBack, 1.0f, 1.0f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5);
    }
    // Eased values are not clamped to the range 0 to 1, so a tweened property may pass its end
    // value for a while.
    EXPECT_GT(tween::Evaluate(Ease::InOutElastic, 0.6f), 1.0f);  // overshoots on the way out
    for (float t : {0.1f, 0.3f, 0.45f})  // in-out: the second half mirrors the first
        EXPECT_NEAR(tween::Evaluate(Ease::InOutElastic, 1.0f - t), 1.0f - tween::Evaluate(Ease::InOutElastic, t), 1e-5);
}

class TweenTest : public UiTest {
protected:
    // Runs while the fixture is being constructed, before SetUp, so the base class constructor
    // must already have prepared what Box needs.
    engine::ui::RectTransform* box = Box("box", {0, 0, 10, 10});
};

TEST_F(TweenTest, ScaleReachesItsEndAtTheDurationAndCompletesOnce) {
    int completed = 0;
    tween::Scale(box, {2, 3}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    RunFrames(15);  // a quarter second
    // The scale starts at (1, 1), so halfway to (2, 3) is (1.5, 2).
    EXPECT_NEAR(box->localScale().x, 1.5f, 1e-4);
    EXPECT_NEAR(box->localScale().y, 2.0f, 1e-4);
    // This makes 29 frames, one short of the end, so completion must not have fired yet.
    RunFrames(14);
    EXPECT_EQ(completed, 0);
    RunFrames(1);  // 30 frames of 1/60 s
    // Compared exactly: the last step sets the end value itself instead of leaving a rounding
    // error from the frames.
    EXPECT_EQ(box->localScale(), (Vector2{2, 3}));
    EXPECT_EQ(completed, 1);
    RunFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    auto* group = box->sceneObject().AddComponent<engine::ui::CanvasGroup>();
    tween::Fade(group, 0.0f, 0.5f).SetDelay(1.5f).SetEase(Ease::Linear);
    Advance(1.0);
    group->SetAlpha(0.8f);  // changed during the delay: the fade starts from here
    Advance(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 0.8f);
    Advance(0.25);
    // Halfway from 0.8 to 0. A start value taken when the tween was created would have missed the
    // change to 0.8.
    EXPECT_NEAR(group->alpha(), 0.4f, 1e-3);
    Advance(0.25);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(TweenTest, SequencePlaysInOrderWithIntervalsJoinsAndCallbacks) {
    std::vector<std::string> steps;
    float value = 0.0f;
    auto seq = tween::NewSequence();
    // The timeline is: first move from 0 to 1 s with the joined tween from 0 to 0.5, pause from 1
    // to 2, callback at 2, second move from 2 to 3. Join starts together with the tween appended
    // before it and does not lengthen this step, being shorter.
    seq.Append(tween::AnchorPos(box, {100, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { steps.push_back("moved"); }))
        .Join(tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(1.0f)
        .AppendCallback([&] { steps.push_back("called"); })
        .Append(tween::AnchorPos(box, {100, 50}, 1.0f).SetEase(Ease::InOutElastic))
        .OnComplete([&] { steps.push_back("done"); });
    Advance(0.5);
    EXPECT_NEAR(box->anchoredPosition().x, 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(value, 10.0f);  // joined: ran alongside the first
    Advance(1.0);
    EXPECT_EQ(steps, (std::vector<std::string>{"moved"}));
    EXPECT_FLOAT_EQ(box->anchoredPosition().y, 0.0f);  // the interval
    Advance(1.0);  // t = 2.5: the second move is halfway
    EXPECT_EQ(steps, (std::vector<std::string>{"moved", "called"}));
    // The elastic curve passes through 0.5 at its midpoint, so the move is at half of 50 here.
    EXPECT_NEAR(box->anchoredPosition().y, 25.0f, 0.01f);
    Advance(0.5);
    EXPECT_EQ(steps, (std::vector<std::string>{"moved", "called", "done"}));
    EXPECT_EQ(box->anchoredPosition(), (Vector2{100, 50}));
}

TEST_F(TweenTest, KillStopsOrCompletesAndDestroyingTheTargetKillsIt) {
    int completed = 0;
    auto t = tween::Scale(box, {3, 3}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Advance(0.5);
    t.Kill();
    Advance(1.0);
    // Halfway from 1 to 3. A plain Kill leaves the value where it was, and the further second
    // changes nothing.
    EXPECT_NEAR(box->localScale().x, 2.0f, 1e-3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);

    auto finish = tween::Scale(box, {5, 5}, 1.0f).OnComplete([&] { ++completed; });
    // Passing true jumps to the end value and fires the callback at once, without a frame being
    // run.
    finish.Kill(true);
    EXPECT_EQ(box->localScale(), (Vector2{5, 5}));
    EXPECT_EQ(completed, 1);

    tween::AnchorPos(box, {10, 10}, 1.0f);
    tween::Scale(box, {1, 1}, 1.0f);
    // Both tweens were given the box component but are found through its scene object. The two
    // earlier ones have already ended and are not counted.
    EXPECT_EQ(tween::KillTweensOf(&box->sceneObject()), 2u);

    float followed = 0.0f;
    auto* other = Box("other", {0, 0, 1, 1});
    // The getter and setter touch only a local variable, so the last argument is what ties the
    // tween's life to the object.
    auto orphan = tween::To([&] { return followed; }, [&](float v) { followed = v; }, 1.0f, 1.0f, other);
    engine::Destroy(&other->sceneObject());
    Advance(0.5);
    EXPECT_FALSE(orphan.IsActive());
    // The object goes before a frame has run, so the setter never writes a value.
    EXPECT_FLOAT_EQ(followed, 0.0f);
}

TEST_F(TweenTest, FrozenByTimeScaleZeroUnlessAskedToIgnoreIt) {
    float scaled = 0.0f, unscaled = 0.0f;
    tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale(true);
    engine::Time::SetTimeScale(0.0f);
    Advance(0.5);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
    engine::Time::SetTimeScale(2.0f);
    Advance(0.25);
    // At double speed a quarter second counts as half a second. The frozen half second before it
    // added nothing.
    EXPECT_NEAR(scaled, 0.5f, 1e-3);
}

}  // namespace
}  // namespace echogrid::testing
