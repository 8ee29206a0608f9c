#include "backoffice/BackOfficeServer.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/Log.h"

namespace echogrid::backoffice {

struct BackOfficeServer::Impl {
    Impl(IContentStore& store, ServerOptions opts) : options(std::move(opts)), handler(store, options.maxGridIds) {}
    ServerOptions options;
    ScriptHandler handler;
    httplib::Server server;
    int listenSocket = -1;
};

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

enum class Body : int32_t { Read = 0, Multipart = 1, Refused = 2 };

// Reads the whole body into `keep` (or drops it), so that nothing of it is left to be
// taken for the next request of a kept-alive connection. When refused, the answer is
// set (413 or 400) and the connection is closed after it.
Body ReadBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
              size_t limit, std::string* keep) {
    // A request with neither header carries no body (a bare POST).
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) return Body::Read;
    // The library only reads a multipart body through its multipart reader (the plain
    // one throws); the game never sends one, so it is drained and refused.
    const bool multipart = req.is_multipart_form_data();
    std::string* into = multipart ? nullptr : keep;
    size_t size = 0;
    bool tooLarge = false;
    const auto receive = [&](const char* data, size_t length) {
        size += length;
        if (size > limit) {
            tooLarge = true;
            return false;
        }
        if (into) into->append(data, length);
        return true;
    };
    const bool read = multipart ? reader([](const httplib::MultipartFormData&) { return true; }, receive)
                                : reader(receive);
    if (read && !tooLarge) return multipart ? Body::Multipart : Body::Read;
    // The library itself refuses an announced length above the limit with 413.
    const bool refused = tooLarge || res.status == 413;
    res.status = refused ? 413 : 400;
    res.set_header("Connection", "close");
    res.set_content(FailureEnvelope(kCodeBadForm, refused ? "request body too large" : "request body could not be read"),
                    kJson);
    return Body::Refused;
}

// The library registers paths as regular expressions: a script's path must match
// itself only ("." in ".php" would match any character).
std::string RegexLiteral(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The library lets each worker wait out its keep-alive time (5 s) on an idle
// connection before a stop completes. Shutting the read side of the connections
// accepted on `port` ends those waits at once; an answer being written still goes out.
void WakeConnectionsOf(int port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        int value = 0;
        socklen_t length = sizeof value;
        if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &value, &length) != 0 || value != IPPROTO_TCP) continue;
        length = sizeof value;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) != 0 || value != 0) continue;
        sockaddr_storage local{};
        socklen_t size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
        int localPort = -1;
        if (local.ss_family == AF_INET) localPort = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        if (local.ss_family == AF_INET6) localPort = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        if (localPort == port) ::shutdown(fd, SHUT_RD);
    }
}

}  // namespace

BackOfficeServer::BackOfficeServer(IContentStore& store, ServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {
    auto& server = impl_->server;
    const size_t threads = impl_->options.threads ? impl_->options.threads : 1;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Without it each small answer waits on the peer's delayed ACK (tens of ms).
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_payload_max_length(impl_->options.maxBodyBytes);
    // The library would answer a "Range" header with parts of the answer, each a copy
    // of it: thousands of ranges in one small header make a body of hundreds of MB.
    // The game never asks for part of an answer. The request is the library's own
    // non-const object, so the cast is defined.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const_cast<httplib::Request&>(req).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        impl_->listenSocket = static_cast<int>(sock);
    });

    for (Script script : kAllScripts) {
        const std::string path = RegexLiteral(std::string(kScriptFolder) + std::string(ScriptFileName(script)));
        // Reading the body ourselves keeps the whole limit for forms: the library's
        // own form parsing would refuse long "grids_id" lists with a bare 413.
        server.Post(path, [this, script](const httplib::Request& req, httplib::Response& res,
                                         const httplib::ContentReader& reader) {
            std::string body;
            switch (ReadBody(req, res, reader, impl_->options.maxBodyBytes, &body)) {
                case Body::Read:
                    // Moved in: set_content would copy a download of tens of KB once more.
                    res.body = impl_->handler.Handle(script, body);
                    res.set_header("Content-Type", kJson);
                    break;
                case Body::Multipart:
                    res.set_content(FailureEnvelope(kCodeBadForm, "the form must be URL-encoded"), kJson);
                    break;
                case Body::Refused: break;
            }
        });
    }
    // Any exception escaping a handler is a fault here, but the player still gets an envelope.
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        engine::Log::Error("back office: " + req.path + ": " + what);
        res.status = 200;
        res.set_header("Connection", "close");
        res.set_content(FailureEnvelope(kCodeServerError, "the back office failed to answer"), kJson);
    });
    // Without this the library answers a bare POST to an unknown path with 400.
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
        if (ReadBody(req, res, reader, impl_->options.maxBodyBytes, nullptr) != Body::Refused) res.status = 404;
    });
}

BackOfficeServer::~BackOfficeServer() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

int BackOfficeServer::Bind() {
    const auto& o = impl_->options;
    port_ = o.port == 0 ? impl_->server.bind_to_any_port(o.host)
                        : (impl_->server.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port_ < 0) {
        engine::Log::Error("back office: cannot listen on " + o.host + ":" + std::to_string(o.port));
        return port_;
    }
    // The library listens with a backlog of 5: a burst of players connecting at once
    // would see resets. Listening again on the bound socket only raises the backlog.
    if (impl_->listenSocket >= 0) ::listen(impl_->listenSocket, SOMAXCONN);
    return port_;
}

void BackOfficeServer::Run() {
    running_ = true;
    if (!stopRequested_) impl_->server.listen_after_bind();
    running_ = false;
}

int BackOfficeServer::Start() {
    if (Bind() < 0) return -1;
    thread_ = std::thread([this] { Run(); });
    return port_;
}

void BackOfficeServer::Stop() {
    stopRequested_ = true;
    // The library's stop() does nothing until listening has begun: wait for that.
    while (running_ && !impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->server.stop();
    // No new connection can be accepted now: the ones left are ours to wake.
    if (port_ > 0) WakeConnectionsOf(port_);
}

}  // namespace echogrid::backoffice
