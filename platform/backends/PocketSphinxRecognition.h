#pragma once
// Speech recognition with pocketsphinx. Audio (16 kHz mono, from SDL capture or pushed
// by the caller) is decoded on a worker thread against the phrases set with SetGrammar;
// results and errors are delivered from Poll().
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
        // French is decoded with this model when both exist inside modelDir; otherwise
        // French words are phonemised by espeak-ng and mapped onto the English model.
        std::string frenchAcousticModel = "fr-fr";
        std::string frenchDictionary = "fr.dict";
        // Pronunciations kept per word phonemised by espeak-ng.
        size_t variantsPerWord = 4;
        // Speech outside the vocabulary: a free phone loop competes with the phrases, and
        // an utterance it wins is an error. Log10 of the loop's probability per phone
        // (before the language weight); higher rejects more.
        bool rejectOutOfVocabulary = true;
        double outOfVocabularyPhoneLog10 = -2.0;
        // And a second decoder hears any run of phones beside the phrases: a phrase that
        // fits worse than it by more than this (log score per 10 ms frame) is refused.
        // Not finite: no second decoder.
        double outOfVocabularyMargin = -std::numeric_limits<double>::infinity();
        // Sees each phrase decoded and its margin, on the worker thread (benchmarks).
        std::function<void(const std::string& phrase, double margin)> scoreTap;
        // Decode the utterance in one pass when it ends, its cepstral mean taken over the
        // whole of it: no drift from earlier utterances, at the cost of the decoding time
        // after StopListening. False decodes audio as it arrives.
        bool wholeUtterance = false;
        // Gaussian noise (RMS, in sample units) under the audio before decoding. Stretches
        // of exact digital silence, which no microphone gives but synthesised and pushed
        // audio does, otherwise throw the features off. 0 adds none.
        float noiseFloor = 64.0f;
        // pocketsphinx settings passed on as they stand ({"-beam", "1e-60"}).
        std::vector<std::pair<std::string, std::string>> decoderSettings;
        // When set, every grammar built is also written as "<prefix>.fsg" with the
        // words it uses in "<prefix>.dict" (pocketsphinx's file formats).
        std::string grammarDumpPrefix;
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
    void SetVocabulary(std::vector<std::string> phrases) override { SetGrammar(std::move(phrases)); }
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
