// Bytes -> a posted form -> ParseForm, ParseGridsId and the script handler on a
// temporary SQLite store holding the small test fixture. The first byte picks the
// script ('0' to '4'), the rest is the body. Whatever the bytes: the form decodes
// back to itself, every id list is bounded and unique, and every answer is an
// envelope with code 1 or 2 (3 would be a store failure on a healthy store).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ContentImport.h"
#include "backoffice/Form.h"
#include "backoffice/Scripts.h"
#include "backoffice/SqliteContentStore.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using namespace echogrid::backoffice;

namespace {

constexpr size_t kSmallMaxIds = 8;

fs::path g_dir;
std::unique_ptr<SqliteContentStore> g_store;
std::unique_ptr<ScriptHandler> g_handler;
size_t g_gridCount = 0;

void RemoveStore() {
    g_handler.reset();
    g_store.reset();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
}

std::string PercentEncodeAll(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Every byte escaped, so that no '&', '=' or '+' of a value can change the parse.
std::string Reencode(const Form& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += PercentEncodeAll(name) + "=" + PercentEncodeAll(value);
    }
    return body;
}

std::string IdsText(const std::vector<int32_t>& ids) {
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
    return text + "]";
}

void CheckIds(std::string_view text, size_t maxIds) {
    const auto ids = ParseGridsId(text, maxIds);
    if (!ids) return;
    if (ids->empty() || ids->size() > maxIds) __builtin_trap();
    if (std::set<int32_t>(ids->begin(), ids->end()).size() != ids->size()) __builtin_trap();
    const auto again = ParseGridsId(IdsText(*ids), maxIds);
    if (!again || *again != *ids) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    echogrid::engine::Log::SetSink([](echogrid::engine::LogLevel, std::string_view) {});
    std::string pattern = (fs::temp_directory_path() / "echogrid-fuzz-bo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    std::atexit(RemoveStore);
    g_store = std::make_unique<SqliteContentStore>((g_dir / "bo.db").string());
    const fs::path fixture = fs::path(ECHOGRID_SOURCE_DIR) / "tests/backoffice/fixtures/content";
    if (!ImportContentDir(*g_store, fixture).ok) std::abort();
    g_gridCount = g_store->GridVersions(nullptr).size();
    if (g_gridCount == 0) std::abort();
    g_handler = std::make_unique<ScriptHandler>(*g_store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto script = static_cast<Script>(static_cast<uint8_t>(data[0] - '0') % 5);
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    CheckIds(body, kSmallMaxIds);
    const auto form = ParseForm(body);
    if (form) {
        for (const auto& field : *form) {
            if (field.first.empty()) __builtin_trap();
        }
        const auto again = ParseForm(Reencode(*form));
        if (!again || *again != *form) __builtin_trap();
        if (const auto ids = form->find("grids_id"); ids != form->end()) {
            CheckIds(ids->second, kSmallMaxIds);
            CheckIds(ids->second, kDefaultMaxGridIds);
        }
    }

    const std::string answer = g_handler->Handle(script, body);
    const auto envelope = nlohmann::json::parse(answer, nullptr, false);
    if (!envelope.is_object() || envelope.size() != 2 || !envelope.contains("content")) __builtin_trap();
    const auto& code = envelope["code"];
    if (!code.is_number_integer()) __builtin_trap();
    if (code == kCodeServerError) __builtin_trap();
    if (code != kCodeSuccess) {
        if (code != kCodeBadForm || !envelope["content"].is_string()) __builtin_trap();
        return 0;
    }
    if (!form) __builtin_trap();  // a body that is no form was answered as a success

    // Grid answers hold known grids only, in the order asked.
    const auto& content = envelope["content"];
    if (script == Script::GetOwnedGrids || script == Script::GetCompleteGrids) {
        if (!content.is_array() || content.size() > g_gridCount) __builtin_trap();
        const auto asked = form->find("grids_id");
        if (asked == form->end()) {
            if (content.size() != g_gridCount) __builtin_trap();
            return 0;
        }
        const auto ids = ParseGridsId(asked->second, kDefaultMaxGridIds);
        if (!ids) __builtin_trap();  // a bad list was answered as a success
        size_t next = 0;
        for (const auto& grid : content) {
            if (!grid.contains("id") || !grid["id"].is_number_integer()) __builtin_trap();
            const auto id = grid["id"].get<int64_t>();
            while (next < ids->size() && (*ids)[next] != id) ++next;
            if (next == ids->size()) __builtin_trap();
            ++next;
        }
    }
    return 0;
}
