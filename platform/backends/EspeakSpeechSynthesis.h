#pragma once
// Speech synthesis with espeak-ng: sentences are synthesised on a worker thread and
// streamed to SDL audio as they come. utteranceDone is delivered from Poll(), once for
// each utterance that plays to its end, never for one cut by CancelSpeech.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Speech.h"
#include "platform/backends/Espeak.h"
#include "platform/backends/PostBox.h"

namespace echogrid::platform {

class PcmOutput;

class EspeakSpeechSynthesis : public ISpeechSynthesis {
public:
    struct Options {
        // False plays nothing and times each utterance by its sample count.
        bool useAudioDevice = true;
        int deviceBufferFrames = 256;
        // Sees every chunk of samples (at espeak::SampleRate()) on the worker thread.
        std::function<void(const int16_t* samples, size_t count)> pcmTap;
    };

    EspeakSpeechSynthesis();
    explicit EspeakSpeechSynthesis(Options options);
    ~EspeakSpeechSynthesis() override;

    void SetVoice(const std::string& languageCode, float pitch, float rate) override;
    void Speak(const std::string& text) override;
    void CancelSpeech() override;
    void Poll() override;

    const espeak::VoiceSettings& Voice() const { return voice_; }
    bool HasAudioDevice() const;

private:
    struct Job {
        uint64_t id;
        std::string text;
        espeak::VoiceSettings voice;
    };
    void Run();
    void Play(const Job& job);
    bool Cancelled(uint64_t id) const { return id <= cancelledUpTo_.load(); }

    Options options_;
    espeak::VoiceSettings voice_;
    std::unique_ptr<PcmOutput> output_;
    PostBox posts_;
    uint64_t lastId_ = 0;  // main thread
    std::atomic<uint64_t> cancelledUpTo_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace echogrid::platform
