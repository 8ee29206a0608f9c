// Which advertising backend a run gets, from the flag or the ads settings.
#include "app/AdsBackend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends/HouseAds.h"
#include "platform/backends/NoFillAds.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SettingsAssets.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

// Gives the file's bytes as they are on disk. A path that cannot be opened gives an empty string,
// with no failure raised here.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real house ads list is copied into the fake file store under /content, so the tests serve
// the bundled ads without a content folder on disk. The content folder is not held by the fixture,
// so the destructor clears it or it would carry over into the next test.
class AdsBackendTest : public EngineTest {
protected:
    AdsBackendTest() {
        SettingsAssets::SetContentFolder("/content");
        platform.files.SetFile("/content/ads/house_ads.json", ReadSource("content/ads/house_ads.json"));
    }
    ~AdsBackendTest() override { SettingsAssets::SetContentFolder(""); }

    // Both values are pasted into the JSON unescaped, so a quote or backslash in them would break
    // it. Call it before MakeAdsBackend.
    void Settings(const std::string& backend, const std::string& list = "ads/house_ads.json") {
        platform.files.SetFile("/content/ads/AdsSettings.json", R"({"type": "AdsSettings", "backend": ")" + backend +
                                                                    R"(", "houseAdsFile": ")" + list + R"("})");
    }

    // The headline of the native ad the backend serves, "" when it serves none.
    std::string NativeTitle(platform::IAds& ads) {
        // A single Poll after the load must be enough for the content to arrive, as nothing here
        // waits or retries.
        ads.LoadNative("unit");
        ads.Poll();
        const auto content = ads.NativeContent();
        return content ? content->title : std::string();
    }

    FakePlatform platform;
};

TEST_F(AdsBackendTest, TheFlagOrElseTheSettingsPickTheBackend) {
    struct Case {
        const char* settings;
        const char* choice;
        bool house;
    };
    // A named choice wins over the settings: "HouseAds" with the flag "NoFill" serves nothing. An
    // empty choice leaves it to the settings, and an unknown name there ends in no fill.
    const Case cases[] = {{"NoFill", "", false},
                          {"HouseAds", "", true},
                          {"HouseAds", "NoFill", false},
                          {"NoFill", "HouseAds", true},
                          {"Elsewhere", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " / " + c.choice);
        Settings(c.settings);
        auto ads = MakeAdsBackend(c.choice, platform.files);
        ASSERT_NE(ads, nullptr);
        // Checking both types means a third kind of backend fails too, whichever way the case
        // goes.
        EXPECT_EQ(dynamic_cast<platform::HouseAds*>(ads.get()) != nullptr, c.house);
        EXPECT_EQ(dynamic_cast<platform::NoFillAds*>(ads.get()) != nullptr, !c.house);
        EXPECT_EQ(NativeTitle(*ads).empty(), !c.house);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown backend \"Elsewhere\""));
}

TEST_F(AdsBackendTest, AHouseAdsListOutsideTheContentFolderIsNotRead) {
    // "/content/" joined with "../secret.json" leads to this file. It is a valid list with no ads,
    // so reading it would leave the title empty below.
    platform.files.SetFile("/secret.json", R"({"type": "HouseAds", "ads": []})");
    Settings("HouseAds", "../secret.json");
    auto ads = MakeAdsBackend("", platform.files);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not inside the content folder"));
    // The bundled list instead, in the player's language as it changes (it stayed in the
    // starting one after a switch in the options).
    EXPECT_FALSE(NativeTitle(*ads).empty());
    auto* house = dynamic_cast<platform::HouseAds*>(ads.get());
    ASSERT_NE(house, nullptr);
    // The same instance is asked after each change, so a language fixed at construction fails one
    // of the two passes.
    for (const auto& [stored, language] : {std::pair{"French", "fr"}, std::pair{"English", "en"}}) {
        platform.prefs.Set("Lang", stored);
        EXPECT_EQ(house->Language(), language);
    }
}

TEST_F(AdsBackendTest, InstallingTheBackendKeepsTheOtherServices) {
    platform::NoFillAds ads;
    InstallAds(&ads);
    EXPECT_EQ(platform::Services::Current().ads, &ads);
    EXPECT_EQ(platform::Services::Current().files, &platform.files);
    EXPECT_EQ(platform::Services::Current().speechSynthesis, &platform.speech);
    // The local backend dies with this test body, so the services must point back to the
    // platform's own before that.
    InstallAds(&platform.ads);
}

}  // namespace
}  // namespace echogrid::testing
