/*
 * Exercises coroutine sequences run by a component, with the frames stepped by hand through
 * RunFrames and Advance. The helper coroutines note each step they reach together with its frame,
 * and the tests compare this journal with the exact order expected. A frame lasts one sixtieth of
 * a second, so a wait of 1.0 s ends 60 frames after its start. Guards held as coroutine locals
 * count up and down, which shows when a finished or stopped sequence has freed its frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::Component;
using engine::EndOfFrame;
using engine::NextFrame;
using engine::SceneObject;
using engine::Sequence;
using engine::SequenceHandle;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitForSequence;
using engine::WaitUntil;

using Journal = std::vector<std::string>;

// Notes the frame at which each step happens: "<text>@<frame>".
void Note(Journal* j, const std::string& text) { j->push_back(text + "@" + std::to_string(Time::frameCount())); }

// Counts live coroutine frames: a stopped sequence must destroy its locals.
struct Alive {
    explicit Alive(int* n) : count(n) { ++*count; }
    ~Alive() { --*count; }
    int* count;
};

class Host : public Component {
public:
    explicit Host(Journal* j) : journal(j) {}
    Journal* journal;

protected:
    // These entries mark where Update falls among the resumed steps of a frame.
    void Update() override { Note(journal, "Update"); }
};

Sequence WaitScaled(Journal* j, double seconds) {
    Note(j, "begin");
    co_await WaitForSeconds(seconds);
    Note(j, "end");
}

Sequence WaitRealtime(Journal* j, double seconds) {
    Note(j, "begin");
    co_await WaitForSecondsRealtime(seconds);
    Note(j, "end");
}

Sequence Frames(Journal* j) {
    Note(j, "a");
    co_await NextFrame();
    Note(j, "b");
    co_await EndOfFrame();
    Note(j, "eof");
    // Awaited at the end of a frame, this waits for the end of the next one: "eof" comes in frame
    // 2 and "eof2" in frame 3.
    co_await EndOfFrame();
    Note(j, "eof2");
}

Sequence Until(Journal* j, const bool* flag) {
    // Captures the pointer by value, so a test can flip the flag between frames; the bool must
    // outlive the sequence.
    co_await WaitUntil([flag] { return *flag; });
    Note(j, "flag");
}

Sequence Inner(Journal* j, int* alive) {
    Alive guard(alive);
    Note(j, "inner begin");
    co_await WaitForSeconds(1.0);
    Note(j, "inner end");
}

Sequence Outer(Journal* j, int* alive) {
    Alive guard(alive);
    Note(j, "outer begin");
    // Inner starts within the same frame and runs to its first wait, so both guards are alive
    // before StartSequence returns.
    co_await Inner(j, alive);
    Note(j, "outer after inner");
    co_await NextFrame();
    Note(j, "outer end");
}

// Has no end of its own and must be stopped. steps counts the first run as well as each resume.
Sequence Forever(int* alive, int* steps) {
    Alive guard(alive);
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

Sequence Throws(Journal* j) {
    // Waiting first makes the exception arise while a frame is run, not inside StartSequence.
    co_await NextFrame();
    Note(j, "about to throw");
    throw std::runtime_error("bad step");
}

Sequence CatchesInner(Journal* j) {
    try {
        co_await Throws(j);
    } catch (const std::exception& e) {
        Note(j, std::string("caught ") + e.what());
    }
}

class Sequences : public EngineTest {
protected:
    Journal journal;
    int alive = 0;
    // Must stay declared before host, whose initialiser adds the component to it.
    SceneObject* object = SceneObject::Create("host");
    Host* host = object->AddComponent<Host>(&journal);

    // Hands over the lines so far and leaves the journal empty, so the next comparison sees only
    // newer steps.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(Sequences, WaitForSecondsFollowsScaledTimeAndRealtimeDoesNot) {
    struct Case {
        const char* name;
        bool realtime;
        float scale;
        double seconds;
        int frameOfEnd;  // 0: not within 300 frames
    };
    // At 60 frames per second, 2.5 s take 150 frames; at half speed, 1.0 s of scaled time takes
    // 120.
    const Case cases[] = {
        {"scaled 2.5 s ends on frame 150", false, 1.0f, 2.5, 150},
        {"scaled, half speed", false, 0.5f, 1.0, 120},
        {"scaled, frozen", false, 0.0f, 0.5, 0},
        {"scaled 0 s still waits a frame", false, 1.0f, 0.0, 1},
        {"realtime ignores a frozen scale", true, 0.0f, 1.0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.scale);
        // The frame count runs on from case to case, so the end is measured from here.
        const int64_t start = Time::frameCount();
        Journal j;
        host->StartSequence(c.realtime ? WaitRealtime(&j, c.seconds) : WaitScaled(&j, c.seconds));
        int endFrame = 0;
        for (int f = 1; f <= 300 && endFrame == 0; ++f) {
            RunFrames(1);
            if (j.size() == 2) endFrame = static_cast<int>(Time::frameCount() - start);
        }
        EXPECT_EQ(endFrame, c.frameOfEnd);
        // The frozen case is still waiting and holds a pointer to j, which ends with this
        // iteration, so it must be stopped now.
        host->StopAllSequences();
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(Sequences, TimeScaleZeroFreezesAWaitAlreadyUnderWay) {
    Journal j;
    host->StartSequence(WaitScaled(&j, 1.0));
    Advance(0.5);
    Time::SetTimeScale(0.0f);
    Advance(10.0);
    EXPECT_EQ(j.size(), 1u);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    Advance(0.5);
    // The wait spans 30 frames before the freeze, 600 frozen ones and 30 after it, hence frame
    // 660. Scaled time adds up to 1.0 s and unscaled time to 11.0 s.
    EXPECT_EQ(j, (Journal{"begin@0", "end@660"}));
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 11.0, 1e-4);
}

TEST_F(Sequences, NextFrameAndEndOfFrameRelativeToUpdate) {
    RunFrames(1);  // frame 1
    Take();
    host->StartSequence(Frames(&journal));  // between frames 1 and 2: runs at once to its first wait
    RunFrames(3);
    // Within frame 2, Update comes first, then the step resumed by NextFrame, then the one resumed
    // by EndOfFrame.
    EXPECT_EQ(Take(), (Journal{"a@1", "Update@2", "b@2", "eof@2", "Update@3", "eof2@3", "Update@4"}));
}

TEST_F(Sequences, WaitUntilChecksEachFrameFromTheNext) {
    bool flag = true;
    host->StartSequence(Until(&journal, &flag));
    EXPECT_TRUE(journal.empty()) << "never resumes inside StartSequence";
    // The flag was true at the start but is false by the first check, so its earlier value must
    // not count.
    flag = false;
    RunFrames(3);
    EXPECT_EQ(Take(), (Journal{"Update@1", "Update@2", "Update@3"}));
    flag = true;
    RunFrames(1);
    EXPECT_EQ(Take(), (Journal{"Update@4", "flag@4"}));
}

TEST_F(Sequences, AwaitedSequenceRunsToItsEndFirst) {
    SequenceHandle h = host->StartSequence(Outer(&journal, &alive));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(alive, 2);
    Advance(1.0);
    EXPECT_EQ(alive, 1) << "the inner frame is gone once it ended";
    RunFrames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(alive, 0);
    Journal steps;
    // Drops the Update lines, which 61 frames would otherwise spread among the steps.
    for (const auto& line : Take())
        if (line.rfind("Update", 0) != 0) steps.push_back(line);
    EXPECT_EQ(steps, (Journal{"outer begin@0", "inner begin@0", "inner end@60", "outer after inner@60", "outer end@61"}));
}

TEST_F(Sequences, WaitForSequenceByHandle) {
    SequenceHandle first = host->StartSequence(WaitScaled(&journal, 0.5));
    Journal waiter;
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine frame, while captures would stay in the lambda object.
    auto waitFor = [](Journal* j, SequenceHandle h) -> Sequence {
        co_await WaitForSequence(h);
        Note(j, "other done");
    };
    host->StartSequence(waitFor(&waiter, first));
    Advance(0.5);
    EXPECT_EQ(journal.back(), "end@30");
    RunFrames(1);
    ASSERT_EQ(waiter.size(), 1u);
    // Either is allowed: the waiter may resume in the frame in which the other sequence ends, or
    // in the next one.
    EXPECT_TRUE(waiter[0] == "other done@30" || waiter[0] == "other done@31") << waiter[0];
}

TEST_F(Sequences, StopByHandleMidWaitFreesTheFrames) {
    SequenceHandle nested = host->StartSequence(Outer(&journal, &alive));
    int steps = 0;
    SequenceHandle loop = host->StartSequence(Forever(&alive, &steps));
    // One guard each for Outer, Inner and Forever.
    EXPECT_EQ(alive, 3);
    RunFrames(5);
    EXPECT_TRUE(host->StopSequence(nested));
    EXPECT_FALSE(host->StopSequence(nested)) << "already stopped";
    EXPECT_FALSE(nested.IsRunning());
    EXPECT_EQ(alive, 1) << "outer and inner locals destroyed";
    EXPECT_TRUE(loop.IsRunning());
    host->StopAllSequences();
    EXPECT_EQ(alive, 0);
    const int before = steps;
    RunFrames(3);
    EXPECT_EQ(steps, before);
    EXPECT_FALSE(host->StopSequence(SequenceHandle{})) << "an empty handle";
}

TEST_F(Sequences, StopOnDestroyAndOnDeactivateButNotOnDisable) {
    int steps = 0;
    host->StartSequence(Forever(&alive, &steps));
    host->SetEnabled(false);
    RunFrames(2);
    // One step at the start plus one in each of the two frames.
    EXPECT_EQ(steps, 3) << "a disabled component keeps its sequences";

    object->SetActive(false);
    EXPECT_EQ(alive, 0) << "deactivation stops them";
    // Starting on an inactive object is refused: the handle tests false and a warning is logged.
    EXPECT_FALSE(host->StartSequence(Forever(&alive, &steps)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sequence not started"));

    object->SetActive(true);
    host->StartSequence(Forever(&alive, &steps));
    engine::Destroy(object);
    EXPECT_EQ(alive, 0) << "destroy stops them at once";
    RunFrames(1);
}

TEST_F(Sequences, SequenceThatDestroysItsOwnObjectEndsCleanly) {
    auto selfDestruct = [](SceneObject* o, int* n, Journal* j) -> Sequence {
        Alive guard(n);
        co_await NextFrame();
        // Destroys the object from inside its own sequence. The coroutine must survive until its
        // next wait, so "after destroy" is still noted; then the guard is freed and "never" is not
        // reached.
        engine::Destroy(o);
        Note(j, "after destroy");
        co_await NextFrame();
        Note(j, "never");
    };
    host->StartSequence(selfDestruct(object, &alive, &journal));
    RunFrames(3);
    EXPECT_EQ(alive, 0);
    Journal steps;
    for (const auto& line : Take())
        if (line.rfind("Update", 0) != 0) steps.push_back(line);
    EXPECT_EQ(steps, (Journal{"after destroy@1"}));
}

// A popup that closes itself from its wait's predicate: the predicate must outlive its call.
TEST_F(Sequences, APredicateThatDestroysItsOwnerFinishesItsCall) {
    bool flag = false;
    const std::string why(64, 'x');  // heap-held, so a freed capture shows under ASan
    bool read = false;
    auto waits = [](std::function<bool()> p) -> Sequence { co_await WaitUntil(std::move(p)); };
    // why and o are copied into the predicate and live only as long as it does, while flag and
    // read are reached by reference in the test.
    host->StartSequence(waits([&, why, o = object] {
        if (!flag) return false;
        engine::Destroy(o);
        // Reads a captured string after Destroy, which works only if the predicate is still intact
        // during its own call.
        read = !why.empty();
        return true;
    }));
    RunFrames(2);
    flag = true;
    RunFrames(2);
    EXPECT_TRUE(read);
    EXPECT_EQ(runtime().rootCount(), 0u);
}

TEST_F(Sequences, ExceptionsEndTheSequenceAndAreLoggedOrCaughtByTheAwaiter) {
    SequenceHandle h = host->StartSequence(Throws(&journal));
    host->StartSequence(CatchesInner(&journal));
    // The exception must not escape from the frame loop.
    EXPECT_NO_THROW(RunFrames(2));
    EXPECT_FALSE(h.IsRunning());
    // Exactly one line: the sequence started alone is logged, while the same exception caught by
    // CatchesInner is not.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Sequence of 'host' ended by an exception: bad step"), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "caught bad step@1"), journal.end());
}

}  // namespace
}  // namespace echogrid::testing
