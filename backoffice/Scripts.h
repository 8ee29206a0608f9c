#pragma once
// The five form-post scripts: each takes a URL-encoded form body and always
// answers with an envelope {"code": ..., "content": ...}; code 1 is success.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/ContentStore.h"

namespace echogrid::backoffice {

enum class Script : int32_t {
    CheckConnection = 0,
    GetOwnedGrids = 1,
    GetCompleteGrids = 2,
    GetLocalizedVoiceCommands = 3,
    GetLocalizedTexts = 4,
};

inline constexpr Script kAllScripts[] = {Script::CheckConnection, Script::GetOwnedGrids, Script::GetCompleteGrids,
                                         Script::GetLocalizedVoiceCommands, Script::GetLocalizedTexts};

// "check_connection.php" and so on.
std::string_view ScriptFileName(Script script);
std::optional<Script> ScriptFromFileName(std::string_view fileName);

inline constexpr int32_t kCodeSuccess = 1;
inline constexpr int32_t kCodeBadForm = 2;      // the form is malformed; content says why
inline constexpr int32_t kCodeServerError = 3;  // the store failed; content says so

inline constexpr size_t kDefaultMaxGridIds = 1000;

std::string FailureEnvelope(int32_t code, std::string_view message);

class ScriptHandler {
public:
    explicit ScriptHandler(IContentStore& store, size_t maxGridIds = kDefaultMaxGridIds)
        : store_(store), maxGridIds_(maxGridIds) {}

    // Never throws: store failures become a kCodeServerError envelope.
    std::string Handle(Script script, std::string_view formBody) const;

private:
    IContentStore& store_;
    size_t maxGridIds_;
};

}  // namespace echogrid::backoffice
