#pragma once
// Scenes are registered by name with a builder that creates their objects. A load is
// asynchronous: it happens at the start of a later frame, replacing every root object of
// the current scene except those marked DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace echogrid::engine {

class SceneObject;

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    explicit AsyncOperation(std::string name) : sceneName_(std::move(name)) {}
    std::string sceneName_;
    bool done_ = false;
};

class SceneManager {
public:
    // Builds the scene's objects (SceneObject::Create / Instantiate); all are awoken after it returns.
    using SceneBuilder = std::function<void()>;

    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);

    // Returns null and logs an error for an unknown scene. Loads requested in the same
    // frame happen one per frame, in order.
    static std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);
    // Name of the last scene loaded ("" before any).
    static const std::string& ActiveSceneName();

    // Keeps the object's whole tree (from its root) across scene loads.
    static void DontDestroyOnLoad(SceneObject* object);

    // Used by the Runtime: performs the next pending load, if any.
    static void ProcessPendingLoad();
    static void Reset();
};

}  // namespace echogrid::engine
