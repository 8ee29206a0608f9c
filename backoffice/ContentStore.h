#pragma once
// What the back office keeps, and the store interface behind which it keeps it.
// SQLite is the embedded default; a server database can take its place behind the
// same interface so that several stateless instances share one store.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace echogrid::backoffice {

struct GridVersion {
    int32_t id = 0;
    int32_t version = 0;
    bool operator==(const GridVersion&) const = default;
};

struct StoredGrid {
    int32_t id = 0;
    int32_t version = 0;
    std::string content;  // canonical grid JSON without "version": what a change is judged on
    std::string served;   // the grid JSON sent to players, "version" included
};

// One voice command as sent to players: the phrasings stay "|"-joined.
struct VoiceCommandRecord {
    int32_t id = 0;
    int32_t command = 0;
    int32_t parameter = 0;
    std::string frLanguage;
    std::string enLanguage;
    bool operator==(const VoiceCommandRecord&) const = default;
};

struct LocalizedTextRecord {
    std::string textKey;
    std::string frLanguage;
    std::string enLanguage;
    bool operator==(const LocalizedTextRecord&) const = default;
};

enum class ContentList : int32_t { VoiceCommands = 0, LocalizedTexts = 1 };

// Any failure of the underlying database.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IContentReader {
public:
    virtual ~IContentReader() = default;
    // Every published grid when ids is null; otherwise the known ones among ids, in ids order.
    virtual std::vector<GridVersion> GridVersions(const std::vector<int32_t>* ids) = 0;
    virtual std::vector<std::string> GridDocuments(const std::vector<int32_t>* ids) = 0;
    virtual std::optional<StoredGrid> FindGrid(int32_t id) = 0;
    // 0 until the list is first imported.
    virtual int32_t ListVersion(ContentList list) = 0;
    virtual std::vector<VoiceCommandRecord> VoiceCommands() = 0;
    virtual std::vector<LocalizedTextRecord> LocalizedTexts() = 0;
    // No grid and neither list ever imported.
    virtual bool IsEmpty() = 0;
};

class IContentWriter : public IContentReader {
public:
    virtual void PutGrid(const StoredGrid& grid) = 0;
    virtual void ReplaceVoiceCommands(const std::vector<VoiceCommandRecord>& records, int32_t version) = 0;
    virtual void ReplaceLocalizedTexts(const std::vector<LocalizedTextRecord>& records, int32_t version) = 0;
};

// Reads may run from many threads at once. Write runs `change` in one transaction
// that excludes other writers; it commits when `change` returns and rolls back when
// it throws (the exception is passed on).
class IContentStore : public IContentReader {
public:
    virtual void Write(const std::function<void(IContentWriter&)>& change) = 0;
};

}  // namespace echogrid::backoffice
