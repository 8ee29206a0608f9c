#pragma once
// An engine on the virtual clock, a double of every device service, and a tiny text
// table in French (the localization is static: emptied again at the end).
#include <string>

#include "localization/Localization.h"
#include "platform/doubles/FakePlatform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {

inline constexpr const char* kVoiceTexts =
    "Key|French|English\n"
    "VOC_PLEASE_REPEAT|Pouvez-vous répéter ?|Please say it again.\n";

class VoiceTest : public EngineTest {
protected:
    VoiceTest() {
        Localization::Reset();
        Localization::LoadLocalizationText(kVoiceTexts);
        Localization::SetCurrentLanguage(ELang::French);
    }
    ~VoiceTest() override { Localization::Reset(); }

    FakePlatform platform;
};

}  // namespace echogrid::testing
