/*
 * Loads a content folder into the store in two stages. ReadContentDir parses and checks the files,
 * collecting every problem it meets into one shared list rather than stopping at the first, and
 * ImportContentDir goes on to ApplyContent only when that list is empty. ApplyContent then
 * compares each item with what the store holds, inside a single Write call, and gives a new
 * version only to content that differs. The resulting report is turned into log lines by
 * DescribeReport.
 */
#include "backoffice/ContentImport.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/GridValidator.h"
#include "model/VoiceCommandData.h"

namespace echogrid::backoffice {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Accepts only JSON integers that fit 32 bits. 3.0 is a floating-point value to the parser and is
// refused, as are "3" in quotes and 2147483648, one above the maximum.
std::optional<int32_t> JsonInt32(const json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    // Non-negative literals are parsed as unsigned. They are tested in that type because a value
    // above the int64 range would wrap to a negative number when read as int64_t and could pass
    // the check below.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(u);
    }
    const auto i = value.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(i);
}

// The parsed document, or nullopt with the reason appended to problems.
std::optional<json> ReadJsonFile(const fs::path& path, const std::string& name, std::vector<std::string>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(name + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::exception& e) {
        problems.push_back(name + ": not valid JSON (" + e.what() + ")");
        return std::nullopt;
    }
}

// The array of record objects of a list file; wrong shapes become problems.
std::vector<const json*> ListObjects(const json& doc, const std::string& name, std::vector<std::string>& problems) {
    std::vector<const json*> out;
    if (!doc.is_array()) {
        problems.push_back(name + ": must hold an array of records");
        return out;
    }
    // The returned pointers refer into the document, which must outlive them. The result has one
    // entry per record, null where the record is no object, so an index in it is also the record
    // number used in messages.
    for (size_t i = 0; i < doc.size(); ++i) {
        if (doc[i].is_object()) {
            out.push_back(&doc[i]);
        } else {
            problems.push_back(name + ": record " + std::to_string(i) + " is not an object");
            out.push_back(nullptr);
        }
    }
    return out;
}

// An absent member and one of the wrong type give the same problem. An empty text is accepted
// here; callers that forbid it check for it themselves.
std::optional<std::string> StringMember(const json& record, const char* key, const std::string& where,
                                        std::vector<std::string>& problems) {
    const auto found = record.find(key);
    if (found == record.end() || !found->is_string()) {
        problems.push_back(where + ": \"" + key + "\" must be a text");
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<int32_t> IntMember(const json& record, const char* key, const std::string& where,
                                 std::vector<std::string>& problems) {
    const auto found = record.find(key);
    // Absent, non-integer and out-of-range values all end up as nullopt and share one message.
    const auto value = found == record.end() ? std::nullopt : JsonInt32(*found);
    if (!value) problems.push_back(where + ": \"" + key + "\" must be a whole number");
    return value;
}

// Players split phrasings on every '|' and never trim, so an empty phrasing or an
// outer space would be a phrasing nobody can say.
void CheckPhrasings(const std::string& joined, const char* key, const std::string& where,
                    std::vector<std::string>& problems) {
    // Each pass takes the text up to the next bar. "go||stop " yields "go", then an empty
    // phrasing, then "stop " with its outer space, so two problems are added. An empty text is a
    // single empty phrasing and is reported too, as is the one after a trailing bar.
    size_t start = 0;
    while (true) {
        const size_t bar = joined.find('|', start);
        const std::string phrasing = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (phrasing.empty()) {
            problems.push_back(where + ": \"" + key + "\" holds an empty phrasing");
        } else if (phrasing.front() == ' ' || phrasing.back() == ' ') {
            problems.push_back(where + ": \"" + key + "\" phrasing \"" + phrasing + "\" starts or ends with a space");
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

// All members of a record are read before any is judged, so one pass reports everything wrong with
// it. The checks that follow each guard on their own value being present, which avoids a second
// complaint about a member already reported as missing.
std::vector<VoiceCommandRecord> ReadVoiceCommands(const json& doc, const std::string& name,
                                                  std::vector<std::string>& problems) {
    std::vector<VoiceCommandRecord> records;
    std::map<int32_t, size_t> seen;
    const auto objects = ListObjects(doc, name, problems);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        const json& o = *objects[i];
        const std::string where = name + ": record " + std::to_string(i);
        const auto id = IntMember(o, "id", where, problems);
        const auto command = IntMember(o, "command", where, problems);
        const auto parameter = IntMember(o, "parameter", where, problems);
        const auto fr = StringMember(o, "fr_language", where, problems);
        const auto en = StringMember(o, "en_language", where, problems);
        // emplace leaves an existing entry untouched, so the map still gives the first record with
        // this id: if records 2 and 5 share an id, the message for record 5 names record 2.
        if (id && !seen.emplace(*id, i).second) {
            problems.push_back(where + ": id " + std::to_string(*id) + " already used by record " +
                               std::to_string(seen[*id]));
        }
        // None stands in for a missing command; the test below looks at the optional first, so
        // that case adds no second problem.
        const auto known = command ? static_cast<E_VoiceCommand>(*command) : E_VoiceCommand::None;
        if (command && (!IsKnown(known) || known == E_VoiceCommand::None)) {
            problems.push_back(where + ": \"command\" " + std::to_string(*command) + " is no voice command");
        }
        if (parameter && *parameter != 0 && *parameter != 1) {
            problems.push_back(where + ": \"parameter\" must be 0 (no parameter) or 1 (one parameter)");
        }
        if (fr) CheckPhrasings(*fr, "fr_language", where, problems);
        if (en) CheckPhrasings(*en, "en_language", where, problems);
        // This asks only that the members could be read. A record with a duplicate id or a bad
        // phrasing is still added, and it is the entry in the problem list that keeps
        // ImportContentDir from applying it.
        if (id && command && parameter && fr && en) records.push_back({*id, *command, *parameter, *fr, *en});
    }
    return records;
}

// Works like ReadVoiceCommands, with the text key as the unique identifier. Texts themselves may
// be empty and may hold bars or outer spaces.
std::vector<LocalizedTextRecord> ReadLocalizedTexts(const json& doc, const std::string& name,
                                                    std::vector<std::string>& problems) {
    std::vector<LocalizedTextRecord> records;
    std::map<std::string, size_t> seen;
    const auto objects = ListObjects(doc, name, problems);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        const json& o = *objects[i];
        const std::string where = name + ": record " + std::to_string(i);
        const auto key = StringMember(o, "text_key", where, problems);
        const auto fr = StringMember(o, "fr_language", where, problems);
        const auto en = StringMember(o, "en_language", where, problems);
        if (key && key->empty()) problems.push_back(where + ": \"text_key\" is empty");
        // Empty keys stay out of the map, so several of them are each reported as empty and not
        // also as duplicates.
        if (key && !key->empty() && !seen.emplace(*key, i).second) {
            problems.push_back(where + ": key \"" + *key + "\" already used by record " + std::to_string(seen[*key]));
        }
        if (key && fr && en) records.push_back({*key, *fr, *en});
    }
    return records;
}

// Returns a grid only when the file parses, has an id and a usable version, and passes the grid
// reader. Unlike the list readers it stops at the first failing stage, though the grid reader can
// supply several problems at once.
std::optional<GridImport> ReadGridFile(const fs::path& path, const std::string& name,
                                       std::vector<std::string>& problems) {
    auto doc = ReadJsonFile(path, name, problems);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        problems.push_back(name + ": must hold one grid object");
        return std::nullopt;
    }
    // The reader takes an absent id as 0; the store keys grids on it, so it must be given.
    const auto idMember = doc->find("id");
    const auto id = idMember == doc->end() ? std::nullopt : JsonInt32(*idMember);
    if (!id) {
        problems.push_back(name + ": \"id\" must be given as a whole number");
        return std::nullopt;
    }
    const std::string where = name + " (grid " + std::to_string(*id) + ")";
    // The version in the file is optional and acts as a lower bound for the number the store will
    // assign, not as the number itself. Without one the bound is 0, which has no effect.
    int32_t floor = 0;
    if (const auto v = doc->find("version"); v != doc->end()) {
        const auto version = JsonInt32(*v);
        if (!version || *version < 0) {
            problems.push_back(where + ": \"version\" must be a whole number from 0");
            return std::nullopt;
        }
        floor = *version;
    }
    std::vector<std::string> gridProblems;
    if (!ReadValidGrid(*doc, gridProblems)) {
        // A refusal must leave at least one problem behind, since an empty list is what lets the
        // import go ahead.
        if (gridProblems.empty()) gridProblems.push_back("refused by the grid reader");
        for (const auto& p : gridProblems) problems.push_back(where + ": " + p);
        return std::nullopt;
    }
    // The version is taken out so that it plays no part in deciding whether a grid changed.
    // Dumping the parsed document also drops whitespace and sorts object keys, so a file that was
    // only reformatted or had its members reordered compares equal to the stored text.
    doc->erase("version");
    return GridImport{name, *id, doc->dump(), floor};
}

std::string KindName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Added: return "added";
        case ChangeKind::Updated: return "updated";
        case ChangeKind::Unchanged: return "unchanged";
    }
    return "unchanged";
}

// Moves up by one or jumps to the lower bound, whichever is higher: from 4, a bound of 9 gives 9
// and a bound of 2 gives 5. The maximum is refused before the addition because signed overflow is
// undefined; the exception leaves the Write callback and becomes a failed report in ApplyContent.
int32_t NextVersion(int32_t current, int32_t floor, const std::string& what) {
    if (current == std::numeric_limits<int32_t>::max()) throw StoreError(what + ": version cannot go higher");
    return std::max(current + 1, floor);
}

// Shared by both lists: the caller passes the writer's member functions for reading and replacing,
// so the versioning rule exists once. The whole list carries one version, and a change to a single
// record replaces all of them.
template <class Record, class Read, class Replace>
ListChange ApplyList(IContentWriter& w, ContentList list, const std::vector<Record>& records, Read read,
                     Replace replace, const std::string& what) {
    ListChange change;
    change.count = records.size();
    change.oldVersion = w.ListVersion(list);
    change.newVersion = change.oldVersion;
    // A list never imported counts as changed, even when empty, so it gets a version.
    if (change.oldVersion == 0 || (w.*read)() != records) {
        change.newVersion = NextVersion(change.oldVersion, 0, what);
        change.kind = change.oldVersion == 0 ? ChangeKind::Added : ChangeKind::Updated;
        (w.*replace)(records, change.newVersion);
    }
    return change;
}

}  // namespace

// Puts the version back into content that was stored without it. The content must be a JSON
// object: parse throws on malformed text, and inside ApplyContent that fails the import.
std::string ServedGridJson(const std::string& content, int32_t version) {
    json doc = json::parse(content);
    doc["version"] = version;
    return doc.dump();
}

// Any of the three parts may be absent as long as one is there. An absent list stays an empty
// optional, which ApplyContent leaves alone; a file holding an empty array is a present list with
// no records and replaces the stored one.
ContentBatch ReadContentDir(const fs::path& dir, std::vector<std::string>& problems) {
    ContentBatch batch;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        problems.push_back(dir.string() + ": not a folder");
        return batch;
    }
    const fs::path gridsDir = dir / "grids";
    const fs::path commandsFile = dir / "voice_commands.json";
    const fs::path textsFile = dir / "localized_texts.json";
    const bool hasGrids = fs::is_directory(gridsDir, ec);
    const bool hasCommands = fs::exists(commandsFile, ec);
    const bool hasTexts = fs::exists(textsFile, ec);
    if (!hasGrids && !hasCommands && !hasTexts) {
        problems.push_back(dir.string() + ": holds none of grids/, voice_commands.json, localized_texts.json");
        return batch;
    }

    if (hasGrids) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(gridsDir, ec)) {
            if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path());
        }
        if (ec) problems.push_back("grids/: cannot be listed (" + ec.message() + ")");
        // Directory order is unspecified. Sorting makes reports repeatable and settles which of
        // two files with the same id is named as the owner: the one that sorts first.
        std::sort(files.begin(), files.end());
        std::map<int32_t, std::string> owners;
        for (const auto& file : files) {
            const std::string name = "grids/" + file.filename().string();
            auto grid = ReadGridFile(file, name, problems);
            if (!grid) continue;
            // Only grids that were read successfully claim an id, so a broken file does not make a
            // later one look like a duplicate.
            const auto [owner, fresh] = owners.emplace(grid->id, name);
            if (!fresh) {
                problems.push_back(name + ": grid id " + std::to_string(grid->id) + " is also the id of " +
                                   owner->second);
                continue;
            }
            batch.grids.push_back(std::move(*grid));
        }
    }
    if (hasCommands) {
        if (auto doc = ReadJsonFile(commandsFile, "voice_commands.json", problems)) {
            batch.voiceCommands = ReadVoiceCommands(*doc, "voice_commands.json", problems);
        }
    }
    if (hasTexts) {
        if (auto doc = ReadJsonFile(textsFile, "localized_texts.json", problems)) {
            batch.localizedTexts = ReadLocalizedTexts(*doc, "localized_texts.json", problems);
        }
    }
    return batch;
}

// Expects a batch whose problem list was empty, as it does not repeat those checks. Grids in the
// store with no counterpart in the batch are not touched, so removing a file from the folder does
// not remove its grid.
ImportReport ApplyContent(IContentStore& store, const ContentBatch& batch, bool onlyIfEmpty) {
    ImportReport report;
    try {
        store.Write([&](IContentWriter& w) {
            if (onlyIfEmpty && !w.IsEmpty()) {
                // This return leaves only the callback. The report is still marked ok afterwards,
                // which is why DescribeReport looks at the skipped flag separately.
                report.skipped = true;
                return;
            }
            for (const auto& grid : batch.grids) {
                GridChange change{grid.file, grid.id, ChangeKind::Unchanged, 0, 0};
                const auto existing = w.FindGrid(grid.id);
                if (!existing) {
                    change.kind = ChangeKind::Added;
                    // A new grid starts at 1 or at the file's own version if that is higher: a
                    // bound of 0 gives 1, a bound of 7 gives 7.
                    change.newVersion = std::max(1, grid.versionFloor);
                } else {
                    // Equal content keeps the stored version even when the file asks for more:
                    // stored at 4 with a file version of 9, it stays at 4 and nothing is written.
                    change.oldVersion = change.newVersion = existing->version;
                    if (existing->content != grid.content) {
                        change.kind = ChangeKind::Updated;
                        change.newVersion = NextVersion(existing->version, grid.versionFloor, grid.file);
                    }
                }
                if (change.kind != ChangeKind::Unchanged) {
                    // The bare content is kept for the next comparison, and the served text is
                    // built once here with the new version in it. The two must be written together
                    // to agree.
                    w.PutGrid({grid.id, change.newVersion, grid.content, ServedGridJson(grid.content, change.newVersion)});
                }
                report.grids.push_back(change);
            }
            if (batch.voiceCommands) {
                report.voiceCommands = ApplyList(w, ContentList::VoiceCommands, *batch.voiceCommands,
                                                 &IContentWriter::VoiceCommands,
                                                 &IContentWriter::ReplaceVoiceCommands, "voice commands");
            }
            if (batch.localizedTexts) {
                report.localizedTexts = ApplyList(w, ContentList::LocalizedTexts, *batch.localizedTexts,
                                                  &IContentWriter::LocalizedTexts,
                                                  &IContentWriter::ReplaceLocalizedTexts, "localized texts");
            }
        });
        report.ok = true;
    } catch (const std::exception& e) {
        // Entries gathered before the failure are thrown away, so a failed report does not list
        // changes as if they had been made.
        report = ImportReport{};
        report.problems.push_back(std::string("store: ") + e.what());
    }
    return report;
}

// One problem in one file stops the whole import before the store is opened for writing. The
// report then carries the problems with ok left unset.
ImportReport ImportContentDir(IContentStore& store, const fs::path& dir, bool onlyIfEmpty) {
    std::vector<std::string> problems;
    ContentBatch batch = ReadContentDir(dir, problems);
    if (!problems.empty()) {
        ImportReport report;
        report.problems = std::move(problems);
        return report;
    }
    return ApplyContent(store, batch, onlyIfEmpty);
}

// The three outcomes exclude each other: a failed report gives its problems, a skipped one gives a
// single line, and only a completed import lists its grids and lists.
std::vector<std::string> DescribeReport(const ImportReport& report) {
    std::vector<std::string> lines;
    if (!report.ok) {
        lines.push_back("import refused, nothing written: " + std::to_string(report.problems.size()) + " problem(s)");
        for (const auto& p : report.problems) lines.push_back("  " + p);
        return lines;
    }
    if (report.skipped) {
        lines.push_back("store already holds content: nothing imported");
        return lines;
    }
    for (const auto& g : report.grids) {
        std::string line = "grid " + std::to_string(g.id) + " (" + g.file + "): " + KindName(g.kind) + ", version ";
        // Both versions appear only for an update, as in "grid 12 (grids/a.json): updated, version
        // 3 -> 4"; added and unchanged items show just the current one.
        if (g.kind == ChangeKind::Updated) line += std::to_string(g.oldVersion) + " -> ";
        lines.push_back(line + std::to_string(g.newVersion));
    }
    const auto describeList = [&](const char* what, const std::optional<ListChange>& c) {
        // A list that was not part of the batch gets no line at all, which tells it apart from one
        // that was unchanged.
        if (!c) return;
        std::string line = std::string(what) + " (" + std::to_string(c->count) + "): " + KindName(c->kind) + ", version ";
        if (c->kind == ChangeKind::Updated) line += std::to_string(c->oldVersion) + " -> ";
        lines.push_back(line + std::to_string(c->newVersion));
    };
    describeList("voice commands", report.voiceCommands);
    describeList("localized texts", report.localizedTexts);
    return lines;
}

}  // namespace echogrid::backoffice
