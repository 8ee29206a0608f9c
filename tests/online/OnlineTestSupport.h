/*
 * Sets up a complete online session that a test drives by hand. The constructor hooks polling of
 * the platform services into the frame loop and wires a content manager to its handlers. A test
 * then queues canned answers for back-office URLs, calls StartSync and runs frames; the answers
 * arrive when a frame polls the services. What happened is read back from the recording screens,
 * the handlers and the user save, whose write count shows whether a store was attempted.
 */
#pragma once
// The online services on the engine's virtual clock, over the platform doubles: a
// back-office client, a grid catalogue, the voice and text handlers and the content
// synchronisation, all sharing one user save in the in-memory files double.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/MainThreadQueue.h"
#include "engine/SceneObject.h"
#include "localization/Localization.h"
#include "online/DatabaseHandler.h"
#include "online/GridsCatalogHandler.h"
#include "online/OnlineContentManager.h"
#include "online/OnlineLocalizedTextsHandler.h"
#include "platform/doubles/FakePlatform.h"
#include "save/UserSave.h"
#include "tests/support/EngineFixture.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid::testing {

// A file that cannot be opened yields an empty string, not an error; FixtureGrid then fails in the
// JSON parser, which throws on empty input.
inline std::string ReadSourceText(const std::string& relative) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string FixtureDir() { return std::string(ECHOGRID_SOURCE_DIR) + "/tests/online/fixtures"; }

// A fixture grid ("cat": English 3x3, "sol": French 3x3) under another id and version.
inline nlohmann::json FixtureGrid(const std::string& name, int32_t id, int32_t version) {
    auto grid = nlohmann::json::parse(ReadSourceText("tests/online/fixtures/content/grids/" + name + ".json"));
    grid["id"] = id;
    grid["version"] = version;
    return grid;
}

// Wraps content the way the back office does: a version_nb of 3 gives
// {"code":1,"content":{"version_nb":3}}. Code 1 means success; pass another code to play a
// refusal.
inline std::string Envelope(const nlohmann::json& content, int32_t code = 1) {
    return nlohmann::json{{"code", code}, {"content", content}}.dump();
}

class RecordingScreens : public IContentLoadingScreens {
public:
    void ChangeMode() override { ++changeModeCount; }
    // Stays true after a popup opens until a test clears popupDisplayed, since nothing here closes
    // it.
    bool IsMessagePopupDisplayed() const override { return !messages.empty() && popupDisplayed; }
    void OpenMessagePopup(const std::string& message) override {
        messages.push_back(message);
        popupDisplayed = true;
    }

    int changeModeCount = 0;
    bool popupDisplayed = false;
    std::vector<std::string> messages;
};

class OnlineTest : public EngineTest {
protected:
    // Equals the base URL given to the database plus its script folder. The HTTP double matches
    // answers by complete URL, so both must change together.
    static constexpr const char* kFolder = "http://backoffice.test/backoffice/php/";

    OnlineTest() {
        // The HTTP double completes requests when polled, so without this hook no queued answer
        // would reach the handlers however many frames run.
        engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
        // LOCAL_KEY also appears in FillCaches with different texts, which lets a test tell a
        // local text from a cached online one.
        Localization::LoadLocalizationText(
            "Key|French|English\nNEED_FIRST_CONNECTION|Connexion nécessaire|Connection needed\n"
            "LOCAL_KEY|Texte local|Local text\n");
        Localization::SetCurrentLanguage(ELang::English);
        save.saveFilename = "UserSave.dat";
        save.ResetStateBeforeLoadingSave();

        services = engine::SceneObject::Create("OnlineServices");
        database = services->AddComponent<DatabaseHandler>();
        database->backOfficeBaseUrl = "http://backoffice.test/";
        database->Init();
        catalog = services->AddComponent<GridsCatalogHandler>(&save);
        manager = std::make_unique<OnlineContentManager>(&save);
        manager->SetServices({catalog, &voice, &texts, &screens});
    }
    // The localisation table is shared by the whole process, so it is cleared for the next test.
    ~OnlineTest() override { Localization::Reset(); }

    static std::string Url(const std::string& script) { return std::string(kFolder) + script; }
    void StartSync() { manager->LoadGridsVoiceCommandsAndTexts(save.voiceCommandDatas, save.localizedTextsDatas); }
    std::size_t SaveWrites() const { return platform.files.WriteCount(save.Path()); }

    // Answers for the three streams' version requests and the connection check.
    void QueueCurrentVersions(const nlohmann::json& gridList, int32_t voiceVersion, int32_t textsVersion) {
        platform.http.QueueResponse(Url("check_connection.php"), 200, Envelope("connected"));
        QueueStreamVersions(gridList, voiceVersion, textsVersion);
    }
    // Leaves the connection check without an answer, so a test can queue its own reply or hold the
    // check open.
    void QueueStreamVersions(const nlohmann::json& gridList, int32_t voiceVersion, int32_t textsVersion) {
        platform.http.QueueResponse(Url("get_owned_grids.php"), 200, Envelope(gridList));
        platform.http.QueueResponse(Url("get_localized_voice_commands.php"), 200,
                                    Envelope({{"version_nb", voiceVersion}}));
        platform.http.QueueResponse(Url("get_localized_texts.php"), 200, Envelope({{"version_nb", textsVersion}}));
    }

    // A save as a previous launch left it: one grid, one command, one text, versions 1.
    void FillCaches() {
        auto grid = GridData::CreateGridDataFromJSON(FixtureGrid("cat", 201, 1));
        // ASSERT_TRUE leaves this function at once, so a fixture grid that fails to load leaves
        // the save without the cached entries below.
        ASSERT_TRUE(grid);
        save.gridsRawDatas.push_back(std::make_shared<GridData>(*grid));
        save.voiceCommandDatas.push_back(std::make_shared<VoiceCommandData>(
            E_VoiceCommand::Command_Back, E_VoiceCommandType::NoParameters, std::vector<std::string>{"retour"},
            std::vector<std::string>{"back"}, 1));
        save.voiceCommandsVersionNb = 1;
        save.localizedTextsDatas.push_back(std::make_shared<LocalizedTextData>("LOCAL_KEY", "Fr en ligne", "En online"));
        save.localizedTextsVersionNb = 1;
    }

    // Members are destroyed in reverse order: the platform and the save are declared first so that
    // they outlive the handlers and the manager that use them.
    FakePlatform platform;
    UserSave save;
    engine::SceneObject* services = nullptr;
    DatabaseHandler* database = nullptr;
    GridsCatalogHandler* catalog = nullptr;
    VoiceCommandsHandler voice{&save};
    OnlineLocalizedTextsHandler texts{&save};
    RecordingScreens screens;
    std::unique_ptr<OnlineContentManager> manager;  // last: it unhooks itself from the handlers first
};

}  // namespace echogrid::testing
