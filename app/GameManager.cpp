/*
 * Brings up the main scene's services in two stages. Awake finds or creates the services, prepares
 * localization, audio and the microphone permission, then WireServices hands the references
 * around. Start sets the voice, starts the content load from the saved lists and last starts the
 * screens. InitVocalInputAndOuput runs again on each OnLocalize, so speech follows the language.
 */
#include "app/GameManager.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/AudioPorts.h"
#include "gameplay/GameplayPorts.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "online/DatabaseHandler.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "online/OnlineContentManager.h"
#include "online/OnlineLocalizedTextsHandler.h"
#include "platform/Permissions.h"
#include "platform/Services.h"
#include "platform/Speech.h"
#include "save/Tweakables.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

// Gameplay reaches the speech queue and the sound effects through these ports.
struct GameManager::Adapters {
    // Both ports live as long as the manager, because the grid handler is given their raw
    // addresses.
    SpeakerSentenceSink speaker;
    AudioManagerSounds sounds;
};

GameManager::GameManager() : adapters_(std::make_unique<Adapters>()) {}
// Defined here, where Adapters and the owned services are complete types, as unique_ptr needs that
// to delete them.
GameManager::~GameManager() = default;

void GameManager::Awake() {
    // If registration is refused, nothing below runs and this object creates and wires no
    // services.
    if (!RegisterSingleton()) return;

    // The leading :: picks the class, since members of the same name hide it inside this class.
    GridsCatalogHandler = ::echogrid::GridsCatalogHandler::Instance();
    DatabaseHandler = ::echogrid::DatabaseHandler::Instance();
    if (GridsCatalogHandler == nullptr) engine::Log::Error("GameManager: no grid catalogue registered");
    if (DatabaseHandler == nullptr) engine::Log::Error("GameManager: no back-office client registered");

    Localization::Init();

    // Only an empty slot is filled, and only then does this object own the service. The same holds
    // for the two services below, and all three must exist before WireServices, which dereferences
    // OnlineContentManager without a check.
    if (VoiceCommandHandler == nullptr) {
        ownedVoiceCommands_ = std::make_unique<VoiceCommandsHandler>();
        VoiceCommandHandler = ownedVoiceCommands_.get();
    }
    if (OnlineLocalizedTextHandler == nullptr) {
        ownedLocalizedTexts_ = std::make_unique<OnlineLocalizedTextsHandler>();
        OnlineLocalizedTextHandler = ownedLocalizedTexts_.get();
    }
    if (OnlineContentManager == nullptr) {
        ownedContentManager_ = std::make_unique<::echogrid::OnlineContentManager>();
        OnlineContentManager = ownedContentManager_.get();
    }

    if (AudioManager != nullptr)
        AudioManager->Init();
    else
        engine::Log::Error("GameManager: no audio manager in the scene");

    // Tweens need no set-up of their own: the engine drives them from its frame.

    auto& permissions = platform::Permissions();
    if (!permissions.HasPermission(kRecordAudioPermission)) permissions.RequestPermission(kRecordAudioPermission);

    platform::Recognition().showSystemPopup = false;

    WireServices();
}

void GameManager::WireServices() {
    OnlineContentServices services;
    services.gridsCatalog = GridsCatalogHandler;
    services.voiceCommands = VoiceCommandHandler;
    services.localizedTexts = OnlineLocalizedTextHandler;
    // The screens are optional here: without a screen manager the content load has none to report
    // to.
    services.screens = UIHandler ? UIHandler->LoadingScreens() : nullptr;
    OnlineContentManager->SetServices(services);
    if (GridsCatalogHandler) GridsCatalogHandler->SetContentManager(OnlineContentManager);

    if (GridHandler) {
        // Reads the current ports, replaces speaker and sounds, and sets the result back, so ports
        // assigned elsewhere keep their values.
        GameplayPorts ports = GridHandler->Ports();
        ports.speaker = &adapters_->speaker;
        ports.sounds = &adapters_->sounds;
        GridHandler->SetPorts(ports);
    }
}

void GameManager::Start() {
    // The voice and recognition language are set before the screens start, so that their first
    // sentences use the current language.
    InitVocalInputAndOuput();
    auto& save = Tweakables::Instance().save;
    OnlineContentManager->LoadGridsVoiceCommandsAndTexts(save.voiceCommandDatas, save.localizedTextsDatas);
    if (UIHandler) UIHandler->Init();
}

void GameManager::InitVocalInputAndOuput() {
    const ELang language = Localization::CurrentLanguage();
    SpeakerHandler defaults;  // the queue's own values when the scene has none
    const SpeakerHandler* queue = &defaults;
    // Looks for the scene's speech queue in two steps, the audio manager and then its speaker. If
    // either is missing, the local default queue supplies the settings.
    if (auto* audio = ::echogrid::AudioManager::Instance())
        if (auto* scene = audio->speakerHandler.Get()) queue = scene;
    const auto voice = queue->VoiceSettingsFor(language);
    platform::Speech().SetVoice(voice.languageCode, voice.pitch, voice.rate);
    platform::Recognition().SetRecognitionLanguage(voice.languageCode);
}

void GameManager::OnLocalize() { InitVocalInputAndOuput(); }

void GameManager::Pause() { engine::Time::SetTimeScale(0.0); }

}  // namespace echogrid
