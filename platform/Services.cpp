/*
 * Keeps one process-wide set of backend pointers and hands out references to them. Installing
 * replaces the set as a whole. Accessors look the pointer up on each call, so a reference kept
 * across an Install still names the earlier backend.
 */
#include "platform/Services.h"

#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace echogrid::platform {
namespace {

// Built on first use, so it is ready even for callers running during static initialisation; its
// pointers are null until the first Install.
ServiceSet& Installed() {
    static ServiceSet set;
    return set;
}

template <class T>
T& Require(T* backend, const char* what) {
    if (backend == nullptr) {
        engine::Log::Error(std::string("platform: no ") + what + " backend installed");
        std::abort();
    }
    return *backend;
}

}  // namespace

const ServiceSet& Services::Current() { return Installed(); }

ServiceSet Services::Install(const ServiceSet& set) {
    ServiceSet previous = Installed();
    Installed() = set;
    return previous;
}

void Services::PollAll() {
    // Copy: a notification may install another set while we poll.
    const ServiceSet set = Installed();
    // Backends replaced during this pass are still polled through the copy, so they must live
    // until it returns. The new set gets its first poll in the next call.
    if (set.http) set.http->Poll();
    if (set.speechSynthesis) set.speechSynthesis->Poll();
    if (set.speechRecognition) set.speechRecognition->Poll();
    if (set.permissions) set.permissions->Poll();
    if (set.ads) set.ads->Poll();
}

ISpeechSynthesis& Speech() { return Require(Installed().speechSynthesis, "speech synthesis"); }
ISpeechRecognition& Recognition() { return Require(Installed().speechRecognition, "speech recognition"); }
IHttpClient& Http() { return Require(Installed().http, "HTTP"); }
IFileSystem& Files() { return Require(Installed().files, "file system"); }
IPreferences& Prefs() { return Require(Installed().preferences, "preferences"); }
IDevice& Device() { return Require(Installed().device, "device"); }
IAudio& Audio() { return Require(Installed().audio, "audio"); }
IPermissions& Permissions() { return Require(Installed().permissions, "permissions"); }
IAds& Ads() { return Require(Installed().ads, "ads"); }

}  // namespace echogrid::platform
