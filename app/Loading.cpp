/*
 * Runs the start scene: Start prepares the back-office client, then the user save, whose
 * loadNextScene hook leads to LoadNextScene. The hook is static, so the live object is kept in
 * current to run the loading sequence on.
 */
#include "app/Loading.h"

#include <memory>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "online/DatabaseHandler.h"
#include "save/Tweakables.h"

namespace echogrid {
namespace {

Loading* current = nullptr;

}  // namespace

Loading::~Loading() {
    // Clears the pointer only if it still names this object, so a newer Loading that has taken its
    // place stays registered.
    if (current == this) current = nullptr;
}

void Loading::Awake() { current = this; }

void Loading::Start() {
    if (auto* client = DatabaseHandler::Instance())
        client->Init();  // phpScriptFolder = base URL + "backoffice/php/"
    else
        engine::Log::Error("Loading: no back-office client registered before the start scene");

    auto& save = Tweakables::Instance().save;
    // Installed before Initialize, which starts the save load that ends in this hook.
    save.loadNextScene = [] { Loading::LoadNextScene(); };
    save.ResetStateBeforeLoadingSave();
    save.Initialize();
}

void Loading::LoadNextScene() {
    if (current == nullptr) {
        engine::Log::Error("Loading: no start-scene object to load \"MainUI\" from");
        return;
    }
    current->StartSequence(LoadNextSceneCR());
}

engine::Sequence Loading::LoadNextSceneCR() {
    auto operation = engine::SceneManager::LoadSceneAsync(kMainSceneName);
    if (!operation) co_return;  // unknown scene: already logged
    while (!operation->isDone()) co_await engine::NextFrame();
}

}  // namespace echogrid
