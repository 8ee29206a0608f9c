#pragma once
// The embedded store: one SQLite file, WAL journal so that readers never wait for
// an import, one pooled connection per concurrent caller.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backoffice/ContentStore.h"

namespace echogrid::backoffice {

class SqliteConnection;

class SqliteContentStore final : public IContentStore {
public:
    // Opens or creates the file and its tables. Throws StoreError when the file is
    // not a database or holds a newer schema.
    explicit SqliteContentStore(std::string path);
    ~SqliteContentStore() override;
    SqliteContentStore(const SqliteContentStore&) = delete;
    SqliteContentStore& operator=(const SqliteContentStore&) = delete;

    std::vector<GridVersion> GridVersions(const std::vector<int32_t>* ids) override;
    std::vector<std::string> GridDocuments(const std::vector<int32_t>* ids) override;
    std::optional<StoredGrid> FindGrid(int32_t id) override;
    int32_t ListVersion(ContentList list) override;
    std::vector<VoiceCommandRecord> VoiceCommands() override;
    std::vector<LocalizedTextRecord> LocalizedTexts() override;
    bool IsEmpty() override;
    void Write(const std::function<void(IContentWriter&)>& change) override;

private:
    class Lease;
    std::unique_ptr<SqliteConnection> Open() const;

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace echogrid::backoffice
