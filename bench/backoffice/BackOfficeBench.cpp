// Loopback POST throughput of the back office: one server in this process, one
// keep-alive client per benchmark thread, as many players would hold.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backoffice/BackOfficeServer.h"
#include "backoffice/ContentImport.h"
#include "backoffice/SqliteContentStore.h"

namespace fs = std::filesystem;
using namespace echogrid::backoffice;

namespace {

// Bundled content when it exists, else the small test fixture.
fs::path ContentFolder() {
    const fs::path source = ECHOGRID_SOURCE_DIR;
    std::error_code ec;
    // With ec set, a missing folder yields an empty range, so the function falls through to the
    // fixture. One .json file is enough to choose the bundled content.
    for (const auto& entry : fs::directory_iterator(source / "content/grids", ec)) {
        if (entry.path().extension() == ".json") return source / "content";
    }
    return source / "tests/backoffice/fixtures/content";
}

// Sets up a temporary database, fills it and starts a server on it. Any failing step aborts the
// process, since no figure would mean anything without a filled, listening server.
struct Served {
    Served() {
        std::string pattern = (fs::temp_directory_path() / "echogrid-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, hence the mutable string.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        store = std::make_unique<SqliteContentStore>((dir / "bo.db").string());
        if (!ImportContentDir(*store, ContentFolder()).ok) std::abort();
        ServerOptions options;
        // Twice the largest number of client threads registered below, which is 32.
        options.threads = 64;
        server = std::make_unique<BackOfficeServer>(*store, options);
        port = server->Start();
        if (port < 0) std::abort();
        grids = store->GridVersions(nullptr).size();
    }
    ~Served() {
        // The server goes before the store it was given, and both go before the folder is deleted.
        // Member destructors would run only after this body, too late for remove_all.
        server.reset();
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<SqliteContentStore> store;
    std::unique_ptr<BackOfficeServer> server;
    int port = -1;
    size_t grids = 0;
};

Served& Server() {
    // Built once, by the first benchmark that asks, even when several threads arrive together; all
    // later ones share it until the process exits.
    static Served served;
    return served;
}

void PostLoop(benchmark::State& state, const char* script, const std::string& body) {
    Served& served = Server();
    // Each benchmark thread runs PostLoop itself and so has its own client and connection.
    httplib::Client client("127.0.0.1", served.port);
    client.set_keep_alive(true);
    // Without this, small writes could be held back until earlier ones are acknowledged, and the
    // figures would show that delay.
    client.set_tcp_nodelay(true);
    const std::string path = std::string(kScriptFolder) + script;
    size_t bytes = 0;
    for (auto _ : state) {
        auto res = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        // rfind at position 0 is a prefix test. An envelope with another code counts as a failure
        // even when the HTTP status is 200.
        if (!res || res->status != 200 || res->body.rfind(R"({"code":1,)", 0) != 0) {
            const std::string why = !res ? "no answer: " + httplib::to_string(res.error())
                                         : "status " + std::to_string(res->status) + ": " + res->body.substr(0, 80);
            state.SkipWithError(why.c_str());
            break;
        }
        bytes += res->body.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Counters are summed over threads, so each thread's equal value has to be averaged: 32
    // threads reporting 12 grids give 12, not 384.
    state.counters["grids"] = benchmark::Counter(static_cast<double>(served.grids), benchmark::Counter::kAvgThreads);
}

void BM_GetCompleteGrids(benchmark::State& state) {
    PostLoop(state, "get_complete_grids.php", "are_full_version=1");
}
void BM_OwnedGridsVersions(benchmark::State& state) {
    PostLoop(state, "get_owned_grids.php", "player_id=-1&are_full_version=0");
}
// What a catalogue sends after its version check: up to ten ids it is missing.
void BM_DownloadTenGrids(benchmark::State& state) {
    std::string ids = "[";
    // The list is built before the timed loop. Ids 4, 7 and 9 give "[4,7,9", and the bracket is
    // closed when the body is put together; an empty store sends "[]".
    const auto versions = Server().store->GridVersions(nullptr);
    for (size_t i = 0; i < versions.size() && i < 10; ++i) ids += (i ? "," : "") + std::to_string(versions[i].id);
    PostLoop(state, "get_owned_grids.php", "player_id=-1&are_full_version=1&grids_id=" + ids + "]");
}
void BM_VoiceCommandsVersion(benchmark::State& state) {
    PostLoop(state, "get_localized_voice_commands.php", "type=0");
}

// The same answer without HTTP: what the store and the envelope cost on their own.
void BM_HandleCompleteGridsNoHttp(benchmark::State& state) {
    Served& served = Server();
    const ScriptHandler handler(*served.store);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string envelope = handler.Handle(Script::GetCompleteGrids, "are_full_version=1");
        bytes += envelope.size();
        // Keeps the compiler from dropping an envelope whose content is never read.
        benchmark::DoNotOptimize(envelope.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Wall time is used for these rates because CPU time of the benchmark threads would leave out
// waiting, and in the HTTP cases the server's work on other threads.
BENCHMARK(BM_HandleCompleteGridsNoHttp)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetCompleteGrids)->Threads(1)->Threads(8)->Threads(32)->UseRealTime();
BENCHMARK(BM_OwnedGridsVersions)->Threads(1)->Threads(32)->UseRealTime();
BENCHMARK(BM_DownloadTenGrids)->Threads(1)->Threads(32)->UseRealTime();
BENCHMARK(BM_VoiceCommandsVersion)->Threads(32)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
