#pragma once
// The player's current choices in the grid menus (state of grid, size) and the lists
// the menu screens show, rebuilt from the catalogue, the save and the language.
#include <cstdint>

#include "engine/SceneObject.h"
#include "localization/LocalizeReceiver.h"
#include "model/GridEnums.h"
#include "online/GridsCatalogHandler.h"

namespace echogrid {

class UserSave;

class GridMenuHandler : public engine::Component, public ILocalizeReceiver {
public:
    // Null: the registered catalogue and the user save of the settings asset.
    explicit GridMenuHandler(GridsCatalogHandler* catalog = nullptr, UserSave* save = nullptr)
        : catalog_(catalog), save_(save) {}

    E_GridSavedState gridChoiceState = E_GridSavedState::None;
    int32_t gridChoiceSize = 0;

    E_GridSavedState GridChoiceState() const { return gridChoiceState; }
    // Rebuilds the state list and empties the size list.
    void SetGridChoiceState(E_GridSavedState value);
    int32_t GridChoiceSize() const { return gridChoiceSize; }
    // Rebuilds the size list.
    void SetGridChoiceSize(int32_t value);

    // Each rebuilds its list (and the ones it depends on), then returns it.
    const GridList& GetListLang();
    const GridList& GetListState();
    const GridList& GetListSize();

    // The language changed: a new language list; the state and size lists wait for the menus.
    void OnLocalize() override;

    // The lists as they stand, without rebuilding.
    const GridList& listLang() const { return listLang_; }
    const GridList& listState() const { return listState_; }
    const GridList& listSize() const { return listSize_; }

private:
    const GridsCatalogHandler* Catalog() const;
    UserSave& Save() const;
    void BuildListLang();
    void BuildListState();
    void BuildListSize();

    GridList listLang_;
    GridList listState_;
    GridList listSize_;
    GridsCatalogHandler* catalog_ = nullptr;
    UserSave* save_ = nullptr;
};

}  // namespace echogrid
