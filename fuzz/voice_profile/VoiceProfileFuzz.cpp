// Bytes as the voice profile a player's data folder keeps. Whatever is read must read
// back as it was written, and nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/VoiceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace echogrid::platform;
    static const std::vector<double> kWarps = {1.4};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto profile = ReadVoiceProfile(text, kWarps, "fr-fr");
    if (!profile) return 0;
    // Written, the level and the means are rounded; read back, they must stay as written.
    const std::string written = WriteVoiceProfile(*profile);
    const auto again = ReadVoiceProfile(written, kWarps, "fr-fr");
    if (!again || WriteVoiceProfile(*again) != written) std::abort();
    return 0;
}
