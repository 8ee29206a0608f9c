#pragma once
// Loading a content folder into the store: DIR/grids/*.json (one grid each),
// DIR/voice_commands.json and DIR/localized_texts.json (the records as players
// receive them). Nothing is written unless every file passes its checks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/ContentStore.h"

namespace echogrid::backoffice {

struct GridImport {
    std::string file;  // relative to the content folder, for messages
    int32_t id = 0;
    std::string content;        // canonical JSON without "version"
    int32_t versionFloor = 0;   // the file's "version", when it gives one
};

struct ContentBatch {
    std::vector<GridImport> grids;
    std::optional<std::vector<VoiceCommandRecord>> voiceCommands;  // absent file: list untouched
    std::optional<std::vector<LocalizedTextRecord>> localizedTexts;
};

enum class ChangeKind : int32_t { Added = 0, Updated = 1, Unchanged = 2 };

struct GridChange {
    std::string file;
    int32_t id = 0;
    ChangeKind kind = ChangeKind::Unchanged;
    int32_t oldVersion = 0;
    int32_t newVersion = 0;
};

struct ListChange {
    ChangeKind kind = ChangeKind::Unchanged;
    int32_t oldVersion = 0;
    int32_t newVersion = 0;
    size_t count = 0;
};

struct ImportReport {
    bool ok = false;
    bool skipped = false;  // seeding only: the store already held content
    std::vector<std::string> problems;
    std::vector<GridChange> grids;
    std::optional<ListChange> voiceCommands;
    std::optional<ListChange> localizedTexts;
};

// Reads and checks every file of the folder; each problem is one line naming its file.
ContentBatch ReadContentDir(const std::filesystem::path& dir, std::vector<std::string>& problems);

// Writes the batch in one transaction: a grid whose content changed gets the next
// version (at least the file's own), a list that changed gets the next list version;
// identical content changes nothing. With onlyIfEmpty the batch is written only into
// a store that has never held content.
ImportReport ApplyContent(IContentStore& store, const ContentBatch& batch, bool onlyIfEmpty = false);

// ReadContentDir, then ApplyContent when no problem was found.
ImportReport ImportContentDir(IContentStore& store, const std::filesystem::path& dir, bool onlyIfEmpty = false);

// One line per problem or change, for the command line.
std::vector<std::string> DescribeReport(const ImportReport& report);

// The grid sent to players: the stored content with its current version.
std::string ServedGridJson(const std::string& content, int32_t version);

}  // namespace echogrid::backoffice
