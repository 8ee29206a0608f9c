// Bytes as a save file: envelope reader, JSON, UserSave. Whatever loads must save
// and load back to the same text; nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/doubles/FakePlatform.h"
#include "save/SaveEnvelope.h"
#include "save/UserSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    auto envelope = echogrid::SaveEnvelope::Unwrap(bytes);
    if (envelope.ok) {
        echogrid::UserSave save;
        if (save.Deserialize(envelope.text)) {
            const std::string text = save.Serialize();
            echogrid::UserSave again;
            if (!again.Deserialize(text) || again.Serialize() != text) std::abort();
        }
    }

    // The whole load path, unreadable-file handling included.
    echogrid::testing::FakePlatform platform;
    platform.files.SetFile("/data//UserSave.dat", bytes);
    echogrid::UserSave save;
    save.saveFilename = "UserSave.dat";
    save.ResetStateBeforeLoadingSave();
    save.Initialize();
    if (!save.LastUnreadableCopy().empty() && platform.files.FileContents(save.LastUnreadableCopy()) != bytes)
        std::abort();
    if (!save.Save()) std::abort();
    return 0;
}
