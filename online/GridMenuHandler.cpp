/*
 * Keeps three lists for the grid menus, each narrowed from the one before: grids of the current
 * language, then those in the chosen state, then those of the chosen width. A build first rebuilds
 * the lists it depends on, so asking for the size list runs the whole chain. The lists share their
 * grid objects with the catalogue and copy only pointers.
 */
#include "online/GridMenuHandler.h"

#include "localization/Localization.h"
#include "save/Tweakables.h"

namespace echogrid {

const GridsCatalogHandler* GridMenuHandler::Catalog() const {
    return catalog_ != nullptr ? catalog_ : GridsCatalogHandler::Instance();
}

UserSave& GridMenuHandler::Save() const { return save_ != nullptr ? *save_ : Tweakables::Instance().save; }

void GridMenuHandler::SetGridChoiceState(E_GridSavedState value) {
    gridChoiceState = value;
    BuildListState();
    listSize_.clear();
}

void GridMenuHandler::SetGridChoiceSize(int32_t value) {
    gridChoiceSize = value;
    BuildListSize();
}

void GridMenuHandler::BuildListLang() {
    const GridsCatalogHandler* catalog = Catalog();
    listLang_ = catalog != nullptr
                    ? GridsCatalogHandler::GetGridsFromLanguage(catalog->GridsDatas(), Localization::CurrentLanguage())
                    : GridList{};
}

void GridMenuHandler::BuildListState() {
    BuildListLang();
    const bool played = gridChoiceState == E_GridSavedState::OnGoing || gridChoiceState == E_GridSavedState::Finished;
    const UserSave& save = Save();
    listState_.clear();
    for (const auto& grid : listLang_) {
        const auto savedData = save.GetGridSavedData(grid->_id);
        // For OnGoing or Finished a grid needs a save entry in exactly that state. Any other
        // choice keeps only grids with no entry at all, so a finished grid is absent when the
        // choice is None.
        if (played ? savedData != nullptr && savedData->_state == gridChoiceState : savedData == nullptr)
            listState_.push_back(grid);
    }
}

void GridMenuHandler::BuildListSize() {
    BuildListState();
    listSize_.clear();
    for (const auto& grid : listState_) {
        if (grid->_width == gridChoiceSize) listSize_.push_back(grid);
    }
}

const GridList& GridMenuHandler::GetListLang() {
    BuildListLang();
    return listLang_;
}

const GridList& GridMenuHandler::GetListState() {
    BuildListState();
    return listState_;
}

const GridList& GridMenuHandler::GetListSize() {
    BuildListSize();
    return listSize_;
}

void GridMenuHandler::OnLocalize() {
    BuildListLang();
    listState_.clear();
    listSize_.clear();
}

}  // namespace echogrid
