// Bytes as the preferences file of the data folder. Whatever loads must save and load
// back to the same file; a file that does not load is set aside whole; nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Files.h"
#include "platform/JsonPreferences.h"
#include "platform/doubles/MemoryFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace echogrid;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testing::MemoryFileSystem files;
    const std::string path = platform::ResolvePath(files.DataFolder(), platform::kPreferencesFileName);
    files.SetFile(path, bytes);

    platform::JsonPreferences first(files);
    if (first.Values().empty()) {
        // Either nothing usable was in it, or it was set aside untouched.
        const auto aside = files.FileContents(path + ".corrupt");
        if (aside && *aside != bytes) std::abort();
    }
    if (!first.Save()) std::abort();
    const auto saved = files.FileContents(path);
    if (!saved) std::abort();

    platform::JsonPreferences second(files);
    if (second.Values() != first.Values() || !second.Save() || files.FileContents(path) != saved) std::abort();
    return 0;
}
