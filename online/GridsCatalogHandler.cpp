/*
 * Builds the list of playable grids from the save's cache, then brings it up to date in two
 * requests: a light list of ids and versions, then the full data of the grids that differ. Each
 * answer comes back to a handler here, which either starts the next step or ends the stream
 * through StreamComplete or StreamFailed, the two places that report to the content manager.
 * LoadCatalog has to run before CheckGridsVersions, since against an empty catalogue each listed
 * grid counts as missing. Downloaded grids go into both the catalogue and the save, so the next
 * launch can start from them.
 */
#include "online/GridsCatalogHandler.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/Log.h"
#include "model/GridValidator.h"
#include "online/DatabaseHandler.h"
#include "online/OnlineContentManager.h"
#include "online/OnlineContentReaders.h"
#include "save/Tweakables.h"

namespace echogrid {

using engine::Log;

UserSave& GridsCatalogHandler::Save() const { return save_ != nullptr ? *save_ : Tweakables::Instance().save; }

// The new list is built aside and moved in at the end, so it replaces the previous catalogue
// whole. Grids already handed out stay alive through their shared pointers but no longer belong to
// the catalogue.
void GridsCatalogHandler::LoadCatalog() {
    GridList fresh;
    fresh.reserve(Save().gridsRawDatas.size());
    for (const auto& cached : Save().gridsRawDatas) {
        if (!cached) continue;
        // The cache is read from a file that may be damaged or edited: only a grid that can
        // be played joins the catalogue, and the version check then downloads it again.
        if (const std::vector<std::string> problems = ValidateGrid(*cached); !problems.empty()) {
            Log::Warning("Cached grid " + std::to_string(cached->_id) + " left out: " + JoinProblems(problems));
            continue;
        }
        // A separate object, so that a later in-place update of the catalogue does not write into
        // the cached grid. Passing true takes over the id as well, which a blank grid needs to be
        // found by GetGridDataFromId.
        auto copy = std::make_shared<GridData>();
        copy->UpdateFromAnotherGridData(*cached, true);
        fresh.push_back(std::move(copy));
    }
    _gridsDatas = std::move(fresh);
}

// The handlers are member pointers so that both requests share this path. Without a client, onFail
// runs before this method returns; otherwise the answer comes frames later, through the sequence
// started on this component.
void GridsCatalogHandler::RequestOwnedGrids(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                                            void (GridsCatalogHandler::*onComplete)(const nlohmann::json&),
                                            void (GridsCatalogHandler::*onFail)(int32_t)) {
    DatabaseHandler* database = DatabaseHandler::Instance();
    if (database == nullptr) {
        Log::Error("GridsCatalogHandler: no back-office client to ask for the grids");
        (this->*onFail)(DatabaseHandler::kTransportFailure);
        return;
    }
    StartSequence(database->GetOwnedGridsCR(
        areFullVersion, std::move(gridsId), [this, onComplete](const nlohmann::json& node) { (this->*onComplete)(node); },
        [this, onFail](int32_t code) { (this->*onFail)(code); }));
}

void GridsCatalogHandler::CheckGridsVersions() {
    RequestOwnedGrids(false, std::nullopt, &GridsCatalogHandler::OnCheckGridsVersionsComplete,
                      &GridsCatalogHandler::OnCheckGridsVersionsFailed);
}

// Compares the server's list with the catalogue. With grids 4 (version 2) and 7 (version 1) held,
// an answer listing 4 at version 3, 7 at version 1 and 9 at version 1 downloads 4 and 9. A held
// grid that the answer does not list is left alone.
void GridsCatalogHandler::OnCheckGridsVersionsComplete(const nlohmann::json& node) {
    const nlohmann::json* content = AnswerContent(node);
    const auto versions = content != nullptr ? ReadGridVersions(*content) : std::nullopt;
    // Success code 1 only vouches for the root, so missing or misshapen content still becomes a
    // failure here, with code 0. An empty array is valid and completes the stream without a
    // download.
    if (!versions) {
        Log::Warning("Grid list answer: \"content\" is not an array");
        OnCheckGridsVersionsFailed(DatabaseHandler::kUnreadableAnswer);
        return;
    }
    std::vector<int32_t> toRetrieve;
    for (const GridVersionEntry& entry : *versions) {
        if (IsGridMissingOrOutDated(entry.id, entry.version)) toRetrieve.push_back(entry.id);
    }
    // Cleared first, so that a check finding nothing to download does not leave the ids of an
    // earlier one.
    _gridsIdsFullVersionsToRetrieve.clear();
    if (!toRetrieve.empty()) {
        _gridsIdsFullVersionsToRetrieve = toRetrieve;
        RetrieveFullGridsFromDB(toRetrieve);
        return;
    }
    StreamComplete();
}

void GridsCatalogHandler::OnCheckGridsVersionsFailed(int32_t returnedCode) {
    StreamFailed(">> OnCheckGridsVersionsFailed: ", returnedCode);
}

bool GridsCatalogHandler::IsGridMissingOrOutDated(int32_t gridId, int32_t gridVersion) const {
    const auto grid = GetGridDataFromId(gridId);
    return grid == nullptr || grid->_versionNb != gridVersion;
}

void GridsCatalogHandler::RetrieveFullGridsFromDB(const std::vector<int32_t>& gridsId) {
    if (gridsId.empty()) {
        // The back office reads an empty list as a malformed form; nothing to ask anyway.
        Log::Error("GridsCatalogHandler: no grid id to download");
        OnRetrieveFullGridsFromDBFailed(DatabaseHandler::kUnreadableAnswer);
        return;
    }
    RequestOwnedGrids(true, gridsId, &GridsCatalogHandler::OnRetrieveFullGridsFromDBComplete,
                      &GridsCatalogHandler::OnRetrieveFullGridsFromDBFailed);
}

void GridsCatalogHandler::OnRetrieveFullGridsFromDBComplete(const nlohmann::json& node) {
    const nlohmann::json* content = AnswerContent(node);
    const auto grids = content != nullptr ? ReadDownloadedGrids(*content) : std::nullopt;
    if (!grids) {
        Log::Warning("Grid download answer: \"content\" is not an array");
        OnRetrieveFullGridsFromDBFailed(DatabaseHandler::kUnreadableAnswer);
        return;
    }
    for (const auto& grid : *grids) {
        AddGridData(grid);
        Save().AddGridData(grid, false);
    }
    // Numbering waits until the whole batch is merged, because a grid's number depends on those
    // before it. Completion comes last: it can open the first screen, which must find the
    // catalogue finished.
    GiveLocalId();
    Save().Save();
    StreamComplete();
}

void GridsCatalogHandler::OnRetrieveFullGridsFromDBFailed(int32_t returnedCode) {
    StreamFailed(">> OnRetrieveFullGridsFromDBFailed: ", returnedCode);
}

// The manager hears of the failure first, and the stream then still completes if the save holds
// cached grids, so the game can go on without the back office. With an empty cache the flag stays
// unset and the loading screen remains.
void GridsCatalogHandler::StreamFailed(const char* logPrefix, int32_t returnedCode) {
    Log::Warning(logPrefix + std::to_string(returnedCode));
    if (contentManager_ != nullptr) contentManager_->OnLoadingFailed(returnedCode);
    if (!Save().gridsRawDatas.empty()) StreamComplete();
}

void GridsCatalogHandler::StreamComplete() {
    if (contentManager_ != nullptr) contentManager_->SetGridsLoadingComplete(true);
}

// Updating the present object instead of replacing it lets lists that already share it see the new
// content. An unknown grid is appended as the caller's own object, not a copy.
void GridsCatalogHandler::AddGridData(const std::shared_ptr<GridData>& gridData) {
    if (!gridData) return;
    if (auto present = GetGridDataFromId(gridData->_id)) {
        if (present != gridData) present->UpdateFromAnotherGridData(*gridData, false);
        return;
    }
    _gridsDatas.push_back(gridData);
}

std::shared_ptr<GridData> GridsCatalogHandler::GetGridDataFromId(int32_t gridId) const {
    const auto found = std::find_if(_gridsDatas.begin(), _gridsDatas.end(),
                                    [gridId](const auto& grid) { return grid && grid->_id == gridId; });
    return found == _gridsDatas.end() ? nullptr : *found;
}

// Recounts from 1 on each call, in catalogue order. French grids of widths 5, 5 and 7 get 1, 2 and
// 1, and an English grid of width 5 starts its own count at 1. Languages other than French share
// one count per width.
void GridsCatalogHandler::GiveLocalId() {
    std::map<int32_t, GridList> french;
    std::map<int32_t, GridList> others;
    for (const auto& grid : _gridsDatas) {
        if (!grid) continue;
        GridList& sameWidth = (grid->_languageType == ELang::French ? french : others)[grid->_width];
        sameWidth.push_back(grid);
        grid->_localId = static_cast<int32_t>(sameWidth.size());
    }
}

// Matches the object's address, not its id: a copy of a catalogue grid gives 0, as does null.
int32_t GridsCatalogHandler::GetGridLocalNumber(const GridData* theGrid) const {
    for (std::size_t i = 0; i < _gridsDatas.size(); ++i) {
        if (_gridsDatas[i].get() == theGrid && theGrid != nullptr) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

void GridsCatalogHandler::SaveCatalog() {
    if (_gridsDatas.empty()) return;
    for (const auto& grid : _gridsDatas) Save().AddGridData(grid, false);
    Save().Save();
}

void GridsCatalogHandler::DebugDisplayGrids() const {
    Log::Info(">>>>>>>>>> DebugDisplayGrids");
    // The index printed counts from 0, so "grid 0" is the one GetGridLocalNumber calls 1.
    for (std::size_t i = 0; i < _gridsDatas.size(); ++i) {
        if (_gridsDatas[i]) Log::Info("grid " + std::to_string(i) + ": " + _gridsDatas[i]->GetInfo());
    }
}

namespace {

// Keeps the input order and shares the grids with the source list. Null entries are dropped before
// the test, so keep can take a reference.
template <class Keep>
GridList Filter(const GridList& grids, Keep keep) {
    GridList kept;
    for (const auto& grid : grids) {
        if (grid && keep(*grid)) kept.push_back(grid);
    }
    return kept;
}

}  // namespace

GridList GridsCatalogHandler::GetGridsFromLanguage(const GridList& grids, ELang gridsLanguage) {
    return Filter(grids, [gridsLanguage](const GridData& g) { return g._languageType == gridsLanguage; });
}

// Only square grids can match: 7 finds 7 by 7, not 7 by 9.
GridList GridsCatalogHandler::GetGridsFromDimensions(const GridList& grids, int32_t dimensions) {
    return Filter(grids, [dimensions](const GridData& g) { return g._width == dimensions && g._height == dimensions; });
}

GridList GridsCatalogHandler::GetGridsFromDifficulty(const GridList& grids, int32_t difficulty) {
    return Filter(grids, [difficulty](const GridData& g) { return g._difficulty == difficulty; });
}

}  // namespace echogrid
