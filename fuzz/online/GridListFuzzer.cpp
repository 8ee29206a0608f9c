// Bytes -> a back-office answer -> the grid list reader and the grid download reader.
// Whatever the bytes, every grid let through must pass the validator.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "model/GridValidator.h"
#include "online/DatabaseHandler.h"
#include "online/OnlineContentReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace echogrid;
    platform::HttpResponse response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    const DatabaseHandler::Verdict verdict = DatabaseHandler::ReadAnswer(response);
    if (verdict.code != DatabaseHandler::kSuccess) return 0;
    const nlohmann::json* content = AnswerContent(verdict.root);
    if (content == nullptr) return 0;
    if (const auto versions = ReadGridVersions(*content)) {
        if (versions->size() > content->size()) __builtin_trap();
    }
    if (const auto grids = ReadDownloadedGrids(*content)) {
        for (const auto& grid : *grids) {
            if (!grid || !ValidateGrid(*grid).empty()) __builtin_trap();
        }
    }
    return 0;
}
