#pragma once
// The game's only client of the back office. Each operation posts one URL-encoded form
// to one script and ends by calling exactly one of its receivers, once: onComplete with
// the answer's JSON root (code 1), or onFail with -1 (no answer, time-out, HTTP error
// status), 0 (not a JSON object with an integer "code") or the server's own code.
//
// Operations are timed sequences: start them on a component (any owner, or this
// object through Run). They wait frame by frame; the installed IHttpClient must be
// polled once per frame (Services::PollAll from a frame hook).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Sequence.h"
#include "engine/Singleton.h"
#include "platform/Http.h"

namespace echogrid {

class DatabaseHandler : public engine::Singleton<DatabaseHandler> {
public:
    using CompleteCallback = std::function<void(const nlohmann::json& root)>;
    using FailCallback = std::function<void(int32_t returnedCode)>;

    static constexpr int32_t kTransportFailure = -1;
    static constexpr int32_t kUnreadableAnswer = 0;
    static constexpr int32_t kSuccess = 1;
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout{15000};
    static constexpr const char* kDefaultBackOfficeBaseUrl = "http://127.0.0.1:8080/";
    static constexpr const char* kScriptsPath = "backoffice/php/";

    // The back-office base URL (a setting, ending in "/"); Init derives the script folder from it.
    std::string backOfficeBaseUrl = kDefaultBackOfficeBaseUrl;
    // Folder URL of the scripts, ending in "/".
    std::string phpScriptFolder;
    // An unanswered request fails with -1 after this long (zero: wait for ever).
    std::chrono::milliseconds requestTimeout = kDefaultRequestTimeout;

    // phpScriptFolder = backOfficeBaseUrl + "backoffice/php/".
    void Init();
    std::string GetScriptUrl(std::string_view script) const { return phpScriptFolder + std::string(script); }

    engine::Sequence CheckServerConnectionCR(CompleteCallback onComplete, FailCallback onFail) const;
    // gridsId, when given, must not be empty.
    engine::Sequence GetOwnedGridsCR(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                                     CompleteCallback onComplete, FailCallback onFail) const;
    engine::Sequence GetCompleteGridsCR(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                                        CompleteCallback onComplete, FailCallback onFail) const;
    // type 0: the version; 1: the list.
    engine::Sequence GetVoiceCommands(int32_t type, CompleteCallback onComplete, FailCallback onFail) const;
    engine::Sequence GetLocalizedTexts(int32_t type, CompleteCallback onComplete, FailCallback onFail) const;

    // Starts a sequence on this object, for callers that are plain objects.
    engine::SequenceHandle Run(engine::Sequence sequence) { return StartSequence(std::move(sequence)); }

    // "[4,17,30]".
    static std::string FormatGridsId(const std::vector<int32_t>& gridsId);

    // What one answer means, as the operations decide it: the code, and the root when it is 1.
    struct Verdict {
        int32_t code = kTransportFailure;
        nlohmann::json root;
        std::string failureText;  // what to log after the failure prefix
    };
    static Verdict ReadAnswer(const platform::HttpResponse& response);

private:
    struct Post {
        std::string url;
        platform::Form form;
        std::chrono::milliseconds timeout{0};
        bool logBody = false;
        const char* failurePrefix = "";
    };
    Post MakePost(std::string_view script, platform::Form form, const char* failurePrefix) const;
    static engine::Sequence PostCR(Post post, CompleteCallback onComplete, FailCallback onFail);
};

}  // namespace echogrid
