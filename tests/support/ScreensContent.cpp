/*
 * Gives the screens the real content of the source tree through the singletons they read. Loading
 * fills the memory files first, then drops the instances so that the next access reads those
 * files, then loads the texts and voice commands. The set-up lives in static state, so it lasts
 * until DropScreensContent undoes it.
 */
#include "tests/support/ScreensContent.h"

#include <fstream>
#include <sstream>

#include "localization/Localization.h"
#include "platform/doubles/MemoryFileSystem.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"
#include "save/VelquinSettings.h"
#include "ui/screens/UISkinSO.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid::testing {
namespace {

void DropInstances() {
    Tweakables::DropInstance();
    VelquinSettings::DropInstance();
    UISkinSO::DropCache();
    Localization::Reset();
}

}  // namespace

std::string ReadSourceFile(const std::string& relative) {
    // Binary mode keeps the bytes as they are on disk, line ends included.
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LoadScreensContent(MemoryFileSystem& files, VoiceCommandsHandler& catalogue) {
    SettingsAssets::SetContentFolder("/content");
    for (const char* name : {"Tweakables/Tweakables", "Tweakables/VelquinSettings", "skins/SimpleSkin",
                             "skins/AestheticSkin"})
        files.SetFile(std::string("/content/") + name + ".json", ReadSourceFile(std::string("content/") + name + ".json"));
    // Instances made earlier read other files: start from these.
    DropInstances();
    // The texts come straight from disk by their full path, not from the memory files.
    Localization::SetResourcePath(std::string(ECHOGRID_SOURCE_DIR) + "/content/localization.txt");
    Localization::Init();
    Localization::SetCurrentLanguage(ELang::English);
    // Taken after DropInstances: a reference from before it would point into the dropped instance.
    auto& save = Tweakables::Instance().save;
    save.voiceCommandDatas = VoiceCommandsHandler::ReadVoiceCommandsFromText(ReadSourceFile("content/voice_commands.json"));
    catalogue.LoadSavedVoiceCommands(save.voiceCommandDatas);
}

void DropScreensContent() {
    DropInstances();
    SettingsAssets::SetContentFolder("");
}

}  // namespace echogrid::testing
