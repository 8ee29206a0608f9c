/*
 * Checks the rules for component singletons: the first registration wins, a later one is logged
 * and marks its own object for destruction, and the instance is cleared when its owner is
 * destroyed. Service registers in Awake, so AddComponent is enough to publish it, while
 * LateService waits for an explicit Init.
 */
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::SceneManager;
using engine::SceneObject;

class Service : public engine::Singleton<Service> {
public:
    int ownSteps = 0;
    int updates = 0;

protected:
    void Awake() override {
        // A refused duplicate leaves here before its own setup; its object is already marked for
        // destruction.
        if (!RegisterSingleton()) return;
        ++ownSteps;
    }
    void Update() override { ++updates; }
};

// Registers from an explicit call, like a service initialised by its owner.
class LateService : public engine::Singleton<LateService> {
public:
    bool Init() { return RegisterSingleton(); }

protected:
    // With an empty Awake, Instance() stays null until Init is called.
    void Awake() override {}
};

using Singletons = EngineTest;

TEST_F(Singletons, InstanceIsNullUntilRegisteredAndClearedOnDestroy) {
    EXPECT_EQ(Service::Instance(), nullptr);
    SceneObject* o = SceneObject::Create("service");
    auto* s = o->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), s);
    // Registering has also marked the object to outlive scene loads.
    EXPECT_TRUE(o->dontDestroyOnLoad());
    engine::Destroy(o);
    // Destroy only marks the object; the instance is cleared once this frame has completed the
    // destruction.
    RunFrames(1);
    EXPECT_EQ(Service::Instance(), nullptr);
}

TEST_F(Singletons, DuplicateDestroysItselfLogsAndTheFirstKeepsServing) {
    SceneManager::RegisterScene("Twice", [] {
        SceneObject::Create("first")->AddComponent<Service>();
        SceneObject::Create("second")->AddComponent<Service>();
    });
    SceneManager::LoadSceneAsync("Twice");
    RunFrames(2);
    ASSERT_NE(Service::Instance(), nullptr);
    EXPECT_EQ(Service::Instance()->sceneObject().name(), "first");
    EXPECT_EQ(Service::Instance()->ownSteps, 1) << "the duplicate's own step did not run";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "An instance of this singleton already exists."), 1);
    EXPECT_EQ(SceneObject::Find("second"), nullptr);
    // The load happens before the Updates of its frame, so the first of the two frames counts as
    // well.
    EXPECT_EQ(Service::Instance()->updates, 2) << "updated in both frames";

    // Surviving a second load of the same scene: the newcomer is the duplicate again.
    SceneManager::LoadSceneAsync("Twice");
    RunFrames(1);
    EXPECT_EQ(Service::Instance()->sceneObject().name(), "first");
    // One refusal came from the first load. The second load builds two more services, and both
    // meet the survivor, so 1 + 2 = 3.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "An instance of this singleton already exists."), 3);
}

TEST_F(Singletons, ExplicitRegistrationAndSetInstance) {
    auto* late = SceneObject::Create("late")->AddComponent<LateService>();
    EXPECT_EQ(LateService::Instance(), nullptr) << "its Awake does not register";
    EXPECT_TRUE(late->Init());
    EXPECT_TRUE(late->Init()) << "registering twice is harmless";
    EXPECT_EQ(LateService::Instance(), late);

    auto* other = SceneObject::Create("other")->AddComponent<LateService>();
    EXPECT_FALSE(other->Init());
    // The loser is marked at once, while its object still exists until the end of a frame and can
    // be asked here.
    EXPECT_TRUE(other->sceneObject().isDestroying());
    EXPECT_EQ(LateService::Instance(), late);

    LateService::SetInstance(nullptr);
    EXPECT_EQ(LateService::Instance(), nullptr);
}

}  // namespace
}  // namespace echogrid::testing
