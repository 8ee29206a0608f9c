#pragma once
// Brings the three kinds of online content (grids, voice commands, texts) up to date
// once per launch, from the back office or from the user save's caches, and tells the
// screen manager when all three are ready. Also checks, on the side, whether the back
// office answers.
#include <cstdint>
#include <memory>
#include <string>

#include "online/DatabaseHandler.h"
#include "online/OnlineLocalizedTextsHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

class GridsCatalogHandler;
class UserSave;

// What the synchronisation asks of the screen manager.
class IContentLoadingScreens {
public:
    virtual ~IContentLoadingScreens() = default;
    // Leaves the loading screen for the first screen.
    virtual void ChangeMode() = 0;
    virtual bool IsMessagePopupDisplayed() const = 0;
    // The popup speaks the message itself when the voice mode is Total.
    virtual void OpenMessagePopup(const std::string& message) = 0;
};

// The services the synchronisation drives; each may be null (that stream never completes).
struct OnlineContentServices {
    GridsCatalogHandler* gridsCatalog = nullptr;
    VoiceCommandsHandler* voiceCommands = nullptr;
    OnlineLocalizedTextsHandler* localizedTexts = nullptr;
    IContentLoadingScreens* screens = nullptr;
};

class OnlineContentManager {
public:
    static constexpr int32_t kMaxConnectionRetries = 2;
    static constexpr const char* kNeedFirstConnectionKey = "NEED_FIRST_CONNECTION";

    // Null: the user save of the settings asset.
    explicit OnlineContentManager(UserSave* save = nullptr);
    ~OnlineContentManager();
    OnlineContentManager(const OnlineContentManager&) = delete;
    OnlineContentManager& operator=(const OnlineContentManager&) = delete;

    void SetServices(const OnlineContentServices& services) { services_ = services; }

    bool GridsLoadingComplete() const { return _gridsLoadingComplete; }
    bool VoiceCommandsLoadingComplete() const { return _voiceCommandsLoadingComplete; }
    bool LocalizedTextsLoadingComplete() const { return _localizedTextsLoadingComplete; }
    // Each setter stores the flag, then runs CheckLoadingProgress.
    void SetGridsLoadingComplete(bool value);
    void SetVoiceCommandsLoadingComplete(bool value);
    void SetLocalizedTextsLoadingComplete(bool value);
    bool LoadingComplete() const { return _loadingComplete; }
    bool ActiveServerConnection() const { return _activeServerConnection; }
    int32_t CheckServerConnectionRetryNb() const { return _checkServerConnectionRetryNb; }
    bool LocalGridsStored() const;
    bool LocalVoiceCommandsStored() const;
    bool LocalTextsStored() const;

    // The start of everything: the connection check and the three streams, four
    // requests in flight together. The lists are the user save's, shared, not copied.
    void LoadGridsVoiceCommandsAndTexts(VoiceCommandList& voiceCommandDatas, LocalizedTextList& localizedTextsDatas);

    void CheckServerConnection();
    void OnCheckServerConnectionComplete(const nlohmann::json& node);
    void OnCheckServerConnectionFailed(int32_t returnedCode);
    // The join of the three streams: the first screen opens once, when all are done.
    void CheckLoadingProgress();
    // Every stream's failure: a transport failure with a cache missing asks for a
    // first connection.
    void OnLoadingFailed(int32_t returnedCode);

private:
    // The voice-command catalogue reaches the back office through this.
    class VoiceCommandsSource : public IVoiceCommandsSource {
    public:
        void RequestVoiceCommands(int32_t type, std::function<void(const nlohmann::json& root)> onComplete,
                                  std::function<void(int32_t code)> onFail) override;
    };

    UserSave& Save() const;

    bool _gridsLoadingComplete = false;
    bool _voiceCommandsLoadingComplete = false;
    bool _localizedTextsLoadingComplete = false;
    bool _loadingComplete = false;
    bool _activeServerConnection = false;
    int32_t _checkServerConnectionRetryNb = 0;

    UserSave* save_ = nullptr;
    OnlineContentServices services_;
    VoiceCommandsSource voiceCommandsSource_;
    // Answers may arrive after this object is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace echogrid
