// Bytes -> the local text resource parser, then every lookup path over what it built.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "localization/Localization.h"
#include "localization/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace echogrid;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LocalizationTable table = ParseLocalizationTable(text);
    for (const auto& [key, texts] : table.dicoLanguages) {
        // Shared by the key and its texts without being cleared: the first replacement traps, so
        // it is still false at each call.
        bool replaced = false;
        ValidUtf8(key, replaced);
        if (replaced) __builtin_trap();  // the parser hands out valid UTF-8 only
        for (const auto& [lang, value] : texts) {
            ValidUtf8(value, replaced);
            if (replaced) __builtin_trap();
        }
    }

    // Localization is reached through static calls, so it is reset to keep one input's texts and
    // language from influencing the next run.
    Localization::Reset();
    Localization::LoadLocalizationText(text);
    // The last language of the list stays current and serves the one-argument lookups below;
    // English is also asked for by name, even where a key lacks it.
    for (ELang lang : Localization::AvailableLanguages()) Localization::SetCurrentLanguage(lang);
    for (const auto& [key, texts] : table.dicoLanguages) {
        Localization::GetText(key);
        Localization::GetText(key, ELang::English);
    }
    // The raw input serves as a key too, which covers unknown and ill-formed keys.
    Localization::GetText(text);
    return 0;
}
