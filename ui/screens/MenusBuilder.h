#pragma once
// Builds the menus of one layout (main menu, size choice, grid choice, resume game) and
// its option and parameter popups, for the layout's orientation and navigation mode.
#include "model/Enums.h"

namespace echogrid::engine {
class SceneObject;
}

namespace echogrid {

class Popups;
class UIMenu;

namespace screens {

UIMenu* BuildMainMenu(engine::SceneObject* menus, EOrientation orientation);
UIMenu* BuildSizeChoice(engine::SceneObject* menus, EOrientation orientation);
UIMenu* BuildGridChoice(engine::SceneObject* menus, EOrientation orientation);
UIMenu* BuildResumeGame(engine::SceneObject* menus, EOrientation orientation);
// The options popup, the three parameter popups and the first-run bar, into `popups`.
void BuildOptionPopups(engine::SceneObject* popupsObject, Popups* popups, EOrientation orientation);

}  // namespace screens
}  // namespace echogrid
