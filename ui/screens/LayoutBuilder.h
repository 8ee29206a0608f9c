#pragma once
// Builds the screens in code: the canvas, the loading screen, the message popup, the
// six layouts (one parametrised builder: navigation mode × orientation) with their own
// copy of every menu and popup, and the screen manager wired to them.
#include <cstdint>

#include "model/Enums.h"

namespace echogrid::engine {
class SceneObject;
}

namespace echogrid {

class GridHandler;
class UIGameGridCell;
class UIHandler;
class VoiceCommandsHandler;

namespace screens {

inline constexpr int32_t kSlotObjects = 15;
inline constexpr int32_t kKeyObjects = 18;

struct ScreensWiring {
    GridHandler* gridHandler = nullptr;
    VoiceCommandsHandler* voiceCommandHandler = nullptr;
};

// Everything under one root object "Screens" (canvas, event system, back-key watcher);
// returns the screen manager. Call inside a scene builder or SceneObject::Instantiate.
UIHandler* BuildScreens(const ScreensWiring& wiring);

// One layout under `parent`, inactive, named after the layout table.
engine::SceneObject* BuildLayout(engine::SceneObject* parent, ESpeechMode navigation, EOrientation orientation);

// One grid cell object (the cell template), named "Cell_<x>_<y>".
UIGameGridCell* MakeGridCell(engine::SceneObject* parent, int32_t x, int32_t y);

}  // namespace screens
}  // namespace echogrid
