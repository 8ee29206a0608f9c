/*
 * Runs a list of tutorial steps, one on display at a time. Next undoes the step on display, moves
 * the named screen elements under this object, builds the extras, has the stage speak the texts
 * and, for a timed step, starts a sequence that calls Next again. Past the last step, End puts
 * everything back and returns touch input. The records in sceneObjects and instantiatedCopies are
 * all that RestoreStep knows, so each change to the screens has to be recorded there. The stage is
 * optional: without it, elements are found and moved directly and nothing is spoken.
 */
#include "tutorial/TutoHandler.h"

#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"

namespace echogrid {

using engine::SceneObject;

namespace {

// Depth first, a parent before its children, first match wins. The skip object and objects being
// destroyed are passed over with their whole subtree; a null skip excludes nothing. Inactive
// objects are found too.
SceneObject* FindIn(SceneObject* object, std::string_view name, const SceneObject* skip) {
    if (object == skip || object->isDestroying()) return nullptr;
    if (object->name() == name) return object;
    for (std::size_t i = 0; i < object->childCount(); ++i)
        if (SceneObject* found = FindIn(object->GetChild(i), name, skip)) return found;
    return nullptr;
}

// Counts the object itself as a match. ShowStep needs this because moving an ancestor of the
// tutorial under the tutorial would make a loop in the tree.
bool IsSelfOrAncestor(const SceneObject* candidate, const SceneObject* of) {
    for (const SceneObject* p = of; p != nullptr; p = p->parent())
        if (p == candidate) return true;
    return false;
}

}  // namespace

SceneObject* FindSceneObject(std::string_view name, const SceneObject* skip) {
    for (SceneObject* root : SceneObject::Roots())
        if (SceneObject* found = FindIn(root, name, skip)) return found;
    return nullptr;
}

std::vector<SceneObject*> TutoHandler::InstantiatedCopies() const {
    std::vector<SceneObject*> live;
    for (const auto& copy : instantiatedCopies)
        if (SceneObject* object = copy.Get(); object && !object->isDestroying()) live.push_back(object);
    return live;
}

void TutoHandler::Start() {
    // Steps wired in the scene win; the asset is read only when there are none.
    if (list.empty() && !stepsAsset.empty()) list = LoadTutoSteps(stepsAsset);
    if (Tweakables::Instance().save.firstTime) LaunchTuto();
}

void TutoHandler::LaunchTuto() {
    // Launched again while running: the step on display goes back first.
    StopSequence(autoNext_);
    // Must come before the new step is shown, or elements still under the tutorial would be
    // recorded with the tutorial as their home.
    RestoreStep();
    index = 0;
    inTuto = true;
    spokeAny_ = false;
    if (background) background->SetActive(true);
    SetTouchInput(false);
    Next();
}

void TutoHandler::Next() {
    if (!inTuto) {
        engine::Log::Warning("TutoHandler: Next while no tutorial runs; ignored");
        return;
    }
    StopSequence(autoNext_);
    RestoreStep();
    // index is the next step to show. With two steps, the calls show 0, then 1, and the third
    // finds index 2 and ends. An empty list ends at once.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        End();
        return;
    }
    // A copy, so the step stays valid through the stage calls even if the public list changes
    // meanwhile.
    const STuto step = list[static_cast<std::size_t>(index)];
    ShowStep(step);
    const bool first = index == 0;
    // Advanced after ShowStep, whose warnings name the current index, and before any wait starts.
    // From here the step on display is index - 1.
    ++index;
    SpeakAndWait(step, first);
}

void TutoHandler::RepeatStep() {
    // An index equal to the list size is valid: with three steps, the last one on display has
    // index 3 and is read from slot 2.
    if (!inTuto || index <= 0 || static_cast<std::size_t>(index) > list.size()) return;
    StopSequence(autoNext_);
    SpeakAndWait(list[static_cast<std::size_t>(index - 1)], false);
}

void TutoHandler::SpeakAndWait(const STuto& step, bool first) {
    const ELang language = Localization::CurrentLanguage();
    std::vector<std::string> texts;
    for (const TutoTemplateData& extra : step.templates)
        if (const std::string& text = extra.text.In(language); !text.empty()) texts.push_back(text);
    const bool spoken = stage && stage->SpeakStep(texts, first, step.seconds <= 0.0);
    spokeAny_ = spokeAny_ || spoken;
    // A step without seconds starts no sequence and stays until Next or End is called from
    // outside.
    if (step.seconds <= 0.0) return;
    autoNext_ = StartSequence(spoken ? corNextAfterSpeech(step.seconds) : corNextAfter(step.seconds));
}

void TutoHandler::End() {
    StopSequence(autoNext_);
    // Ended in the middle of a step: the screens get their elements back.
    RestoreStep();
    // Remembered because End may be called when nothing runs; the stage is then not told of an
    // ending.
    const bool wasRunning = inTuto;
    inTuto = false;
    if (background) background->SetActive(false);
    SetTouchInput(true);
    if (wasRunning && stage) stage->Ended(spokeAny_);
    spokeAny_ = false;
}

void TutoHandler::ShowStep(const STuto& step) {
    for (const std::string& name : step.sceneObject) {
        // The fallback search skips the tutorial's own subtree, so it cannot pick an extra or an
        // element already brought forward.
        SceneObject* element = stage ? stage->FindElement(name) : FindSceneObject(name, &sceneObject());
        if (!element || element->isDestroying()) {
            engine::Log::Warning("TutoHandler: step " + std::to_string(index) + ": no screen element named \"" + name +
                                 "\"; skipped");
            continue;
        }
        if (IsSelfOrAncestor(element, &sceneObject())) {
            engine::Log::Warning("TutoHandler: step " + std::to_string(index) + ": \"" + name +
                                 "\" holds the tutorial itself; skipped");
            continue;
        }
        BringForward(*element);
    }
    const ELang language = Localization::CurrentLanguage();
    for (const TutoTemplateData& extra : step.templates) {
        SceneObject* copy = SceneObject::Instantiate(
            extra.name,
            [&](SceneObject& object) {
                if (stage) stage->BuildExtra(object, extra, extra.text.In(language));
            },
            &sceneObject());
        if (copy) instantiatedCopies.emplace_back(copy);
    }
}

void TutoHandler::BringForward(SceneObject& element) {
    SGamObjectParent record;
    record.element = &element;
    // Parent, active state and sibling index are read before the move, which changes them.
    record.parent = element.parent();
    record.hadParent = element.parent() != nullptr;
    record.activate = element.activeSelf();
    record.siblingIndex = stage ? stage->SiblingIndex(element) : -1;
    if (!MoveElement(element, &sceneObject(), -1)) {
        engine::Log::Warning("TutoHandler: \"" + element.name() + "\" could not be brought forward; skipped");
        return;
    }
    // Recorded only after a successful move, so RestoreStep never touches an element that stayed
    // in place.
    sceneObjects.push_back(record);
    element.SetActive(true);
}

void TutoHandler::RestoreStep() {
    // Backwards, because each index was taken after the earlier removals. From X, A, B, Y, taking
    // A then B records 1 and 1; putting back B, then A, at 1 gives X, A, B, Y again, while the
    // other order would swap them.
    for (auto it = sceneObjects.rbegin(); it != sceneObjects.rend(); ++it) {
        SceneObject* element = it->element.Get();
        if (!element || element->isDestroying()) continue;
        SceneObject* parent = it->parent.Get();
        // hadParent tells a former root, whose parent reference is rightly empty, from an element
        // whose parent has died.
        if (it->hadParent && (!parent || parent->isDestroying())) {
            // Where it was is gone: it goes the way it would have gone there.
            engine::Log::Warning("TutoHandler: the former parent of \"" + element->name() + "\" is gone; destroyed");
            engine::Destroy(element);
            continue;
        }
        if (!MoveElement(*element, parent, it->siblingIndex))
            engine::Log::Warning("TutoHandler: \"" + element->name() + "\" could not go back to its place");
        element->SetActive(it->activate);
    }
    // Emptied so that a repeated call does nothing: on the last step Next restores, and End then
    // restores again.
    sceneObjects.clear();
    for (auto it = instantiatedCopies.rbegin(); it != instantiatedCopies.rend(); ++it) engine::Destroy(it->Get());
    instantiatedCopies.clear();
}

bool TutoHandler::MoveElement(SceneObject& element, SceneObject* parent, int32_t siblingIndex) {
    // Only the stage honours siblingIndex; the plain SetParent path ignores it.
    if (stage) return stage->Move(element, parent, siblingIndex);
    return element.SetParent(parent);
}

void TutoHandler::SetTouchInput(bool enabled) {
    // A screen manager without an input receiver is simply skipped.
    if (stage) stage->SetTouchInput(enabled);
}

engine::Sequence TutoHandler::corNextAfter(double seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Cleared first: Next stops the pending wait, and this one must not stop itself.
    autoNext_ = {};
    Next();
}

engine::Sequence TutoHandler::corNextAfterSpeech(double seconds) {
    // A listener's reading time is the speech: the step is neither cut by its clock nor
    // followed by a silent wait.
    double waited = 0.0;
    // For a step of 5 seconds the wait gives up after 65, even if the stage still reports speech.
    // Speech that has already ended skips the loop and goes straight to the pause.
    while (stage && stage->Speaking() && waited < seconds + kSpeechGraceSeconds) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    co_await engine::WaitForSeconds(kPauseAfterSpeech);
    // Cleared before Next for the same reason as in corNextAfter.
    autoNext_ = {};
    Next();
}

}  // namespace echogrid
