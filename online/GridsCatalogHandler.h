#pragma once
// The in-memory catalogue of every grid the player can play: filled from the user
// save's grid cache at start, then brought up to date against the back office (the
// grid stream of the content synchronisation).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Singleton.h"
#include "model/GridData.h"

namespace echogrid {

class OnlineContentManager;
class UserSave;

using GridList = std::vector<std::shared_ptr<GridData>>;

class GridsCatalogHandler : public engine::Singleton<GridsCatalogHandler> {
public:
    // Null: the user save of the settings asset.
    explicit GridsCatalogHandler(UserSave* save = nullptr) : save_(save) {}

    const GridList& GridsDatas() const { return _gridsDatas; }
    const std::vector<int32_t>& GridsIdsFullVersionsToRetrieve() const { return _gridsIdsFullVersionsToRetrieve; }

    // A fresh catalogue of copies of the cached grids, in cache order.
    void LoadCatalog();
    // Asks the back office for its grid list and downloads what is missing or outdated.
    void CheckGridsVersions();
    void OnCheckGridsVersionsComplete(const nlohmann::json& node);
    void OnCheckGridsVersionsFailed(int32_t returnedCode);
    // True for an empty catalogue, an unknown id, or a version that differs either way.
    bool IsGridMissingOrOutDated(int32_t gridId, int32_t gridVersion) const;
    void RetrieveFullGridsFromDB(const std::vector<int32_t>& gridsId);
    void OnRetrieveFullGridsFromDBComplete(const nlohmann::json& node);
    void OnRetrieveFullGridsFromDBFailed(int32_t returnedCode);

    // Same id present: updated in place (id kept); else appended.
    void AddGridData(const std::shared_ptr<GridData>& gridData);
    std::shared_ptr<GridData> GetGridDataFromId(int32_t gridId) const;
    // Numbers grids 1, 2, 3... within each language (French or not) and width.
    void GiveLocalId();
    // Position counted from 1; 0 when the grid object is not in the catalogue.
    int32_t GetGridLocalNumber(const GridData* theGrid) const;
    // Every grid into the save's cache, then one save. Nothing when the catalogue is empty.
    void SaveCatalog();
    void DebugDisplayGrids() const;

    static GridList GetGridsFromLanguage(const GridList& grids, ELang gridsLanguage);
    static GridList GetGridsFromDimensions(const GridList& grids, int32_t dimensions);
    static GridList GetGridsFromDifficulty(const GridList& grids, int32_t difficulty);

    // The synchronisation told when the grid stream completes or fails; may be null.
    void SetContentManager(OnlineContentManager* manager) { contentManager_ = manager; }

private:
    UserSave& Save() const;
    void RequestOwnedGrids(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                           void (GridsCatalogHandler::*onComplete)(const nlohmann::json&),
                           void (GridsCatalogHandler::*onFail)(int32_t));
    void StreamFailed(const char* logPrefix, int32_t returnedCode);
    void StreamComplete();

    GridList _gridsDatas;
    std::vector<int32_t> _gridsIdsFullVersionsToRetrieve;
    UserSave* save_ = nullptr;
    OnlineContentManager* contentManager_ = nullptr;
};

}  // namespace echogrid
