/*
 * Checks how a scene load replaces the object tree. LoadSceneAsync only queues the load; the next
 * frame destroys the old scene's objects, runs the registered builder and completes the returned
 * operation. Objects marked with DontDestroyOnLoad survive, and a sequence running on such a
 * survivor can wait for the load across the change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "tests/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::AsyncOperation;
using engine::SceneManager;
using engine::SceneObject;
using engine::Sequence;

class Scenes : public EngineTest {
protected:
    Journal journal;

    void SetUp() override {
        // The builder is stored here and runs when the scene is loaded, so it captures the fixture
        // to reach the journal at that time.
        SceneManager::RegisterScene("Start", [this] {
            SceneObject* loading = SceneObject::Create("Loading");
            loading->AddComponent<Recorder>(&journal, "loading");
            SceneObject* keeper = SceneObject::Create("Keeper");
            SceneObject::Create("KeeperChild", keeper)->AddComponent<Recorder>(&journal, "keeperChild");
            SceneManager::DontDestroyOnLoad(keeper->FindChild("KeeperChild"));  // keeps the whole tree
        });
        SceneManager::RegisterScene("MainUI", [this] {
            SceneObject::Create("Main")->AddComponent<Recorder>(&journal, "main");
        });
    }
};

TEST_F(Scenes, LoadReplacesTheSceneButKeepsSurvivors) {
    auto first = SceneManager::LoadSceneAsync("Start");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(SceneObject::Find("Loading"), nullptr) << "nothing happens before the next frame";
    RunFrames(1);
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
    ASSERT_NE(SceneObject::Find("Loading"), nullptr);
    journal.clear();

    auto second = SceneManager::LoadSceneAsync("MainUI");
    RunFrames(1);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainUI");
    // The load comes first in the frame: the old scene is gone before the new one is built, and
    // the new objects still get Start and Update in the same frame. keeperChild shows only Update
    // because it started in the frame before.
    EXPECT_EQ(journal, (Journal{"loading.OnDisable", "loading.OnDestroy", "main.Awake", "main.OnEnable",
                                "main.Start", "keeperChild.Update", "main.Update"}));
    EXPECT_EQ(SceneObject::Find("Loading"), nullptr);
    EXPECT_NE(SceneObject::Find("KeeperChild"), nullptr);
    EXPECT_NE(SceneObject::Find("Main"), nullptr);
}

TEST_F(Scenes, UnknownSceneLogsAnErrorAndLoadsNothing) {
    SceneManager::LoadSceneAsync("Start");
    RunFrames(1);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Scene 'Nowhere' cannot be loaded"));
    RunFrames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
    EXPECT_NE(SceneObject::Find("Loading"), nullptr);
}

// The start scene's pattern: ask for the load, then poll once per frame until done.
Sequence LoadAndWait(std::string name, bool* finished) {
    // The name is taken by value because the coroutine outlives the call that created it. An
    // unregistered scene gives a null operation, and the loop below is then skipped.
    auto op = SceneManager::LoadSceneAsync(name);
    while (op != nullptr && !op->isDone()) co_await engine::NextFrame();
    *finished = true;
}

TEST_F(Scenes, SequenceOnASurvivorSeesTheLoadComplete) {
    SceneManager::LoadSceneAsync("Start");
    RunFrames(1);
    auto* keeper = SceneObject::Find("KeeperChild")->GetComponent<Recorder>();
    bool finished = false;
    keeper->StartSequence(LoadAndWait("MainUI", &finished));
    // The load was asked for inside StartSequence, so this one frame performs it and then resumes
    // the sequence, which finds the operation done.
    RunFrames(1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainUI");
}

}  // namespace
}  // namespace echogrid::testing
