/*
 * Keeps scene builders by name and a queue of requested loads. LoadSceneAsync only queues;
 * ProcessPendingLoad takes one entry, tears down the roots that are not kept, and runs the builder
 * between BeginBuild and EndBuild, so its objects wake together. Caller and queue share the
 * AsyncOperation, which is how done_ reaches the caller.
 */
#include "engine/SceneManager.h"

#include <deque>
#include <map>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/detail/RuntimeState.h"

namespace echogrid::engine {
namespace {

struct SceneState {
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, SceneManager::SceneBuilder, std::less<>> scenes;
    std::deque<std::shared_ptr<AsyncOperation>> pending;
    std::string active;
};

SceneState& State() {
    static SceneState state;
    return state;
}

}  // namespace

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    State().scenes[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    const auto& scenes = State().scenes;
    return scenes.find(name) != scenes.end();
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name is registered.");
        return nullptr;
    }
    // The constructor is private and open to this class as a friend, so make_shared could not call
    // it.
    std::shared_ptr<AsyncOperation> operation(new AsyncOperation(std::string(name)));
    State().pending.push_back(operation);
    return operation;
}

const std::string& SceneManager::ActiveSceneName() { return State().active; }

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr) return;
    // Only roots are kept or replaced, so the whole tree of the object survives.
    detail::Lifecycle::MarkSurvivor(object->root());
}

void SceneManager::ProcessPendingLoad() {
    SceneState& s = State();
    if (s.pending.empty() || detail::Lifecycle::State() == nullptr) return;
    // Removed before the builder runs, so a load it requests joins the back of the queue.
    std::shared_ptr<AsyncOperation> operation = std::move(s.pending.front());
    s.pending.pop_front();
    auto it = s.scenes.find(operation->sceneName_);
    if (it == s.scenes.end()) {
        Log::Error("Scene '" + operation->sceneName_ + "' cannot be loaded: no scene of that name is registered.");
        return;
    }
    SceneBuilder builder = it->second;  // a builder may register scenes
    detail::Lifecycle::TeardownAll(true);
    // Set before the build, so the builder and each Awake already see the new name.
    s.active = operation->sceneName_;
    detail::Lifecycle::BeginBuild();
    if (builder) detail::Lifecycle::Guard(nullptr, "the builder of scene '" + s.active + "'", builder);
    detail::Lifecycle::EndBuild();
    operation->done_ = true;
}

void SceneManager::Reset() {
    SceneState& s = State();
    s.scenes.clear();
    s.pending.clear();
    s.active.clear();
}

}  // namespace echogrid::engine
