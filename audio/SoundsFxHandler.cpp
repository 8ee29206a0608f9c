/*
 * Turns a sound's name into a clip path through the settings table and plays it at the manager's
 * current effects volume, or logs a warning.
 */
#include "audio/SoundsFxHandler.h"

#include "audio/AudioManager.h"
#include "engine/Log.h"
#include "save/Tweakables.h"

namespace echogrid {

void SoundsFxHandler::PlaySound(const std::string& soundName) {
    const std::string* clip = _audioManagerRef.Settings().sound.GetSoundByName(soundName);
    if (!clip) {
        engine::Log::Warning("No clip found for sound with name: " + soundName);
        return;
    }
    _audioManagerRef.PlayOnEffectsChannel(*clip, _audioManagerRef.soundsVolume);
}

}  // namespace echogrid
