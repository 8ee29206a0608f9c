/*
 * Checks how a content folder is imported into a SQLite store: which versions move, what is
 * refused and what stays untouched. Tests start from an empty store in a temporary folder, import
 * a fixture folder or an edited copy of it, and then read the store back through its query
 * methods. The report returned by an import is checked beside the stored data, as it carries the
 * problems found and the kind of each change. Several tests import the valid folder first, so that
 * a later import has versions to compare against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ContentImport.h"
#include "backoffice/SqliteContentStore.h"
#include "tests/backoffice/TempDir.h"

using namespace echogrid::backoffice;
using echogrid::testing::FixturePath;
using echogrid::testing::ReadFile;
using echogrid::testing::TempDir;
using echogrid::testing::WriteFile;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class BackOfficeImport : public ::testing::Test {
protected:
    // A writable copy of the fixture folder, so a test can edit it.
    fs::path CopyOfFixture(const std::string& name) {
        // The copy lies inside temp_ and goes away with it. Call this once per name in a test:
        // fs::copy without an overwrite option fails on files that already exist.
        const fs::path copy = temp_ / ("content-" + name);
        fs::copy(FixturePath(name), copy, fs::copy_options::recursive);
        return copy;
    }
    // Returns the first line holding the fragment, or an empty string when there is none, so tests
    // compare with "" to ask for presence or absence. A failed absence check then prints the
    // offending line.
    std::string Contains(const std::vector<std::string>& lines, const std::string& fragment) {
        for (const auto& l : lines) {
            if (l.find(fragment) != std::string::npos) return l;
        }
        return {};
    }

    TempDir temp_;
    // Must be declared after temp_, whose path it needs when it is built. Members are destroyed in
    // reverse order, so the store is gone before the folder is removed.
    SqliteContentStore store_{(temp_ / "bo.db").string()};
};

TEST_F(BackOfficeImport, FirstImportStoresEverythingWithVersions) {
    EXPECT_TRUE(store_.IsEmpty());
    const ImportReport report = ImportContentDir(store_, FixturePath("content"));
    ASSERT_TRUE(report.ok) << (report.problems.empty() ? "" : report.problems[0]);
    EXPECT_FALSE(store_.IsEmpty());

    // A new grid starts at version 1, or at the version its file gives.
    EXPECT_EQ(store_.GridVersions(nullptr), (std::vector<GridVersion>{{1, 1}, {2, 5}}));
    // A null pointer asks for all grids, while a pointer to a list asks for just those ids. The
    // indexes below rely on grid 1 coming before grid 2.
    const auto docs = store_.GridDocuments(nullptr);
    ASSERT_EQ(docs.size(), 2u);
    const json sun = json::parse(docs[0]);
    EXPECT_EQ(sun["id"], 1);
    EXPECT_EQ(sun["version"], 1);
    EXPECT_EQ(sun["words"][0]["word"], "sun");
    EXPECT_EQ(json::parse(docs[1])["words"][0]["word"], "été");

    EXPECT_EQ(store_.ListVersion(ContentList::VoiceCommands), 1);
    EXPECT_EQ(store_.ListVersion(ContentList::LocalizedTexts), 1);
    const auto commands = store_.VoiceCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], (VoiceCommandRecord{2, 75, 1, "ligne", "line|row"}));
    const auto texts = store_.LocalizedTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].textKey, "NEED_FIRST_CONNECTION");
    EXPECT_EQ(texts[0].frLanguage, "Connectez-vous une première fois.");
}

TEST_F(BackOfficeImport, SameContentAgainChangesNoVersionEvenReformatted) {
    ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
    const fs::path dir = CopyOfFixture("content");
    // Same grid, other layout and key order: not a change.
    const json sun = json::parse(ReadFile(dir / "grids/sun.json"));
    // nlohmann::json keeps object keys sorted, and dump(4) indents by four spaces, so the file's
    // text may differ while its values stay equal. An import that compared raw text could report a
    // change here.
    WriteFile(dir / "grids/sun.json", sun.dump(4));

    const ImportReport again = ImportContentDir(store_, dir);
    ASSERT_TRUE(again.ok);
    for (const auto& g : again.grids) EXPECT_EQ(g.kind, ChangeKind::Unchanged) << g.file;
    EXPECT_EQ(again.voiceCommands->kind, ChangeKind::Unchanged);
    EXPECT_EQ(again.localizedTexts->kind, ChangeKind::Unchanged);
    EXPECT_EQ(store_.GridVersions(nullptr), (std::vector<GridVersion>{{1, 1}, {2, 5}}));
    EXPECT_EQ(store_.ListVersion(ContentList::VoiceCommands), 1);
    EXPECT_EQ(store_.ListVersion(ContentList::LocalizedTexts), 1);
}

// Grids and the two lists carry separate versions: editing grid 1 and adding one text must leave
// grid 2 at version 5 and the voice commands at version 1.
TEST_F(BackOfficeImport, ChangedContentBumpsOnlyWhatChanged) {
    ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
    const fs::path dir = CopyOfFixture("content");
    json sun = json::parse(ReadFile(dir / "grids/sun.json"));
    sun["words"][0]["definition"] = "It rises in the east";
    WriteFile(dir / "grids/sun.json", sun.dump());
    json texts = json::parse(ReadFile(dir / "localized_texts.json"));
    // Each inner pair starts with a string, so nlohmann::json turns this nested list into an
    // object rather than an array of arrays.
    texts.push_back({{"text_key", "BYE"}, {"fr_language", "Au revoir"}, {"en_language", "Goodbye"}});
    WriteFile(dir / "localized_texts.json", texts.dump());

    const ImportReport report = ImportContentDir(store_, dir);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(store_.GridVersions(nullptr), (std::vector<GridVersion>{{1, 2}, {2, 5}}));
    EXPECT_EQ(json::parse(store_.GridDocuments(nullptr)[0])["words"][0]["definition"], "It rises in the east");
    // The version inside the stored document must move together with the one GridVersions reports,
    // or a reader of the document would see a stale number.
    EXPECT_EQ(json::parse(store_.GridDocuments(nullptr)[0])["version"], 2);
    // The list has one version for all its records, so a single added text takes the whole list
    // from 1 to 2.
    EXPECT_EQ(store_.ListVersion(ContentList::LocalizedTexts), 2);
    EXPECT_EQ(store_.LocalizedTexts().back().textKey, "BYE");
    EXPECT_EQ(store_.ListVersion(ContentList::VoiceCommands), 1);

    // A file version above the stored one is honoured when the content changes.
    sun["words"][0]["definition"] = "Our star";
    // The stored version is 2 by now, so 9 makes it jump ahead instead of counting up by one.
    sun["version"] = 9;
    WriteFile(dir / "grids/sun.json", sun.dump());
    ASSERT_TRUE(ImportContentDir(store_, dir).ok);
    EXPECT_EQ(store_.GridVersions(nullptr)[0], (GridVersion{1, 9}));
}

TEST_F(BackOfficeImport, InvalidContentIsRefusedWithEveryProblemAndNothingWritten) {
    // Fills the store first, so the checks at the end can tell a refused import from one that
    // wiped or partly replaced the old content.
    ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
    const ImportReport report = ImportContentDir(store_, FixturePath("invalid"));
    EXPECT_FALSE(report.ok);
    const auto& p = report.problems;
    // The grid with words outside and a clashing letter: each problem on its own line.
    const auto overflow = std::count_if(p.begin(), p.end(), [](const std::string& l) {
        return l.find("grids/overflow.json (grid 8)") != std::string::npos;
    });
    // A lower bound, so the validator may report further problems for this grid without breaking
    // the test.
    EXPECT_GE(overflow, 2);
    EXPECT_NE(Contains(p, "grids/broken.json: not valid JSON"), "");
    // A valid file must not appear among the problems, even though its folder is refused as a
    // whole.
    EXPECT_EQ(Contains(p, "good.json"), "");
    EXPECT_NE(Contains(p, "phrasing \" go back\" starts or ends with a space"), "");
    EXPECT_NE(Contains(p, "id 1 already used by record 0"), "");
    EXPECT_NE(Contains(p, "\"command\" 999 is no voice command"), "");
    EXPECT_NE(Contains(p, "\"parameter\" must be 0"), "");
    // With a start position of 0, rfind can match at the very beginning only, which makes this a
    // "starts with" test.
    EXPECT_EQ(DescribeReport(report)[0].rfind("import refused, nothing written", 0), 0u);

    // The valid grid of the refused folder was not written either.
    EXPECT_FALSE(store_.FindGrid(7));
    EXPECT_EQ(store_.GridVersions(nullptr).size(), 2u);
    EXPECT_EQ(store_.VoiceCommands().size(), 3u);
    EXPECT_EQ(store_.ListVersion(ContentList::VoiceCommands), 1);
}

TEST_F(BackOfficeImport, GridFilesNeedAnIdOfTheirOwn) {
    const fs::path dir = CopyOfFixture("content");
    json sun = json::parse(ReadFile(dir / "grids/sun.json"));
    sun["id"] = 2;  // the id of ete.json
    WriteFile(dir / "grids/sun.json", sun.dump());
    // The same object is reused after sun.json was written, so noid.json lacks an id while
    // sun.json keeps the clashing id 2.
    sun.erase("id");
    WriteFile(dir / "grids/noid.json", sun.dump());

    const ImportReport report = ImportContentDir(store_, dir);
    EXPECT_FALSE(report.ok);
    // The expected text fixes which file counts as the first owner of the id. Directory listings
    // have no guaranteed order, so the import must not depend on one here.
    EXPECT_NE(Contains(report.problems, "grids/sun.json: grid id 2 is also the id of grids/ete.json"), "");
    EXPECT_NE(Contains(report.problems, "grids/noid.json: \"id\" must be given"), "");
    EXPECT_TRUE(store_.IsEmpty());
}

TEST_F(BackOfficeImport, SeedingWritesOnlyIntoAnEmptyStore) {
    const fs::path dir = CopyOfFixture("content");
    // Without its grids folder the content still imports, which leaves a store that has texts and
    // commands but no grid.
    fs::remove_all(dir / "grids");
    ASSERT_TRUE(ImportContentDir(store_, dir).ok);  // texts and commands only

    const ImportReport seed = ImportContentDir(store_, FixturePath("content"), /*onlyIfEmpty=*/true);
    EXPECT_TRUE(seed.ok);
    // The lists alone make the store count as not empty. Skipping is a success, so ok is true as
    // well, and callers must look at skipped to tell the two apart.
    EXPECT_TRUE(seed.skipped);
    EXPECT_TRUE(store_.GridVersions(nullptr).empty());
}

TEST_F(BackOfficeImport, AskedGridsComeInTheAskedOrderAlsoInsideAWrite) {
    ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
    // 77 is not stored: it is left out of the answers without an error, so three asked ids give
    // two results, in the order 2, 1.
    const std::vector<int32_t> asked{2, 77, 1};
    EXPECT_EQ(store_.GridVersions(&asked), (std::vector<GridVersion>{{2, 5}, {1, 1}}));
    const auto docs = store_.GridDocuments(&asked);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(json::parse(docs[0])["id"], 2);
    EXPECT_EQ(json::parse(docs[1])["id"], 1);

    // Within a write the reads see its own rows and open no transaction of their own.
    struct RollBack {};
    std::vector<GridVersion> seen;
    EXPECT_THROW(store_.Write([&](IContentWriter& w) {
        w.PutGrid(StoredGrid{3, 1, "{}", R"({"id":3,"version":1})"});
        const std::vector<int32_t> withNew{3, 1};
        // Copied to a variable outside the callback, because the row for grid 3 no longer exists
        // once the throw has undone the write.
        seen = w.GridVersions(&withNew);
        throw RollBack{};
    }),
                 RollBack);
    EXPECT_EQ(seen, (std::vector<GridVersion>{{3, 1}, {1, 1}}));
    // The exception left the callback, so the whole write is rolled back and grid 3 is gone.
    EXPECT_EQ(store_.GridVersions(nullptr), (std::vector<GridVersion>{{1, 1}, {2, 5}}));
}

TEST_F(BackOfficeImport, StorePersistsAndRefusesAFileThatIsNoDatabase) {
    ASSERT_TRUE(ImportContentDir(store_, FixturePath("content")).ok);
    // Opened while store_ still has the same file open, so it can see only what the import has
    // committed.
    SqliteContentStore reopened((temp_ / "bo.db").string());
    EXPECT_EQ(reopened.GridVersions(nullptr).size(), 2u);
    const std::vector<int32_t> ids{2, 42, 1};
    EXPECT_EQ(reopened.GridVersions(&ids), (std::vector<GridVersion>{{2, 5}, {1, 1}}));

    // SQLite does not read a file's header until the database is first used, so the constructor
    // has to touch the database for this to throw at once.
    WriteFile(temp_ / "junk.db", std::string(4096, 'x'));
    EXPECT_THROW(SqliteContentStore((temp_ / "junk.db").string()), StoreError);
}

}  // namespace
