#pragma once
// The composition root of the main scene: holds or creates every gameplay and content
// service, sets up localization, audio and speech, then hands over to the screen manager.
#include <memory>

#include "engine/Singleton.h"
#include "localization/LocalizeReceiver.h"

namespace echogrid {

class GridHandler;
class GridsCatalogHandler;
class DatabaseHandler;
class GridMenuHandler;
class VoiceCommandsHandler;
class OnlineLocalizedTextsHandler;
class OnlineContentManager;
class AudioManager;
class IContentLoadingScreens;

// What the game manager asks of the screen manager; the screens implement it.
class IScreenManager {
public:
    virtual ~IScreenManager() = default;
    // Applies the orientation and shows the loading screen.
    virtual void Init() = 0;
    // The screens the content synchronisation reports to; null when there are none.
    virtual IContentLoadingScreens* LoadingScreens() { return nullptr; }
};

class GameManager : public engine::Singleton<GameManager>, public ILocalizeReceiver {
public:
    static constexpr const char* kRecordAudioPermission = "android.permission.RECORD_AUDIO";

    GameManager();
    ~GameManager() override;

    // Scene-assigned services (set before the object is created, or by its builder).
    IScreenManager* UIHandler = nullptr;
    ::echogrid::GridHandler* GridHandler = nullptr;
    ::echogrid::GridsCatalogHandler* GridsCatalogHandler = nullptr;
    ::echogrid::DatabaseHandler* DatabaseHandler = nullptr;
    ::echogrid::GridMenuHandler* GridMenuHandler = nullptr;
    // Plain objects: created here when empty.
    VoiceCommandsHandler* VoiceCommandHandler = nullptr;
    OnlineLocalizedTextsHandler* OnlineLocalizedTextHandler = nullptr;
    ::echogrid::OnlineContentManager* OnlineContentManager = nullptr;
    ::echogrid::AudioManager* AudioManager = nullptr;

    // Applies the speech language, pitch and rate of the current language.
    static void InitVocalInputAndOuput();
    void OnLocalize() override;
    // Freezes every scaled animation and wait.
    static void Pause();

protected:
    void Awake() override;
    void Start() override;

private:
    void WireServices();

    std::unique_ptr<VoiceCommandsHandler> ownedVoiceCommands_;
    std::unique_ptr<OnlineLocalizedTextsHandler> ownedLocalizedTexts_;
    std::unique_ptr<::echogrid::OnlineContentManager> ownedContentManager_;
    struct Adapters;
    std::unique_ptr<Adapters> adapters_;
};

}  // namespace echogrid
