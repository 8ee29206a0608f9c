#pragma once
// Speech recognition with pocketsphinx. Audio (16 kHz mono, from SDL capture or pushed
// by the caller) is decoded on a worker thread against the phrases set with SetGrammar;
// results and errors are delivered from Poll().
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Speech.h"
#include "platform/backends/PcmAudio.h"
#include "platform/backends/PostBox.h"

struct ps_decoder_s;

namespace echogrid::platform {

class PocketSphinxRecognition : public ISpeechRecognition {
public:
    static constexpr int kSampleRate = 16000;

    enum class AudioInput : int32_t { Microphone = 0, Pushed = 1 };

    struct Options {
        std::string modelDir = "/usr/share/pocketsphinx/model/en-us";
        std::string acousticModel = "en-us";             // folder inside modelDir
        std::string dictionary = "cmudict-en-us.dict";   // file inside modelDir
        std::string languageModel;                       // inside modelDir, used while no grammar is set
        AudioInput input = AudioInput::Microphone;
        std::string captureDevice;                       // empty: the default device
    };

    PocketSphinxRecognition();
    explicit PocketSphinxRecognition(Options options);
    ~PocketSphinxRecognition() override;

    void SetRecognitionLanguage(const std::string& languageCode) override;
    void StartListening(const std::string& prompt) override;
    void StopListening() override;
    void Poll() override;

    // The phrases that can be recognised from the next utterance on; a result is one of
    // them, written as given. Built on the worker, so an utterance under way keeps the
    // grammar it started with.
    void SetGrammar(std::vector<std::string> phrases);
    // Audio for the utterance under way: mono signed 16-bit at 16 kHz. Ignored while
    // not listening.
    void PushAudio(const int16_t* samples, size_t count);
    bool PushWavFile(const std::string& path, std::string* error = nullptr);
    // Waits until the worker has handled everything asked before the call.
    void WaitIdle();
    bool Listening() const { return listening_; }

private:
    struct Command {
        enum class Kind { Grammar, Language, Start, Audio, Stop } kind;
        std::vector<std::string> phrases;
        std::string text;
        std::vector<int16_t> audio;
    };
    class Decoder;

    void Enqueue(Command command);
    void Run();
    bool OpenMicrophone();
    static void CaptureCallback(void* self, uint8_t* stream, int len);

    Options options_;
    PostBox posts_;
    bool listening_ = false;  // main thread
    std::string captureError_;

    std::unique_ptr<SdlAudioSubsystem> sdl_;
    uint32_t capture_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Command> commands_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace echogrid::platform
