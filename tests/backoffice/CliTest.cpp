/*
 * Runs the back office executable as a separate process and judges it by its exit codes, its
 * printed text and one HTTP answer. Short commands run to completion through a shell, with their
 * output collected for matching. The server is spawned directly instead, because the test needs
 * its process id to stop it; the port is learned from the first line it prints. Each test keeps
 * its database in a temporary folder of its own, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/backoffice/TempDir.h"

using echogrid::testing::FixturePath;
using echogrid::testing::TempDir;

extern char** environ;

namespace {

struct Outcome {
    // Stays -1 when the pipe cannot be opened or the tool dies from a signal, which no real exit
    // status (0 to 255) can be mistaken for.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The arguments are pasted into a shell command line as they are, so callers must pass text that
// the shell splits as they intend.
Outcome RunTool(const std::string& arguments) {
    Outcome outcome;
    const std::string command = std::string(ECHOGRID_BACKOFFICE_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
    // pclose waits for the child and returns a wait status, not the exit code itself, hence the
    // macros on the next line.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(BackOfficeCli, ImportReportsChangesAndRefusesInvalidContent) {
    TempDir temp;
    const std::string db = (temp / "bo.db").string();

    const Outcome first = RunTool("import " + FixturePath("content").string() + " --db " + db);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("grid 1 (grids/sun.json): added, version 1"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("voice commands (3): added, version 1"), std::string::npos) << first.output;

    // Uses the database filled by the first import, so the order of these runs matters.
    const Outcome again = RunTool("import " + FixturePath("content").string() + " --db " + db);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.output.find("grid 2 (grids/ete.json): unchanged, version 5"), std::string::npos) << again.output;

    const Outcome bad = RunTool("import " + FixturePath("invalid").string() + " --db " + db);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("import refused, nothing written"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("grids/overflow.json (grid 8)"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("grids/broken.json"), std::string::npos) << bad.output;

    EXPECT_EQ(RunTool("import").exitCode, 2);
    // 70000 lies above 65535, the highest TCP port, so it must end as a usage error before any
    // server starts.
    EXPECT_EQ(RunTool("serve --port 70000").exitCode, 2);
}

TEST(BackOfficeCli, ServeSeedsAnEmptyDatabasePrintsItsPortAndStopsOnSigterm) {
    TempDir temp;
    const std::string db = (temp / "bo.db").string();
    const std::string content = FixturePath("content").string();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Port 0 lets the system pick a free port, which is why the test has to read the real one from
    // the output.
    const char* argv[] = {ECHOGRID_BACKOFFICE_EXE, "serve", "--db", db.c_str(), "--host", "127.0.0.1",
                          "--port", "0", "--content", content.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this write end, the read loop below would never see end of file if
    // the server died before printing a line.
    close(out[1]);

    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch match;
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    const bool matched = std::regex_match(line, match, listening);
    EXPECT_TRUE(matched) << line;
    // A plain condition, not an ASSERT, so that a wrong first line still leads on to the kill and
    // waitpid below.
    if (matched) {
        httplib::Client client("127.0.0.1", std::stoi(match[1]));
        auto res = client.Post("/backoffice/php/get_owned_grids.php", "player_id=-1&are_full_version=0",
                               "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(nlohmann::json::parse(res->body)["content"].size(), 2u) << res->body;
    }

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // SIGTERM's default action would end the process by signal and make this false, so the server
    // must handle it and exit by itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
