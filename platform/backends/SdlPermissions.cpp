/*
 * Derives the microphone permission from a count of capture devices, taken again at each check,
 * and queues requests until Poll answers them.
 */
#include "platform/backends/SdlPermissions.h"

#include <SDL.h>

#include "engine/Log.h"

namespace echogrid::platform {

SdlPermissions::SdlPermissions(std::function<int()> countCaptureDevices) : count_(std::move(countCaptureDevices)) {
    if (count_) return;
    // Remembered so that the destructor gives back only a subsystem this object started.
    audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioStarted_) {
        engine::Log::Warning(std::string("No audio, so no microphone: ") + SDL_GetError());
        count_ = [] { return 0; };
    } else {
        // The argument 1 selects capture devices rather than outputs.
        count_ = [] { return SDL_GetNumAudioDevices(1); };
    }
}

SdlPermissions::~SdlPermissions() {
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlPermissions::HasPermission(const std::string& permission) const {
    if (permission != kRecordAudioPermission) return true;
    return count_() > 0;
}

void SdlPermissions::RequestPermission(const std::string& permission) { pending_.push_back(permission); }

void SdlPermissions::Poll() {
    std::vector<std::string> due;
    // The queue is emptied before any handler runs, so a request made inside permissionResult
    // waits for the next Poll instead of changing the list being walked.
    due.swap(pending_);
    for (const std::string& permission : due) permissionResult(permission, HasPermission(permission));
}

}  // namespace echogrid::platform
