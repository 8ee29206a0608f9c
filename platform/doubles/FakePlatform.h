#pragma once
// One double of every platform interface, installed for the object's lifetime.
#include "platform/Services.h"
#include "platform/doubles/FakeAds.h"
#include "platform/doubles/FakeAudio.h"
#include "platform/doubles/FakeDevice.h"
#include "platform/doubles/FakeHttpClient.h"
#include "platform/doubles/FakePermissions.h"
#include "platform/doubles/FakeSpeech.h"
#include "platform/doubles/MemoryFileSystem.h"
#include "platform/doubles/MemoryPreferences.h"

namespace echogrid::testing {

class FakePlatform {
public:
    FakePlatform() : scope_(Set()) {}
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    platform::ServiceSet Set() {
        return {&speech, &recognition, &http, &files, &prefs, &device, &audio, &permissions, &ads};
    }
    // One frame's worth of deliveries from every double.
    void Poll() { platform::Services::PollAll(); }

    FakeSpeechSynthesis speech;
    FakeSpeechRecognition recognition;
    FakeHttpClient http;
    MemoryFileSystem files;
    MemoryPreferences prefs;
    FakeDevice device;
    FakeAudio audio;
    FakePermissions permissions;
    FakeAds ads;

private:
    // Declared last: installed after the doubles exist, restored before they go.
    platform::ServicesScope scope_;
};

}  // namespace echogrid::testing
