#pragma once
// The device backends in use. The application installs the real ones at start; tests
// install doubles with a ServicesScope. Main thread only.
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Permissions.h"
#include "platform/Preferences.h"
#include "platform/Speech.h"

namespace echogrid::platform {

// Non-owning: whoever installs a set keeps its backends alive while it is installed.
struct ServiceSet {
    ISpeechSynthesis* speechSynthesis = nullptr;
    ISpeechRecognition* speechRecognition = nullptr;
    IHttpClient* http = nullptr;
    IFileSystem* files = nullptr;
    IPreferences* preferences = nullptr;
    IDevice* device = nullptr;
    IAudio* audio = nullptr;
    IPermissions* permissions = nullptr;
    IAds* ads = nullptr;
};

class Services {
public:
    static const ServiceSet& Current();
    // Installs `set` whole and returns the set it replaced.
    static ServiceSet Install(const ServiceSet& set);
    // Calls Poll() on every installed backend that has one; once per frame.
    static void PollAll();
};

// Installs a set for its lifetime, then puts back the one it replaced.
class ServicesScope {
public:
    explicit ServicesScope(const ServiceSet& set) : previous_(Services::Install(set)) {}
    ~ServicesScope() { Services::Install(previous_); }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    ServiceSet previous_;
};

// The installed backend of each kind. Asking for one that is not installed is a wiring
// fault: it is logged as an error and the program aborts.
ISpeechSynthesis& Speech();
ISpeechRecognition& Recognition();
IHttpClient& Http();
IFileSystem& Files();
IPreferences& Prefs();
IDevice& Device();
IAudio& Audio();
IPermissions& Permissions();
IAds& Ads();

}  // namespace echogrid::platform
