#pragma once
// What a dump or layout line of the game shows that it does not hold open: each layout has
// its own copy of every menu and popup, and one shown again must show only what is open now.
#include <algorithm>
#include <string>

#include "nlohmann/json.hpp"

namespace echogrid::testing {

// Empty when `state` ("shownMenus", "menu", "openPopups", "popupIndex") is consistent,
// else what is shown out of turn.
inline std::string ShownOutOfTurn(const nlohmann::json& state) {
    const auto& shown = state["shownMenus"];
    if (!(shown.empty() || (shown.size() == 1 && shown[0] == state["menu"]))) return "a menu beside the current one";
    const auto& popups = state["openPopups"];
    const auto open = [&](const char* name) { return std::find(popups.begin(), popups.end(), name) != popups.end(); };
    const bool options = open("Option");
    if (state["popupIndex"] == 4 && !options) return "the options open but not shown";
    if (options && state["popupIndex"] == 0) return "the options shown but not open";
    // The parameter steps show in the first run, on the main menu, or from the options.
    const bool steps = open("NavigationParam") || open("VocalParam") || open("GraphParam");
    if (steps && !options && !(open("TopParam") && state["menu"] == "MainMenu"))
        return "the parameter steps outside the first run and the options";
    return {};
}

}  // namespace echogrid::testing
