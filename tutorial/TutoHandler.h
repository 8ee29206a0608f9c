#pragma once
// The first-start tutorial: a step sequencer that brings chosen screen elements in front
// of a dimming background, adds extras made for the step, and puts everything back as it
// was before the next step. Touches do not reach the screens while it runs; voice input
// is not affected. A step with seconds moves on by itself: after its seconds, or, when it
// is read aloud, once its speech has ended.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "tutorial/TutoStage.h"
#include "tutorial/TutoSteps.h"

namespace echogrid {

// What to restore after a step.
struct SGamObjectParent {
    engine::WeakRef<engine::SceneObject> element;
    engine::WeakRef<engine::SceneObject> parent;  // empty when the element was a root
    bool hadParent = false;
    bool activate = false;
    int32_t siblingIndex = -1;
};

class TutoHandler : public engine::Component {
public:
    static constexpr const char* kDefaultStepsAsset = "tutorial/TutorialSteps";
    // Between the end of a step's speech and the next step.
    static constexpr double kPauseAfterSpeech = 1.0;
    // A speech that never reports its end holds a step this long past its seconds at most.
    static constexpr double kSpeechGraceSeconds = 60.0;

    // Scene wiring.
    engine::SceneObject* background = nullptr;
    std::vector<STuto> list;
    ITutoStage* stage = nullptr;
    // Read at start when `list` is empty; "" reads nothing.
    std::string stepsAsset = kDefaultStepsAsset;

    bool InTuto() const { return inTuto; }
    int32_t Index() const { return index; }
    const std::vector<SGamObjectParent>& SceneObjects() const { return sceneObjects; }
    std::vector<engine::SceneObject*> InstantiatedCopies() const;

    void LaunchTuto();
    void Next();
    void End();
    // Reads the step on display aloud again (when the stage's settings speak); a timed
    // step then waits for this speech.
    void RepeatStep();

protected:
    // Runs the tutorial while the save's firstTime flag is set.
    void Start() override;

private:
    void RestoreStep();
    void ShowStep(const STuto& step);
    // Speaks the step and starts its wait when it has seconds.
    void SpeakAndWait(const STuto& step, bool first);
    void BringForward(engine::SceneObject& element);
    bool MoveElement(engine::SceneObject& element, engine::SceneObject* parent, int32_t siblingIndex);
    void SetTouchInput(bool enabled);
    engine::Sequence corNextAfter(double seconds);
    engine::Sequence corNextAfterSpeech(double seconds);

    bool inTuto = false;
    int32_t index = 0;
    // Records of the elements brought forward (plural: sceneObject() is the owner object).
    std::vector<SGamObjectParent> sceneObjects;
    std::vector<engine::WeakRef<engine::SceneObject>> instantiatedCopies;
    engine::SequenceHandle autoNext_;
    bool spokeAny_ = false;
};

}  // namespace echogrid
