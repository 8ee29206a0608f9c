#pragma once
// The start scene's only object: points the back-office client at its server, loads the
// user save, and the save's after-load step opens the main scene.
#include "engine/Component.h"
#include "engine/Sequence.h"

namespace echogrid {

class Loading : public engine::Component {
public:
    static constexpr const char* kMainSceneName = "MainUI";

    ~Loading() override;

    // Starts the load of "MainUI"; called once per launch by the user save's after-load step.
    static void LoadNextScene();

protected:
    void Awake() override;
    void Start() override;

private:
    static engine::Sequence LoadNextSceneCR();
};

}  // namespace echogrid
