#pragma once
// A component that writes every lifecycle call it receives as "<tag>.<Call>" into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace echogrid::testing {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    std::function<void()> onUpdate;  // optional extra work inside Update
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* call) { journal_->push_back(tag_ + "." + call); }
    Journal* journal_;
    std::string tag_;
};

}  // namespace echogrid::testing
