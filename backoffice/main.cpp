// echogrid-backoffice: serve the five scripts, or import a content folder.
#include <pthread.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backoffice/BackOfficeServer.h"
#include "backoffice/ContentImport.h"
#include "backoffice/Form.h"
#include "backoffice/SqliteContentStore.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using namespace echogrid::backoffice;
using echogrid::engine::Log;

namespace {

// Parses the command line into one Arguments value, which main hands to Serve or Import. Both open
// the store at the given path and load content through ImportContentDir, Serve only when the store
// is empty. Serve then binds, prints the port and blocks until a stop signal arrives or the server
// ends on its own. Misuse prints the usage and exits with 2, a failed run exits with 1.
constexpr const char* kUsage =
    "usage:\n"
    "  echogrid-backoffice serve [--db FILE] [--host HOST] [--port N] [--content DIR] [--threads N]\n"
    "  echogrid-backoffice import DIR [--db FILE]\n"
    "--port 0 picks a free port; the chosen one is printed as \"listening on HOST:PORT\".\n"
    "An empty database is first seeded from --content (default: the repository's content/).\n";

constexpr const char* kDefaultDb = "echogrid-backoffice.db";

// Holds the options of both commands; Import reads only positional and db. A flag given twice
// keeps its last value.
struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    std::string db = kDefaultDb;
    std::string host = "127.0.0.1";
    int port = 0;
    size_t threads = ServerOptions{}.threads;
    std::optional<fs::path> content;
};

// Returns nullopt for a malformed line. The command itself is stored unchecked, since main
// compares it with the two known names.
std::optional<Arguments> Parse(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Arguments a;
    a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Every flag takes a value, so this one test keeps each argv[++i] below in range. An
        // unknown flag followed by a value gets past it and is refused further down.
        if (arg.rfind("--", 0) == 0 && !hasValue) return std::nullopt;
        if (arg == "--db") {
            a.db = argv[++i];
        } else if (arg == "--host") {
            a.host = argv[++i];
        } else if (arg == "--port") {
            const auto port = ParseInt32(argv[++i]);
            if (!port || *port < 0 || *port > 65535) return std::nullopt;
            a.port = *port;
        } else if (arg == "--threads") {
            const auto threads = ParseInt32(argv[++i]);
            if (!threads || *threads < 1 || *threads > 4096) return std::nullopt;
            a.threads = static_cast<size_t>(*threads);
        } else if (arg == "--content") {
            a.content = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            a.positional.push_back(arg);
        }
    }
    return a;
}

// The error_code overloads turn a missing or unreadable path into false instead of an exception,
// so callers can probe any folder.
bool LooksLikeContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "grids", ec) || fs::exists(dir / "voice_commands.json", ec);
}

// --content, else $ECHOGRID_SOURCE_DIR/content, else content/ beside an ancestor of the executable.
std::optional<fs::path> FindContent(const std::optional<fs::path>& flag) {
    // An explicit folder is taken as given: it is not probed, and no other place is tried in its
    // stead.
    if (flag) return *flag;
    if (const char* source = std::getenv("ECHOGRID_SOURCE_DIR"); source && *source) {
        // A variable that points to a folder without content is passed over, and the search goes
        // on from the executable.
        if (LooksLikeContent(fs::path(source) / "content")) return fs::path(source) / "content";
    }
    std::error_code ec;
    // For /opt/eg/bin/tool this tries /opt/eg/bin/content, /opt/eg/content, /opt/content and
    // /content. If the link cannot be read, ec ends the loop before its first turn.
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    while (!ec && !dir.empty()) {
        if (LooksLikeContent(dir / "content")) return dir / "content";
        // The parent of the root is the root itself, so without this break the walk would never
        // end.
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

int Import(const Arguments& a) {
    if (a.positional.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    SqliteContentStore store(a.db);
    const ImportReport report = ImportContentDir(store, a.positional[0]);
    for (const auto& line : DescribeReport(report)) (report.ok ? std::cout : std::cerr) << line << "\n";
    return report.ok ? 0 : 1;
}

// False means only that an import was tried and failed. A store that already has content, or an
// empty one with no folder to seed from, lets the server start.
bool SeedIfEmpty(IContentStore& store, const std::optional<fs::path>& flag) {
    if (!store.IsEmpty()) return true;
    const auto content = FindContent(flag);
    if (!content) {
        Log::Warning("back office: empty database and no content folder found; serving no content");
        return true;
    }
    Log::Info("back office: empty database, seeding from " + content->string());
    const ImportReport report = ImportContentDir(store, *content, true);
    for (const auto& line : DescribeReport(report)) {
        if (report.ok) {
            Log::Info(line);
        } else {
            Log::Error(line);
        }
    }
    return report.ok;
}

int Serve(const Arguments& a) {
    if (!a.positional.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Blocked here, before any thread exists, so that only the waiting thread takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // SQLite's allocation statistics take one process-wide mutex on every allocation,
    // on which the serving threads queued; nothing reads them. Only valid before the
    // first database is opened.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    // Declared before the server, which is built on it, so that it is destroyed after it.
    SqliteContentStore store(a.db);
    if (!SeedIfEmpty(store, a.content)) return 1;

    ServerOptions options;
    options.host = a.host;
    options.port = a.port;
    options.threads = a.threads;
    BackOfficeServer server(store, options);
    const int port = server.Bind();
    if (port < 0) return 1;
    // With --port 0 only Bind's result tells the real port. std::endl flushes, so a process
    // reading this through a pipe gets the line at once.
    std::cout << "listening on " << a.host << ":" << port << std::endl;

    // sigwait receives the signal in an ordinary thread, so logging and Stop run outside any
    // signal handler. The lambda refers to locals of Serve, hence the join before returning.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        Log::Info("back office: stopping on signal " + std::to_string(signal));
        server.Stop();
    });
    server.Run();
    // Wakes the waiter when the server stopped on its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = Parse(argc, argv);
    if (!arguments || (arguments->command != "serve" && arguments->command != "import")) {
        std::cerr << kUsage;
        return 2;
    }
    // Exceptions from either command, such as a database that cannot be opened, end here as one
    // line on stderr and exit code 1.
    try {
        return arguments->command == "serve" ? Serve(*arguments) : Import(*arguments);
    } catch (const std::exception& e) {
        std::cerr << "echogrid-backoffice: " << e.what() << "\n";
        return 1;
    }
}
