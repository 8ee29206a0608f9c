// Bytes -> a back-office answer -> the texts version and list readers, merged into a
// handler's list: one entry per key, whatever repeats.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "online/DatabaseHandler.h"
#include "online/OnlineContentReaders.h"
#include "online/OnlineLocalizedTextsHandler.h"
#include "save/UserSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace echogrid;
    // Status 200 makes the answer look delivered, leaving the verdict to depend on the body.
    platform::HttpResponse response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    const DatabaseHandler::Verdict verdict = DatabaseHandler::ReadAnswer(response);
    if (verdict.code != DatabaseHandler::kSuccess) return 0;
    // The result is dropped: this call only has to survive whatever the root holds.
    ReadContentVersionNb(verdict.root);
    const nlohmann::json* content = AnswerContent(verdict.root);
    if (content == nullptr) return 0;
    const auto texts = ReadLocalizedTexts(*content);
    if (!texts) return 0;
    UserSave save;
    OnlineLocalizedTextsHandler handler(&save);
    // Must come before the additions: it ties the handler to the save's own list, which is the one
    // checked afterwards.
    handler.LoadSavedLocalizedTexts(save.localizedTextsDatas);
    for (const auto& text : *texts) handler.AddLocalizedTextData(text);
    std::set<std::string> keys;
    for (const auto& text : save.localizedTextsDatas) {
        // insert reports false for a key already seen, so input texts with keys a, b, a may leave
        // only two entries.
        if (!text || text->_textKey.empty() || !keys.insert(text->_textKey).second) __builtin_trap();
        // Looking up the key must lead back to this very entry.
        if (handler.GetLocalizedTextData(text->_textKey) != text) __builtin_trap();
    }
    return 0;
}
