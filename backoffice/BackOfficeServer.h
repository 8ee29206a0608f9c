#pragma once
// The HTTP face of the back office: POST on the five scripts under
// "/backoffice/php/", every other path 404, bodies above the limit refused (413).
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "backoffice/ContentStore.h"
#include "backoffice/Scripts.h"

namespace echogrid::backoffice {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    size_t maxBodyBytes = size_t{1} << 20;
    size_t threads = 32;  // each kept-alive connection holds one while it waits
    size_t maxGridIds = kDefaultMaxGridIds;
};

inline constexpr const char* kScriptFolder = "/backoffice/php/";

class BackOfficeServer {
public:
    BackOfficeServer(IContentStore& store, ServerOptions options);
    ~BackOfficeServer();
    BackOfficeServer(const BackOfficeServer&) = delete;
    BackOfficeServer& operator=(const BackOfficeServer&) = delete;

    // Binds the socket; the chosen port, or -1 (logged) when binding failed.
    int Bind();
    // Serves until Stop; call after a successful Bind.
    void Run();
    // Bind, then Run on a thread of its own; the port or -1.
    int Start();
    // Safe from any thread, and more than once.
    void Stop();
    int Port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

}  // namespace echogrid::backoffice
