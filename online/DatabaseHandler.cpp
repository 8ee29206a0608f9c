/*
 * Posts forms to the back office's scripts and reports each outcome through a callback. The public
 * requests fill a Post with MakePost and pass it to the PostCR coroutine, which sends it, waits
 * for the answer or the deadline, and lets ReadAnswer turn the response into a Verdict. A success
 * code gives the parsed JSON to onComplete; anything else gives a code to onFail and a line to the
 * log. A sequence stopped while waiting calls neither callback, and InFlightGuard cancels its
 * request.
 */
#include "online/DatabaseHandler.h"

#include <limits>
#include <memory>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Services.h"

// clang 14 cannot emit fuzzing coverage for a coroutine under a sanitizer ("Cannot
// represent a difference across sections"): the sequence is left uninstrumented.
#if defined(__clang__)
#define ECHOGRID_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define ECHOGRID_NO_COVERAGE
#endif

namespace echogrid {
namespace {

using engine::Log;

constexpr std::size_t kLoggedBodyLimit = 200;

// The answers nest a few levels (an envelope, a list, a grid, its words). The JSON
// library copies, prints and compares a tree by calling itself once per level, so an
// answer nested thousands deep would overflow the stack: it is refused unread.
constexpr std::size_t kMaxAnswerDepth = 64;

// Whether the brackets of a JSON text, outside its strings, nest deeper than `limit`.
bool NestedDeeperThan(const std::string& text, std::size_t limit) {
    // A flat scan with a counter, not recursion, so the text's own depth cannot exhaust the stack
    // here. With a limit of 2, "[[[" returns true at the third bracket.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so \" does not end the string while the
            // last quote of \\" does.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned counter
            // round to a huge depth; such text is left for the parser to refuse.
            --depth;
        }
    }
    return false;
}

// Counts bytes: a body of 200 comes back whole, one of 201 as its first 200 plus "...".
std::string Excerpt(const std::string& body) {
    if (body.size() <= kLoggedBodyLimit) return body;
    return body.substr(0, kLoggedBodyLimit) + "...";
}

void AddGridsId(platform::Form& form, const std::optional<std::vector<int32_t>>& gridsId) {
    // No list leaves the field out of the form, whereas an empty list still sends "[]".
    if (gridsId) form.push_back({"grids_id", DatabaseHandler::FormatGridsId(*gridsId)});
}

// Where a request's outcome lands; shared with the completion, which may outlive the sequence.
struct Pending {
    bool done = false;
    platform::HttpResponse response;
};

// Cancels the request when the sequence is stopped before its answer.
class InFlightGuard {
public:
    // Keeps a plain pointer to the client, which must therefore outlive the guard. Copying is
    // deleted because two guards would cancel the same request twice.
    InFlightGuard(platform::IHttpClient& http, platform::HttpRequestId id) : http_(&http), id_(id) {}
    ~InFlightGuard() {
        if (http_ != nullptr) http_->Cancel(id_);
    }
    InFlightGuard(const InFlightGuard&) = delete;
    InFlightGuard& operator=(const InFlightGuard&) = delete;
    void Release() { http_ = nullptr; }

private:
    platform::IHttpClient* http_;
    platform::HttpRequestId id_;
};

}  // namespace

// The folder is computed from the base address as it stands at this call.
void DatabaseHandler::Init() { phpScriptFolder = backOfficeBaseUrl + kScriptsPath; }

// Ids 3, 7 and 12 give "[3,7,12]", without spaces; no ids give "[]".
std::string DatabaseHandler::FormatGridsId(const std::vector<int32_t>& gridsId) {
    std::string text = "[";
    for (std::size_t i = 0; i < gridsId.size(); ++i) {
        if (i != 0) text.push_back(',');
        text += std::to_string(gridsId[i]);
    }
    text.push_back(']');
    return text;
}

DatabaseHandler::Verdict DatabaseHandler::ReadAnswer(const platform::HttpResponse& response) {
    Verdict verdict;
    if (response.transportFailed) {
        verdict.failureText = response.error.empty() ? "no answer" : response.error;
        return verdict;
    }
    if (!response.IsHttpSuccess()) {
        verdict.failureText = "HTTP error " + std::to_string(response.status);
        return verdict;
    }
    // Set ahead of the checks, so every early return below carries this code until the answer's
    // own code has been read.
    verdict.code = kUnreadableAnswer;
    if (NestedDeeperThan(response.body, kMaxAnswerDepth)) {
        verdict.failureText = "unreadable answer: nested deeper than " + std::to_string(kMaxAnswerDepth) + " levels";
        return verdict;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and is refused by the next test.
    nlohmann::json root = nlohmann::json::parse(response.body, nullptr, false);
    const auto code = root.is_object() ? root.find("code") : root.end();
    if (!root.is_object() || code == root.end() || !code->is_number_integer()) {
        verdict.failureText = "unreadable answer: " + Excerpt(response.body);
        return verdict;
    }
    // Unsigned values are compared as unsigned: 18446744073709551615 converted to int64_t would
    // become -1 and pass the range test.
    const bool fits = code->is_number_unsigned()
                          ? code->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                          : code->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                code->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) {
        verdict.failureText = "unreadable answer: " + Excerpt(response.body);
        return verdict;
    }
    verdict.code = static_cast<int32_t>(code->get<int64_t>());
    if (verdict.code != kSuccess) {
        const auto content = root.find("content");
        // A refusal without content is still a valid answer with an empty text. String content is
        // taken without its JSON quotes, other content as JSON text.
        if (content == root.end()) verdict.failureText = "";
        else verdict.failureText = Excerpt(content->is_string() ? content->get<std::string>() : content->dump());
        return verdict;
    }
    // Moved last, because the iterator code points into root.
    verdict.root = std::move(root);
    return verdict;
}

// Callers pass string literals as failurePrefix, so it stays valid however long the sequence runs.
// Body logging keeps Post's default unless the caller changes it.
DatabaseHandler::Post DatabaseHandler::MakePost(std::string_view script, platform::Form form,
                                                const char* failurePrefix) const {
    Post post;
    post.url = GetScriptUrl(script);
    post.form = std::move(form);
    post.timeout = requestTimeout;
    post.failurePrefix = failurePrefix;
    return post;
}

// Static, taking everything by value: the sequence never reaches back into this object,
// whichever component owns it.
ECHOGRID_NO_COVERAGE engine::Sequence DatabaseHandler::PostCR(Post post, CompleteCallback onComplete, FailCallback onFail) {
    const platform::ServiceSet& services = platform::Services::Current();
    if (services.http == nullptr) {
        Log::Error(post.url + ": Error: no HTTP client installed");
        if (onFail) onFail(kTransportFailure);
        co_return;
    }
    // The same client is used for posting and cancelling, even if the current services change
    // during the wait; it must outlive the sequence.
    platform::IHttpClient& http = *services.http;
    // The completion holds its own share, so an answer arriving after the sequence is gone still
    // writes to live memory.
    auto pending = std::make_shared<Pending>();
    const platform::HttpRequestId id =
        http.PostForm(post.url, post.form, post.timeout, [pending](const platform::HttpResponse& response) {
            // The response is stored before the flag that ends the wait.
            pending->response = response;
            pending->done = true;
        });
    InFlightGuard guard(http, id);

    // A timeout of zero or less means no deadline: only an answer or a stop ends the wait.
    const bool bounded = post.timeout.count() > 0;
    // Milliseconds become seconds: a timeout of 15000 at time 100 gives a deadline of 115.
    const double deadline = engine::Time::unscaledTime() + static_cast<double>(post.timeout.count()) / 1000.0;
    // A named awaiter: GCC 12 destroys a temporary one twice when the sequence is stopped mid-wait.
    engine::WaitUntil answered(
        [pending, bounded, deadline] { return pending->done || (bounded && engine::Time::unscaledTime() >= deadline); });
    co_await answered;
    // The wait can end for two reasons, so the flag is tested again; an answer present at the
    // deadline still counts.
    if (!pending->done) {
        // The backend's own time-out normally fires first; this one holds for any backend.
        http.Cancel(id);
        // Filling in a failed response sends a time-out down the same path as a network failure.
        pending->response.transportFailed = true;
        pending->response.error = "no answer within " + std::to_string(post.timeout.count()) + " ms";
    }
    // The request is answered or already cancelled by now, so the guard must not cancel it again.
    guard.Release();

    const platform::HttpResponse& response = pending->response;
    if (response.transportFailed || !response.IsHttpSuccess()) {
        // Called only for the failure text. The caller gets kTransportFailure whatever the HTTP
        // status, which appears in the log alone.
        const Verdict failed = ReadAnswer(response);
        Log::Error(post.url + ": Error: " + failed.failureText);
        if (onFail) onFail(kTransportFailure);
        co_return;
    }
    // Logs the body uncut, unlike the excerpts in failure texts.
    if (post.logBody) Log::Info("script response: " + response.body);
    Verdict verdict = ReadAnswer(response);
    if (verdict.code == kSuccess) {
        if (onComplete) onComplete(verdict.root);
        co_return;
    }
    // The code is the back office's own or kUnreadableAnswer. The callback runs before the warning
    // is logged.
    if (onFail) onFail(verdict.code);
    Log::Warning(std::string(post.failurePrefix) + verdict.failureText);
}

engine::Sequence DatabaseHandler::CheckServerConnectionCR(CompleteCallback onComplete, FailCallback onFail) const {
    return PostCR(MakePost("check_connection.php", {}, "Check server connection failed! "), std::move(onComplete),
                  std::move(onFail));
}

engine::Sequence DatabaseHandler::GetOwnedGridsCR(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                                                  CompleteCallback onComplete, FailCallback onFail) const {
    platform::Form form{{"player_id", "-1"}, {"are_full_version", areFullVersion ? "1" : "0"}};
    AddGridsId(form, gridsId);
    Post post = MakePost("get_owned_grids.php", std::move(form), "Get owned grids failed! ");
    // Full versions are kept out of the log, since PostCR would write the whole body.
    post.logBody = !areFullVersion;
    return PostCR(std::move(post), std::move(onComplete), std::move(onFail));
}

engine::Sequence DatabaseHandler::GetCompleteGridsCR(bool areFullVersion, std::optional<std::vector<int32_t>> gridsId,
                                                     CompleteCallback onComplete, FailCallback onFail) const {
    platform::Form form{{"are_full_version", areFullVersion ? "1" : "0"}};
    AddGridsId(form, gridsId);
    return PostCR(MakePost("get_complete_grids.php", std::move(form), "Get complete grids failed! "),
                  std::move(onComplete), std::move(onFail));
}

// The type is sent as decimal text, with no check of its value here.
engine::Sequence DatabaseHandler::GetVoiceCommands(int32_t type, CompleteCallback onComplete, FailCallback onFail) const {
    return PostCR(MakePost("get_localized_voice_commands.php", {{"type", std::to_string(type)}},
                           "Get GetVoiceCommandsfailed! "),
                  std::move(onComplete), std::move(onFail));
}

engine::Sequence DatabaseHandler::GetLocalizedTexts(int32_t type, CompleteCallback onComplete, FailCallback onFail) const {
    return PostCR(MakePost("get_localized_texts.php", {{"type", std::to_string(type)}}, "Get GetLocalizedTexts! "),
                  std::move(onComplete), std::move(onFail));
}

}  // namespace echogrid
