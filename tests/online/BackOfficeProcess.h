#pragma once
// The real back office as a child process on a free loopback port, with its own
// database in a temporary folder. Stopped (SIGTERM, then SIGKILL) when destroyed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace echogrid::testing {

class BackOfficeProcess {
public:
    BackOfficeProcess() = default;
    // A copy would signal the same process, close the same descriptor and delete the same folder a
    // second time.
    BackOfficeProcess(const BackOfficeProcess&) = delete;
    BackOfficeProcess& operator=(const BackOfficeProcess&) = delete;
    ~BackOfficeProcess() { Stop(); }

    // Starts `exe serve` seeded from `contentDir`; false with the reason when it does not
    // announce its port within the time limit.
    bool Start(const std::string& exe, const std::string& contentDir, std::string* why) {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/echogrid-online-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return Fail(why, "no temporary folder");
        folder_ = pattern;
        const std::string db = folder_ + "/backoffice.db";
        const std::string errors = folder_ + "/stderr.txt";
        int out[2];
        if (pipe(out) != 0) return Fail(why, "no pipe");
        pid_ = fork();
        if (pid_ < 0) return Fail(why, "fork failed");
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO);
            close(out[0]);
            execl(exe.c_str(), exe.c_str(), "serve", "--db", db.c_str(), "--host", "127.0.0.1", "--port", "0",
                  "--content", contentDir.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers that
            // the child inherited from the test process.
            _exit(127);
        }
        // With the parent's write end closed, the child's exit makes read return 0 and ends the
        // loop before the 20 seconds are over.
        close(out[1]);
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd ready{out[0], POLLIN, 0};
            // The 100 ms limit brings control back to the loop condition, so a silent child cannot
            // block past the deadline.
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        stdout_ = out[0];  // kept open: the server may still write to it
        // "listening on 127.0.0.1:PORT"
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos)
            return Fail(why, "no port announced; stdout was \"" + line + "\"");
        port_ = std::atoi(line.c_str() + colon + 1);
        return port_ > 0 || Fail(why, "bad port in \"" + line + "\"");
    }

    int port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // Its exit code after a SIGTERM (-1 when it had to be killed or was not running): a
    // leak or race the sanitizers find in it at exit shows only there.
    int Stop() {
        int code = -1;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            pid_t done = 0;
            for (int i = 0; i < 100 && (done = waitpid(pid_, &status, WNOHANG)) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            } else if (done == pid_ && WIFEXITED(status)) {
                code = WEXITSTATUS(status);
            }
            pid_ = -1;
        }
        if (stdout_ >= 0) {
            close(stdout_);
            stdout_ = -1;
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
        return code;
    }

private:
    static bool Fail(std::string* why, const std::string& reason) {
        if (why) *why = reason;
        return false;
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::string folder_;
};

}  // namespace echogrid::testing
