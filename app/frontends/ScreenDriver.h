#pragma once
// Reading and driving the screens from outside, as a player would: the state as one
// JSON line, the screen as text in reading order, and clicks on buttons and cells
// through the event system.
#include <string>

#include "engine/ui/Geometry.h"
#include "nlohmann/json.hpp"

namespace echogrid::engine {
class SceneObject;
namespace ui {
class Canvas;
}
}  // namespace echogrid::engine

namespace echogrid::frontends {

// Layout, menu, popups, selected word, cells, keyboard, timer, stars, visible labels.
nlohmann::ordered_json DumpState();
// Labels and buttons of the screen in reading order, the grid as letters ("#" black
// squares, "." empty, selected cells in brackets).
std::string ScreenAsText(bool withTimer = true);
// Clicks the visible button whose object name or label text is `name`. Empty on
// success, otherwise the reason.
std::string PressButton(const std::string& name);
// Clicks the game cell at line x, column y.
std::string TapCell(int x, int y);

// The middle of `object` on the screen of `canvas`, where a click on it lands.
engine::ui::Vector2 ScreenCentre(const engine::SceneObject& object, const engine::ui::Canvas& canvas);
// What a click at `point` reaches: the object hit, or its nearest parent, that handles
// the pointer; null when none does.
const engine::SceneObject* PointerTargetAt(engine::ui::Vector2 point);

}  // namespace echogrid::frontends
