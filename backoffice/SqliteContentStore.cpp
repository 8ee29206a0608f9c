/*
 * Keeps grids and the two content lists in an SQLite database, reached through a pool of
 * connections. Each store call takes a Lease on one connection and runs a Session over it; the
 * Session binds and steps cached prepared statements through Statement. Reads of one query rely on
 * SQLite's own consistency, and reads of several ids share a ReadSnapshot. Write wraps its
 * callback in one immediate transaction and hands it a Session on that same connection, so the
 * callback sees its own changes. The connections are opened without SQLite's mutexes, so a
 * connection must stay with one thread for as long as it is leased.
 */
#include "backoffice/SqliteContentStore.h"

#include <sqlite3.h>

#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace echogrid::backoffice {
namespace {

// Must equal the user_version that kSchema sets; the constructor compares the number found in the
// database with this one.
constexpr int kSchemaVersion = 1;

// Lists keep the order in which players must receive their records: "position".
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS grids(
  id INTEGER PRIMARY KEY,
  version INTEGER NOT NULL,
  content TEXT NOT NULL,
  served TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS lists(
  name TEXT PRIMARY KEY,
  version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS voice_commands(
  position INTEGER PRIMARY KEY,
  id INTEGER NOT NULL,
  command INTEGER NOT NULL,
  parameter INTEGER NOT NULL,
  fr_language TEXT NOT NULL,
  en_language TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS localized_texts(
  position INTEGER PRIMARY KEY,
  text_key TEXT NOT NULL,
  fr_language TEXT NOT NULL,
  en_language TEXT NOT NULL);
PRAGMA user_version = 1;
)sql";

// The readers take columns by position, so a changed column order here needs the same change in
// the Session method that uses the query.
constexpr const char* kAllGridVersions = "SELECT id, version FROM grids ORDER BY id";
constexpr const char* kOneGridVersion = "SELECT id, version FROM grids WHERE id = ?1";
constexpr const char* kAllGridDocuments = "SELECT served FROM grids ORDER BY id";
constexpr const char* kOneGridDocument = "SELECT served FROM grids WHERE id = ?1";
constexpr const char* kFindGrid = "SELECT id, version, content, served FROM grids WHERE id = ?1";
// Inserts a new id or overwrites the row that has it, so callers need not know whether the grid
// exists.
constexpr const char* kPutGrid =
    "INSERT INTO grids(id, version, content, served) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(id) DO UPDATE SET version = excluded.version, content = excluded.content, "
    "served = excluded.served";
constexpr const char* kListVersion = "SELECT version FROM lists WHERE name = ?1";
constexpr const char* kPutListVersion =
    "INSERT INTO lists(name, version) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET version = excluded.version";
constexpr const char* kVoiceCommands =
    "SELECT id, command, parameter, fr_language, en_language FROM voice_commands ORDER BY position";
constexpr const char* kClearVoiceCommands = "DELETE FROM voice_commands";
constexpr const char* kAddVoiceCommand =
    "INSERT INTO voice_commands(position, id, command, parameter, fr_language, en_language) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kLocalizedTexts =
    "SELECT text_key, fr_language, en_language FROM localized_texts ORDER BY position";
constexpr const char* kClearLocalizedTexts = "DELETE FROM localized_texts";
constexpr const char* kAddLocalizedText =
    "INSERT INTO localized_texts(position, text_key, fr_language, en_language) VALUES(?1, ?2, ?3, ?4)";
// Looks at lists rather than at the record tables: a list imported with no records still has its
// version row, and the store then counts as holding content.
constexpr const char* kIsEmpty =
    "SELECT NOT EXISTS(SELECT 1 FROM grids) AND NOT EXISTS(SELECT 1 FROM lists)";
constexpr const char* kUserVersion = "PRAGMA user_version";

// These names are stored as keys in the lists table. With a changed name, the version saved under
// the old one would no longer be found and ListVersion would return 0.
const char* ListName(ContentList list) {
    return list == ContentList::VoiceCommands ? "voice_commands" : "localized_texts";
}

}  // namespace

class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // The message is copied before the handle is closed, since it belongs to the handle.
            // The close is done here because a destructor does not run when its constructor
            // throws.
            const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw StoreError("cannot open database " + path + ": " + message);
        }
        // A statement that meets another connection's lock retries for up to 5000 ms before it
        // fails with a StoreError.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~SqliteConnection() {
        // Statements are finalized before the close; sqlite3_close_v2 would otherwise keep the
        // connection alive behind them.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Constant SQL only: nothing that comes from outside is ever run through here.
    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite allocates the message, so it is copied and then freed before the throw.
            const std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StoreError(text);
        }
    }
    // The result is ignored on purpose: SQLite may already have rolled back by itself, in which
    // case ROLLBACK fails, and the error that led here must stay the one reported.
    void TryRollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    // Autocommit is off exactly between a BEGIN and its COMMIT or ROLLBACK.
    bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

    // The cache is keyed by the address of the SQL, not by its text. Pass only the constants
    // above: a temporary buffer could later reuse an address and get back the statement of another
    // query.
    sqlite3_stmt* Prepare(const char* sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) Fail();
        statements_.emplace(sql, stmt);
        return stmt;
    }

    [[noreturn]] void Fail() const { throw StoreError(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

namespace {

// One use of a cached prepared statement; values are only ever bound, never spliced.
class Statement {
public:
    // Two live Statements with the same SQL on one connection would share one sqlite3_stmt and
    // disturb each other's rows and bindings, so each use must end before the next begins.
    Statement(SqliteConnection& connection, const char* sql)
        : connection_(connection), stmt_(connection.Prepare(sql)) {}
    ~Statement() {
        // The reset ends the query and releases its read lock even when not every row was read; it
        // also readies the cached statement for its next use. Its return value would only repeat
        // an error that Step has already reported.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, while the column numbers of Int and Text start at 0.
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
        // Step.
        Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        // Anything but a row or the end, such as a lock timeout or a broken constraint, becomes a
        // StoreError.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        connection_.Fail();
    }
    int32_t Int(int column) const { return sqlite3_column_int(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The byte count is asked for after the text, because sqlite3_column_text may convert the
        // value first. Using the count keeps embedded zero bytes, and NULL becomes an empty
        // string.
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) connection_.Fail();
    }
    SqliteConnection& connection_;
    sqlite3_stmt* stmt_;
};

// Several reads from one snapshot, so that an import committing meanwhile is seen
// whole or not at all. Inside a write transaction it adds nothing.
class ReadSnapshot {
public:
    // own_ is settled before BEGIN runs, since SQLite refuses a BEGIN inside a transaction. It
    // also keeps the destructor from rolling back the changes of a surrounding Write.
    explicit ReadSnapshot(SqliteConnection& connection) : connection_(connection), own_(!connection.InTransaction()) {
        if (own_) connection_.Exec("BEGIN");
    }
    ~ReadSnapshot() {
        if (own_) connection_.TryRollback();  // nothing was written: ending it is all
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    SqliteConnection& connection_;
    bool own_;
};

// Reads and writes through one connection; the store decides about transactions.
class Session final : public IContentWriter {
public:
    // The connection is borrowed and must outlive the Session.
    explicit Session(SqliteConnection& connection) : c_(connection) {}

    std::vector<GridVersion> GridVersions(const std::vector<int32_t>* ids) override {
        return SelectGrids(ids, kAllGridVersions, kOneGridVersion,
                           [](const Statement& st) { return GridVersion{st.Int(0), st.Int(1)}; });
    }
    std::vector<std::string> GridDocuments(const std::vector<int32_t>* ids) override {
        return SelectGrids(ids, kAllGridDocuments, kOneGridDocument, [](const Statement& st) { return st.Text(0); });
    }
    std::optional<StoredGrid> FindGrid(int32_t id) override {
        Statement st(c_, kFindGrid);
        st.Bind(1, id);
        if (!st.Step()) return std::nullopt;
        return StoredGrid{st.Int(0), st.Int(1), st.Text(2), st.Text(3)};
    }
    int32_t ListVersion(ContentList list) override {
        Statement st(c_, kListVersion);
        st.Bind(1, ListName(list));
        // A list that was never imported has no row, which reads as version 0.
        return st.Step() ? st.Int(0) : 0;
    }
    std::vector<VoiceCommandRecord> VoiceCommands() override {
        std::vector<VoiceCommandRecord> out;
        Statement st(c_, kVoiceCommands);
        while (st.Step()) out.push_back({st.Int(0), st.Int(1), st.Int(2), st.Text(3), st.Text(4)});
        return out;
    }
    std::vector<LocalizedTextRecord> LocalizedTexts() override {
        std::vector<LocalizedTextRecord> out;
        Statement st(c_, kLocalizedTexts);
        while (st.Step()) out.push_back({st.Text(0), st.Text(1), st.Text(2)});
        return out;
    }
    bool IsEmpty() override {
        Statement st(c_, kIsEmpty);
        // The query yields exactly one row, holding 1 or 0.
        return st.Step() && st.Int(0) != 0;
    }

    void PutGrid(const StoredGrid& grid) override {
        Statement st(c_, kPutGrid);
        st.Bind(1, grid.id).Bind(2, grid.version).Bind(3, grid.content).Bind(4, grid.served);
        // An insert returns no row, so the result is ignored; failures throw from Step.
        st.Step();
    }
    void ReplaceVoiceCommands(const std::vector<VoiceCommandRecord>& records, int32_t version) override {
        // The temporary Statement ends with this line. Between the delete and the last insert the
        // list is incomplete, so this method relies on the transaction opened by Write to hide
        // that state and to undo it on failure.
        Statement(c_, kClearVoiceCommands).Step();
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& r = records[i];
            Statement st(c_, kAddVoiceCommand);
            // The index becomes the position, starting at 0, so kVoiceCommands returns the records
            // in the order given here.
            st.Bind(1, static_cast<int64_t>(i)).Bind(2, r.id).Bind(3, r.command).Bind(4, r.parameter);
            st.Bind(5, r.frLanguage).Bind(6, r.enLanguage).Step();
        }
        // The version row is written even for an empty list, which marks the list as imported.
        SetListVersion(ContentList::VoiceCommands, version);
    }
    void ReplaceLocalizedTexts(const std::vector<LocalizedTextRecord>& records, int32_t version) override {
        Statement(c_, kClearLocalizedTexts).Step();
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& r = records[i];
            Statement st(c_, kAddLocalizedText);
            // The text key is no key in the table: only position is unique, so two records with
            // the same textKey are both kept.
            st.Bind(1, static_cast<int64_t>(i)).Bind(2, r.textKey).Bind(3, r.frLanguage).Bind(4, r.enLanguage);
            st.Step();
        }
        SetListVersion(ContentList::LocalizedTexts, version);
    }

private:
    // Asked ids are looked up one by one on the primary key, in the order asked: one
    // joined query ordered by position made SQLite sort whole grid documents.
    template <class ReadRow>
    std::vector<std::invoke_result_t<ReadRow, const Statement&>> SelectGrids(const std::vector<int32_t>* ids,
                                                                           const char* allSql, const char* oneSql,
                                                                           ReadRow readRow) {
        std::vector<std::invoke_result_t<ReadRow, const Statement&>> out;
        // Null means every grid, but an empty list gives an empty result. Asked for {30, 4, 99}
        // with 99 unknown, the loop below returns the rows of 30 and then 4; an id given twice is
        // returned twice.
        if (!ids) {
            Statement st(c_, allSql);
            while (st.Step()) out.push_back(readRow(st));
            return out;
        }
        std::optional<ReadSnapshot> snapshot;
        // Each lookup is a query of its own, and an import could commit between two of them. A
        // single id needs no snapshot, since one query already sees one state.
        if (ids->size() > 1) snapshot.emplace(c_);
        out.reserve(ids->size());
        for (const int32_t id : *ids) {
            // Declared inside the loop, so the cached statement is reset before the next id is
            // bound and before the snapshot ends.
            Statement st(c_, oneSql);
            st.Bind(1, id);
            if (st.Step()) out.push_back(readRow(st));
        }
        return out;
    }
    void SetListVersion(ContentList list, int32_t version) {
        Statement st(c_, kPutListVersion);
        st.Bind(1, ListName(list)).Bind(2, version).Step();
    }
    SqliteConnection& c_;
};

}  // namespace

// A pooled connection, handed back to the pool when the caller is done.
class SqliteContentStore::Lease {
public:
    explicit Lease(SqliteContentStore& store) : store_(store) {
        {
            // The lock covers only the pool, not the opening of a file or the queries, so threads
            // wait on each other just briefly here.
            std::lock_guard lock(store_.mutex_);
            if (!store_.idle_.empty()) {
                connection_ = std::move(store_.idle_.back());
                store_.idle_.pop_back();
            }
        }
        // With no idle connection a new one is opened, without an upper limit; the pool therefore
        // grows to the largest number of leases held at once. If opening throws, the destructor
        // does not run and nothing goes back to the pool.
        if (!connection_) connection_ = store_.Open();
    }
    // Statements and transactions on the connection must have ended by now, because the next
    // holder takes it over as it is.
    ~Lease() {
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqliteConnection& operator*() { return *connection_; }

private:
    SqliteContentStore& store_;
    std::unique_ptr<SqliteConnection> connection_;
};

SqliteContentStore::SqliteContentStore(std::string path) : path_(std::move(path)) {
    auto connection = Open();
    // Set before BEGIN because SQLite cannot switch to WAL inside a transaction. In WAL mode
    // readers keep working while an import writes.
    connection->Exec("PRAGMA journal_mode=WAL");
    // Takes the write lock at once, so two processes that start on the same file check and create
    // the schema one after the other.
    connection->Exec("BEGIN IMMEDIATE");
    try {
        int32_t found = 0;
        {
            Statement st(*connection, kUserVersion);
            if (st.Step()) found = st.Int(0);
        }
        if (found > kSchemaVersion) {
            throw StoreError("database " + path_ + " has schema " + std::to_string(found) +
                             ", newer than this back office (" + std::to_string(kSchemaVersion) + ")");
        }
        // On a database that already has these tables, IF NOT EXISTS leaves them and their rows
        // alone.
        connection->Exec(kSchema);
        connection->Exec("COMMIT");
    } catch (...) {
        connection->TryRollback();
        throw;
    }
    // The first connection goes into the pool, so the first call need not open another.
    idle_.push_back(std::move(connection));
}

// Defined here because destroying the pooled connections needs the full SqliteConnection type.
SqliteContentStore::~SqliteContentStore() = default;

std::unique_ptr<SqliteConnection> SqliteContentStore::Open() const {
    return std::make_unique<SqliteConnection>(path_);
}

std::vector<GridVersion> SqliteContentStore::GridVersions(const std::vector<int32_t>* ids) {
    // The lease is declared first and so destroyed last: the Session and its statements are
    // finished before the connection returns to the pool. The other readers below follow the same
    // pattern.
    Lease lease(*this);
    return Session(*lease).GridVersions(ids);
}
std::vector<std::string> SqliteContentStore::GridDocuments(const std::vector<int32_t>* ids) {
    Lease lease(*this);
    return Session(*lease).GridDocuments(ids);
}
std::optional<StoredGrid> SqliteContentStore::FindGrid(int32_t id) {
    Lease lease(*this);
    return Session(*lease).FindGrid(id);
}
int32_t SqliteContentStore::ListVersion(ContentList list) {
    Lease lease(*this);
    return Session(*lease).ListVersion(list);
}
std::vector<VoiceCommandRecord> SqliteContentStore::VoiceCommands() {
    Lease lease(*this);
    return Session(*lease).VoiceCommands();
}
std::vector<LocalizedTextRecord> SqliteContentStore::LocalizedTexts() {
    Lease lease(*this);
    return Session(*lease).LocalizedTexts();
}
bool SqliteContentStore::IsEmpty() {
    Lease lease(*this);
    return Session(*lease).IsEmpty();
}

void SqliteContentStore::Write(const std::function<void(IContentWriter&)>& change) {
    Lease lease(*this);
    SqliteConnection& connection = *lease;
    // Asking for the write lock up front means the versions that change reads cannot be altered by
    // another writer before it commits. A second writer waits for the busy timeout and then fails.
    connection.Exec("BEGIN IMMEDIATE");
    try {
        Session session(connection);
        // The callback must use the session it is given. A read through the store would take
        // another connection and miss the uncommitted changes, and a nested Write would wait for
        // this transaction until it times out.
        change(session);
        connection.Exec("COMMIT");
    } catch (...) {
        // A failed COMMIT also lands here, so the connection does not go back to the pool with its
        // transaction still open.
        connection.TryRollback();
        throw;
    }
}

}  // namespace echogrid::backoffice
