#pragma once
// A loopback HTTP server whose routes answer as a broken back office would.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace echogrid::testing {

// Each route misbehaves in its own way; "/slow" holds its answer until the test ends.
class MisbehavingServer {
public:
    MisbehavingServer() {
        server_.Post(R"(/status500/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"code":1,"content":{"version_nb":1}})", "application/json");
        });
        server_.Post(R"(/html/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>It works!</body></html>", "text/html");
        });
        server_.Post(R"(/code2/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":2,"content":"refused on purpose"})", "application/json");
        });
        server_.Post(R"(/slow/.*)", [this](const httplib::Request&, httplib::Response& res) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(R"({"code":1,"content":{"version_nb":1}})", "application/json");
        });
        server_.Post(R"(/truncated/.*)", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 23, then drops the connection.
            res.set_content_provider(1000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0) sink.write(R"({"code":1,"content":{"v)", 23);
                return offset == 0;
            });
        });
        server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() that comes before the listen loop has started is lost and the join hangs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~MisbehavingServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    // Requests answered so far.
    int Requests() const { return requests_; }
    std::string BaseUrl(const std::string& route) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + route + "/";
    }

private:
    httplib::Server server_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace echogrid::testing
