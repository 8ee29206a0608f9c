/*
 * Checks the order in which the engine calls a component's lifecycle methods, by letting Recorder
 * components append to a journal that is compared with the expected list. Adding, activating and
 * enabling take effect at once, whereas Start and Update come with a frame and destruction is
 * completed at the frame's end. The usual pattern is a change, then RunFrames, then Take, which
 * empties the journal so that the next comparison covers new calls only.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "tests/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::Component;
using engine::SceneObject;

class Lifecycle : public EngineTest {
protected:
    Journal journal;

    // Drops what happened so far, returns it.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(Lifecycle, AwakeAndOnEnableAtAddThenStartBeforeFirstUpdate) {
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Recorder>(&journal, "a");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    RunFrames(2);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(Lifecycle, TemplateAwakesAfterTheWholeTreeIsBuilt) {
    Recorder* childRecorder = nullptr;
    SceneObject::Template recipe{"root", [&](SceneObject& root) {
                                     root.AddComponent<Recorder>(&journal, "root");
                                     SceneObject* child = SceneObject::Create("child", &root);
                                     childRecorder = child->AddComponent<Recorder>(&journal, "child");
                                     journal.push_back("built");
                                 }};
    SceneObject* made = SceneObject::Instantiate(recipe);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "root");
    // "built" is first because no Awake runs until the builder has returned, so an Awake can rely
    // on the finished tree. After that the root gets both of its calls before the child gets its
    // first.
    EXPECT_EQ(Take(), (Journal{"built", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(made->GetComponentInChildren<Recorder>(), made->GetComponent<Recorder>());
    EXPECT_EQ(made->GetComponentsInChildren<Recorder>().back(), childRecorder);
}

TEST_F(Lifecycle, ActiveInHierarchyDrivesEnableAndDisableOfChildren) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child", parent);
    SceneObject* idle = SceneObject::Create("idle", parent);
    idle->SetActive(false);
    parent->AddComponent<Recorder>(&journal, "p");
    child->AddComponent<Recorder>(&journal, "c");
    idle->AddComponent<Recorder>(&journal, "i");  // inactive: not even awoken
    RunFrames(1);
    Take();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; only the effective state, which also depends on the
    // parent, has changed.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Journal{"p.OnDisable", "c.OnDisable"}));
    RunFrames(1);
    EXPECT_TRUE(Take().empty()) << "no Update while inactive";

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"p.OnEnable", "c.OnEnable"})) << "the inactive child stays out";

    idle->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"i.Awake", "i.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (Journal{"i.Start", "p.Update", "c.Update", "i.Update"})) << "every Start before any Update";
}

TEST_F(Lifecycle, ComponentEnabledFlagPairsOnEnableAndDisableAndDelaysStart) {
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>(&journal, "r");
    r->SetEnabled(false);
    RunFrames(1);
    // Disabled before its first frame, so Start is not called yet; it stays due until the
    // component is enabled again.
    EXPECT_EQ(Take(), (Journal{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    r->SetEnabled(false);
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(Take(), (Journal{"r.OnEnable", "r.Start", "r.Update"}));
    // Disabled while the object is inactive: nothing more when the object comes back.
    o->SetActive(false);
    // OnDisable already ran when the object went inactive, so clearing the flag now is silent, and
    // reactivation then finds the component disabled.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"r.OnDisable"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    SceneObject* killer = SceneObject::Create("killer");
    SceneObject* victim = SceneObject::Create("victim");
    SceneObject* victimChild = SceneObject::Create("victimChild", victim);
    auto* k = killer->AddComponent<Recorder>(&journal, "k");
    victim->AddComponent<Recorder>(&journal, "v");
    victimChild->AddComponent<Recorder>(&journal, "vc");
    engine::WeakRef<SceneObject> weakVictim(victim);
    RunFrames(1);
    Take();

    // victim is a plain pointer, so this closure may run in one frame only; in a second one the
    // object would already be gone.
    k->onUpdate = [&] {
        engine::Destroy(victim);
        engine::Destroy(victim);  // twice is once
        journal.push_back("destroy asked");
        EXPECT_TRUE(victim->isDestroying());
        EXPECT_TRUE(weakVictim) << "still there until the end of the frame";
    };
    const std::size_t roots = runtime().rootCount();
    RunFrames(1);
    // Neither v.Update nor vc.Update appears: once marked, the victim and its child are skipped
    // for the rest of the frame. At the frame's end the whole subtree is disabled before any of it
    // gets OnDestroy.
    EXPECT_EQ(Take(), (Journal{"k.Update", "destroy asked", "v.OnDisable", "vc.OnDisable", "v.OnDestroy",
                               "vc.OnDestroy"}));
    EXPECT_FALSE(weakVictim);
    EXPECT_EQ(runtime().rootCount(), roots - 1);
    EXPECT_EQ(SceneObject::Find("victimChild"), nullptr);
}

TEST_F(Lifecycle, ObjectDestroyingItselfAndCreatingOthersWhileIterating) {
    SceneObject* a = SceneObject::Create("a");
    auto* r = a->AddComponent<Recorder>(&journal, "a");
    RunFrames(1);
    Take();
    r->onUpdate = [&] {
        engine::Destroy(a);
        SceneObject::Create("b")->AddComponent<Recorder>(&journal, "b");
    };
    RunFrames(2);
    // b awakes inside a's Update but gets its Start and first Update in the second frame; a is
    // removed at the end of the first.
    EXPECT_EQ(Take(), (Journal{"a.Update", "b.Awake", "b.OnEnable", "a.OnDisable", "a.OnDestroy", "b.Start",
                               "b.Update"}));
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>(&journal, "r");
    o->AddComponent<Recorder>(&journal, "keep");
    RunFrames(1);
    Take();
    engine::Destroy(r);
    RunFrames(1);
    // A single component is destroyed in the same deferred way: r gets no further Update, and its
    // last two calls follow the frame's Updates.
    EXPECT_EQ(Take(), (Journal{"keep.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(o->componentCount(), 1u);
}

TEST_F(Lifecycle, FindAndParentingRules) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b", a);
    SceneObject* c = SceneObject::Create("c", b);
    EXPECT_EQ(SceneObject::Find("c"), c);
    EXPECT_EQ(a->FindChild("b"), b);
    EXPECT_EQ(a->GetChild(5), nullptr);

    // c is a grandchild of a, so this would close the loop a, b, c, a. The refusal leaves a
    // without a parent, as before.
    EXPECT_FALSE(a->SetParent(c)) << "a cycle is refused";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot become a child"));
    EXPECT_EQ(a->parent(), nullptr);

    auto* top = a->AddComponent<Recorder>(&journal, "a");
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), top);
    journal.clear();

    b->SetActive(false);
    EXPECT_EQ(SceneObject::Find("c"), nullptr) << "Find sees active objects only";
    auto* low = c->AddComponent<Recorder>(&journal, "c");
    // c is active itself but sits under the inactive b, so its component is attached without Awake
    // until the reparenting below.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(SceneObject::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{top}));
    EXPECT_EQ(SceneObject::FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{top, low}));
    EXPECT_TRUE(c->SetParent(nullptr));  // out from under the inactive parent
    EXPECT_EQ(c->root(), c);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
    EXPECT_EQ(b->childCount(), 0u);
}

TEST_F(Lifecycle, PauseNotifiesOnceAndExceptionsAreLoggedNotThrown) {
    SceneObject* o = SceneObject::Create("thrower");
    auto* r = o->AddComponent<Recorder>(&journal, "r");
    r->onUpdate = [] { throw std::runtime_error("boom"); };
    runtime().Pause(true);
    runtime().Pause(true);
    runtime().Pause(false);
    EXPECT_NO_THROW(RunFrames(2));
    // Recorder notes the call before it runs onUpdate, so r.Update is recorded although the
    // closure throws. The second r.Update shows that an exception does not disable the component.
    EXPECT_EQ(Take(), (Journal{"r.Awake", "r.OnEnable", "r.Pause", "r.Resume", "r.Start", "r.Update", "r.Update"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Exception in Update of 'thrower': boom"), 2);
}

TEST_F(Lifecycle, RuntimeTeardownDestroysEverything) {
    // Declared outside the block because the recorders still write to it while inner is being
    // destroyed.
    Journal outer;
    {
        // A nested Runtime is the current one until it is destroyed; its teardown has to hand
        // Current() back to the fixture's runtime.
        engine::Runtime inner;
        EXPECT_EQ(engine::Runtime::Current(), &inner);
        SceneObject* o = SceneObject::Create("o");
        o->AddComponent<Recorder>(&outer, "o");
        SceneObject::Create("child", o)->AddComponent<Recorder>(&outer, "child");
        inner.Tick(kFrame);
        outer.clear();
    }
    EXPECT_EQ(outer, (Journal{"o.OnDisable", "child.OnDisable", "o.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(engine::Runtime::Current(), &runtime());
}

}  // namespace
}  // namespace echogrid::testing
