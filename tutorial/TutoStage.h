#pragma once
// What the tutorial asks of the screens: finding an element by name in what is on
// display, moving it without changing where it shows, switching the screens' touch
// input, and giving a step's extras their look. Without a stage the tutorial searches
// the whole scene, moves objects plainly and makes bare extras.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "tutorial/TutoSteps.h"

namespace echogrid {

class ITutoStage {
public:
    virtual ~ITutoStage() = default;
    // The element of that name on the screens, or null.
    virtual engine::SceneObject* FindElement(std::string_view name) = 0;
    // The element's place among its siblings (drawing and layout order).
    virtual int32_t SiblingIndex(const engine::SceneObject& element) = 0;
    // Moves `element` under `parent` (null: to the root) at `siblingIndex` (-1: last),
    // keeping where it shows on screen. False when refused.
    virtual bool Move(engine::SceneObject& element, engine::SceneObject* parent, int32_t siblingIndex) = 0;
    // The screen manager's touch input; false when it has no input receiver.
    virtual bool SetTouchInput(bool enabled) = 0;
    // Gives a copied extra its look: `text` is the extra's text in the current language.
    virtual void BuildExtra(engine::SceneObject& copy, const TutoTemplateData& data, const std::string& text) = 0;
    // Reads a step's texts aloud when the player's settings ask for it; false when the
    // step stays silent. `first`: the tutorial's first step; `waits`: the step waits for
    // the player instead of moving on by itself.
    virtual bool SpeakStep(const std::vector<std::string>& /*texts*/, bool /*first*/, bool /*waits*/) { return false; }
    // Whether what SpeakStep queued is still being said.
    virtual bool Speaking() { return false; }
    // The tutorial is over; `spoken`: at least one of its steps was read aloud.
    virtual void Ended(bool /*spoken*/) {}
};

// The first object of that name, depth first from every root, inactive ones included,
// outside `skip`'s tree; null when there is none.
engine::SceneObject* FindSceneObject(std::string_view name, const engine::SceneObject* skip = nullptr);

}  // namespace echogrid
