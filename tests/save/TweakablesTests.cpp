/*
 * Loads the real bundled settings assets through an in-memory file system and checks what the
 * Tweakables and VelquinSettings singletons make of them. The fixture copies the assets in and
 * drops both instances, so the first Instance() call in a test does the loading. Tests may
 * therefore change the files beforehand, as the missing-asset test does. Captured logs tell a
 * clean load from one that fell back to defaults.
 */
#include "save/Tweakables.h"

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "platform/doubles/FakePlatform.h"
#include "save/VelquinSettings.h"
#include "tests/support/LogCapture.h"
#include "save/SettingsAssets.h"

namespace echogrid {
namespace {

using engine::LogLevel;

// The bundled assets, served from the in-memory files double at the content folder.
class TweakablesTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the files can be filled here. The
    // instances are dropped so that none loaded by an earlier test is reused.
    TweakablesTest() {
        SettingsAssets::SetContentFolder("/content");
        for (const char* name : {"Tweakables/Tweakables", "Tweakables/VelquinSettings"}) {
            const std::string text = testing::ReadSourceFile(std::string("content/") + name + ".json");
            EXPECT_FALSE(text.empty()) << name;
            platform.files.SetFile(std::string("/content/") + name + ".json", text);
        }
        Tweakables::DropInstance();
        VelquinSettings::DropInstance();
    }
    // Runs before platform and logs are destroyed. Dropping the instances here keeps values a test
    // changed, such as graphMode, from reaching the next one.
    ~TweakablesTest() override {
        Tweakables::DropInstance();
        VelquinSettings::DropInstance();
        SettingsAssets::SetContentFolder("");
    }

    testing::FakePlatform platform;
    testing::LogCapture logs;
};

TEST_F(TweakablesTest, BundledAssetLoadsOnceWithTheSaveSettings) {
    auto& tweakables = Tweakables::Instance();
    EXPECT_EQ(&Tweakables::Instance(), &tweakables);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
    EXPECT_EQ(tweakables.save.saveFilename, "UserSave.dat");
    EXPECT_EQ(tweakables.save.Path(), "/data//UserSave.dat");
    EXPECT_EQ(tweakables.save.orientation, EOrientation::None);
    EXPECT_EQ(tweakables.data.SelectedGridDataSO.GridData(), nullptr);
    for (const char* name : {"touch_btn", "listening", "win", "star1", "star2", "star3", "hint", "word_correct",
                             "word_incorrect"})
        EXPECT_NE(tweakables.sound.GetSoundByName(name), nullptr) << name;
    // The lookup is case-sensitive: "win" is found above, "Win" gives null.
    EXPECT_EQ(tweakables.sound.GetSoundByName("Win"), nullptr);
    EXPECT_FALSE(tweakables.UI.TotalLandscape.empty());
    EXPECT_EQ(Tweakables::assetPath(), "Assets/Resources/Tweakables/Tweakables.asset");
}

TEST_F(TweakablesTest, SkinAndFontFollowTheSave) {
    auto& tweakables = Tweakables::Instance();
    auto& ui = tweakables.UI;
    const std::pair<ESpeechMode, const std::string*> skins[] = {{ESpeechMode::Sans, &ui.SimpleSkinSO},
                                                                {ESpeechMode::Partiel, &ui.SimpleSkinSO},
                                                                {ESpeechMode::None, &ui.SimpleSkinSO},
                                                                {ESpeechMode::Total, &ui.AestheticSkinSO}};
    // Addresses are compared, so the test shows which field was chosen even if two held equal
    // text. Only Total selects the aesthetic skin.
    for (const auto& [mode, skin] : skins) {
        tweakables.save.graphMode = mode;
        EXPECT_EQ(&ui.CurrentSkin(), skin) << ToString(mode);
    }
    // The address checks would pass even if the asset gave both skins the same value, so the
    // contents are compared as well.
    EXPECT_NE(ui.SimpleSkinSO, ui.AestheticSkinSO);
    tweakables.save.currentFont = EFont::OpenDyslexic;
    EXPECT_EQ(&ui.CurrentFont(), &ui.openDyslexic);
    EXPECT_EQ(&ui.CurrentFontPro(), &ui.openDyslexicPro);
    tweakables.save.currentFont = EFont::RobotoRegular;
    EXPECT_EQ(&ui.CurrentFont(), &ui.robotoRegular);
    EXPECT_EQ(&ui.CurrentFontPro(), &ui.robotoRegularPro);
}

TEST_F(TweakablesTest, FrameworkAssetLoads) {
    const auto& settings = VelquinSettings::Instance();
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_FALSE(settings.click.empty());
    EXPECT_FALSE(settings.open.empty());
    ASSERT_EQ(settings.cursors.size(), 2u);
    EXPECT_EQ(settings.cursors[1].pivot[0], 6.0f);
}

TEST_F(TweakablesTest, MissingOrWrongAssetIsReportedAndDefaultsStay) {
    // This must come before the first Instance() call, which reads the asset. One file is absent
    // and the other is valid JSON with the wrong type name; both end in an error and default
    // values.
    platform.files.Remove("/content/Tweakables/Tweakables.json");
    platform.files.SetFile("/content/Tweakables/VelquinSettings.json", R"({"type":"Tweakables"})");
    EXPECT_EQ(Tweakables::Instance().save.saveFilename, "UserSave.dat");
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Settings asset Tweakables/Tweakables not loaded"));
    EXPECT_TRUE(VelquinSettings::Instance().cursors.empty());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "not a VelquinSettings asset"));
}

TEST_F(TweakablesTest, BadValuesInAnAssetAreSkippedWithAWarning) {
    Tweakables tweakables;
    tweakables.ApplyJSON(nlohmann::ordered_json::parse(
        R"({"sound":{"music":3,"Sounds":[{"name":"win","clip":"w.wav"},5]},"save":{"orientation":"up"}})"));
    // The number 5 in the list is dropped while the entry before it is kept, so one bad element
    // does not cost the whole list.
    EXPECT_EQ(tweakables.sound.Sounds.size(), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"music\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"Sounds\""), 1);
    // A bad value in the save section is logged as an error, unlike the warnings for the sound
    // section.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"orientation\""));
    EXPECT_EQ(tweakables.save.orientation, EOrientation::None);
}

}  // namespace
}  // namespace echogrid
