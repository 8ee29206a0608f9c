/*
 * Launches the game's scenes on fake platform services and checks the state the GameManager leaves
 * behind. The fixture registers a start scene and a main scene; Launch loads the first, and the
 * Loading component in it leads to the second, where AddGameManager builds the manager and its
 * neighbours. RecordingScreens captures the platform's state at the moment of its Init, which lets
 * the tests check the order of startup. Settings, localization, scenes and the time scale are
 * static, so the fixture and the tests put back what they change.
 */
#include "app/GameManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Loading.h"
#include "audio/AudioManager.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "online/DatabaseHandler.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "online/OnlineContentManager.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"
#include "save/VelquinSettings.h"
#include "tests/support/EngineFixture.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using engine::SceneObject;

// An unreadable file comes back as an empty string, which the fixture would then install as the
// settings, so a wrong source folder shows up as failing settings, not as an error here.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records what the screen manager is asked, and what had already happened by then.
struct RecordingScreens : IScreenManager {
    int initCount = 0;
    std::string voiceAtInit;
    std::size_t requestsAtInit = 0;
    testing::FakePlatform* platform = nullptr;
    // Copies the values at the moment of the call, since reading them after the launch could not
    // tell what came first. The platform pointer must be set before any scene starts; the
    // fixture's constructor does that.
    void Init() override {
        ++initCount;
        voiceAtInit = platform->speech.CurrentVoice().languageCode;
        requestsAtInit = platform->http.Requests().size();
    }
};

class GameManagerTest : public testing::EngineTest {
protected:
    GameManagerTest() {
        SettingsAssets::SetContentFolder("/content");
        for (const char* name : {"Tweakables/Tweakables", "Tweakables/VelquinSettings"})
            platform.files.SetFile(std::string("/content/") + name + ".json",
                                   ReadSource(std::string("content/") + name + ".json"));
        // Both settings objects are cached once loaded. Dropping them makes the next access read
        // the files just installed and not values left by an earlier test.
        Tweakables::DropInstance();
        VelquinSettings::DropInstance();
        Localization::Reset();
        // This path leads to the source tree on disk, unlike the settings above, which live in the
        // fake file system.
        Localization::SetResourcePath(std::string(ECHOGRID_SOURCE_DIR) + "/content/localization.txt");
        screens.platform = &platform;
        platform.device.SetPreferredLocale("en-US");  // first start: the device language decides
        RegisterScenes();
    }
    // Undoes the static state in case the next test in this process uses other settings or another
    // language.
    ~GameManagerTest() override {
        Tweakables::DropInstance();
        VelquinSettings::DropInstance();
        Localization::Reset();
        SettingsAssets::SetContentFolder("");
    }

    // The start scene holds the services that must outlive it; the main scene the rest.
    void RegisterScenes() {
        engine::SceneManager::RegisterScene("Start", [] {
            SceneObject::Create("DatabaseHandler")->AddComponent<DatabaseHandler>();
            SceneObject::Create("GridsCatalogHandler")->AddComponent<GridsCatalogHandler>();
            SceneObject::Create("Loading")->AddComponent<Loading>();
        });
        // The builder captures the fixture and reads the count when the scene is built, not when
        // it is registered, so a test may still change the count before calling Launch.
        engine::SceneManager::RegisterScene(Loading::kMainSceneName, [this] {
            for (int i = 0; i < gameManagersInMainScene; ++i) AddGameManager();
        });
    }

    // Creates the neighbours first, so the manager can be given their pointers inside the
    // callback, before it starts. With the default null voice handler the manager has to obtain
    // one itself, which the launch test checks.
    GameManager* AddGameManager() {
        auto* audioObject = SceneObject::Create("AudioManager");
        auto* audio = audioObject->AddComponent<AudioManager>();
        audio->speakerHandler = audioObject->AddComponent<SpeakerHandler>();
        auto* grid = SceneObject::Create("GridHandler")->AddComponent<GridHandler>();
        auto* menu = SceneObject::Create("GridMenuHandler")->AddComponent<GridMenuHandler>();
        GameManager* made = nullptr;
        SceneObject::Instantiate("GameManager", [&](SceneObject& object) {
            made = object.AddComponent<GameManager>();
            made->UIHandler = &screens;
            made->GridHandler = grid;
            made->GridMenuHandler = menu;
            made->AudioManager = audio;
            made->VoiceCommandHandler = presetVoiceCommands;
        });
        return made;
    }

    // Ten frames cover the start scene, the loading step and the first frames of the main scene. A
    // failed ASSERT returns from this helper only, so the calling test carries on and needs its
    // own check on the instance.
    void Launch() {
        ASSERT_NE(engine::SceneManager::LoadSceneAsync("Start"), nullptr);
        RunFrames(10);
    }

    // Members outlive the runtime, which the fixture tears down first.
    testing::FakePlatform platform;
    RecordingScreens screens;
    // Lives outside any scene because the preset test only compares its address.
    VoiceCommandsHandler presetHandler;
    int gameManagersInMainScene = 1;
    VoiceCommandsHandler* presetVoiceCommands = nullptr;
};

TEST_F(GameManagerTest, LaunchGoesFromTheStartSceneToAWiredMainScene) {
    Launch();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), Loading::kMainSceneName);

    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The back-office client and the catalogue came from the start scene and survived it.
    EXPECT_EQ(manager->DatabaseHandler, DatabaseHandler::Instance());
    EXPECT_EQ(manager->GridsCatalogHandler, GridsCatalogHandler::Instance());
    ASSERT_NE(manager->DatabaseHandler, nullptr);
    EXPECT_EQ(manager->DatabaseHandler->phpScriptFolder,
              manager->DatabaseHandler->backOfficeBaseUrl + DatabaseHandler::kScriptsPath);
    EXPECT_NE(manager->VoiceCommandHandler, nullptr);
    EXPECT_NE(manager->OnlineLocalizedTextHandler, nullptr);
    EXPECT_NE(manager->OnlineContentManager, nullptr);
    EXPECT_TRUE(Localization::HasBeenInitialized());
    EXPECT_EQ(AudioManager::Instance(), manager->AudioManager);

    // Comparing the whole list also proves that the permission was asked for exactly once and that
    // nothing else was requested.
    EXPECT_EQ(platform.permissions.Requests(), std::vector<std::string>{GameManager::kRecordAudioPermission});
    EXPECT_FALSE(platform.recognition.showSystemPopup);

    // Start: speech settings, then the content requests, then the screen manager.
    ASSERT_EQ(screens.initCount, 1);
    // Traces the language through startup: the device locale "en-US" selects English, and English
    // gives the speech code "en-EN". Finding it already set during Init shows that the speech
    // settings came first.
    EXPECT_EQ(screens.voiceAtInit, "en-EN");
    EXPECT_GE(screens.requestsAtInit, 1u);
    ASSERT_FALSE(platform.http.Requests().empty());
    EXPECT_NE(platform.http.Requests().front().url.find("check_connection.php"), std::string::npos);
    // On failure the first log line is printed, whatever its level, to give a starting point.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

TEST_F(GameManagerTest, SpeechSettingsFollowTheLanguage) {
    Launch();
    // The expected pitch and rate are read from the live component, so retuning the voices does
    // not break this test.
    const SpeakerHandler& queue = *AudioManager::Instance()->speakerHandler.Get();
    EXPECT_EQ(platform.speech.CurrentVoice(),
              (testing::FakeSpeechSynthesis::Voice{"en-EN", queue.pitchEN, queue.rateEN_Android}));
    EXPECT_EQ(platform.recognition.Language(), "en-EN");

    // Changing the language broadcasts to the receivers; the game manager re-applies at once.
    Localization::SetCurrentLanguage(ELang::French);
    // Calls the handler directly, so the new voice can be checked without running a frame.
    GameManager::Instance()->OnLocalize();
    EXPECT_EQ(platform.speech.CurrentVoice(),
              (testing::FakeSpeechSynthesis::Voice{"fr-FR", queue.pitchFR, queue.rateFR_Android}));
    EXPECT_EQ(platform.recognition.Language(), "fr-FR");
}

TEST_F(GameManagerTest, ASecondGameManagerIsDestroyedAndTheFirstKeepsServing) {
    // Must be set before Launch, as the main scene reads it while being built.
    gameManagersInMainScene = 2;
    Launch();
    EXPECT_EQ(log.Count(LogLevel::Error, "An instance of this singleton already exists."), 1);
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->sceneObject().isDestroying());
    EXPECT_EQ(screens.initCount, 1);  // the duplicate never started
    // By now the frames run by Launch have completed the destruction, so a search finds only the
    // survivor.
    EXPECT_EQ(SceneObject::FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(GameManagerTest, InstanceIsEmptyBeforeCreationAndPresetServicesStay) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    presetVoiceCommands = &presetHandler;
    Launch();
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->VoiceCommandHandler, &presetHandler);
}

TEST_F(GameManagerTest, PauseFreezesScaledTime) {
    Launch();
    GameManager::Pause();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The time scale is static and would otherwise stay at zero for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace echogrid
