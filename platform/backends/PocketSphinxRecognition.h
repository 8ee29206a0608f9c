#pragma once
// Speech recognition with pocketsphinx. Audio (16 kHz mono, from SDL capture or pushed
// by the caller) is decoded on a worker thread against the phrases set with SetGrammar;
// results and errors are delivered from Poll().
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <span>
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

    // What an utterance's best phrase is measured by, to tell a phrase said from speech
    // outside the vocabulary. Frames are 10 ms.
    struct Evidence {
        static constexpr size_t kFeatures = 9;
        std::string phrase;        // the best phrase; empty when the search found none
        std::string hypothesis;    // the search's best path as grammar tokens (the loop's included)
        double margin = 0;         // (phrase score - phone decoder score) per speech frame
        double acousticMargin = 0; // the same with acoustic scores only (the decoder's units)
        double coverage = 0;       // frames of the phrase's words / speech frames
        double phoneRatio = 0;     // phones the phone decoder heard / phones of the phrase
        double framesPerPhone = 0; // speech frames / phones of the phrase
        double wordMargin = 0;     // acoustic, over the frames of the phrase's words only
        double worstWordMargin = 0;  // the same for the word that fits worst
        double phoneDistance = 0;  // edit distance of the phones heard to the phrase's, per phrase phone
        double snrDb = 0;          // loud frames against quiet ones: how noisy the room is
        int speechFrames = 0;      // frames the phone decoder did not hear as silence
        int wordFrames = 0;        // frames of the phrase's words
        int phones = 0;            // phones of the phrase as it was heard
        std::string phrasePhones;  // the pronunciations the phrase was heard with, " / " between words
        // What the English model's other warps heard in the same audio (empty phrase: none),
        // their evidence measured as this one's.
        struct Warped {
            double warp = 1.0;
            std::string phrase;
            std::array<double, kFeatures> features{};
        };
        std::vector<Warped> otherWarps;
        std::array<double, kFeatures> Features() const;
        // bias + sum(weight * feature) for weights laid out as Options::acceptWeights'; 0
        // when they do not fit the features.
        double Logit(const std::vector<double>& weights) const;
    };

    static std::map<std::string, std::vector<double>> DefaultAcceptWeights();
    // The transform learnt for the English model, shipped beside the sources.
    static std::string DefaultMeanTransform();
    // Where scripts/fetch-french-model puts the French model, beside the sources.
    static std::string DefaultFrenchModelDir();
    // The transform learnt for that French model, shipped beside the sources.
    static std::string DefaultFrenchMeanTransform();

    struct Options {
        std::string modelDir = "/usr/share/pocketsphinx/model/en-us";
        std::string acousticModel = "en-us";             // folder inside modelDir
        std::string dictionary = "cmudict-en-us.dict";   // file inside modelDir
        std::string languageModel;                       // inside modelDir, used while no grammar is set
        // A linear transform of acousticModel's means (pocketsphinx's MLLR file), or empty.
        // The audio reaches the model through the noise suppressor and the floor, unlike
        // what it was trained on; the transform, learnt on the benchmark's calibration
        // voices in both languages (bench/recognition/learn_transform), moves the model
        // towards it. A file that cannot be read is logged and the model is used as it is.
        std::string meanTransform = DefaultMeanTransform();
        AudioInput input = AudioInput::Microphone;
        std::string captureDevice;                       // empty: the default device
        // French is decoded with this model when both exist inside frenchModelDir; otherwise
        // French words are phonemised by espeak-ng and mapped onto the English model. The
        // model's name is also the key of its rule and its phone loop below. Empty
        // frenchModelDir: French always goes through the English model.
        std::string frenchModelDir = DefaultFrenchModelDir();
        std::string frenchAcousticModel = "fr-fr";
        std::string frenchDictionary = "fr.dict";
        // The French model's own transform, learnt as meanTransform is on the French
        // calibration voices (bench/recognition/learn_transform --french), or empty.
        std::string frenchMeanTransform = DefaultFrenchMeanTransform();
        // Pronunciations kept per word phonemised by espeak-ng, by the word's language (3
        // for one not named). French words said by people were found far more often with
        // one than with three: the others, with sounds dropped, let short commands ("ligne
        // un") fit a word better than the word's own.
        std::map<std::string, size_t> variantsPerWord = {{"en", 3}, {"fr", 1}};
        // espeak-ng voices whose pronunciation of each word is one more spelling of it, by
        // language, where the dictionary's or the language's own voice's spellings differ
        // (the English model only). The dictionary is American: British English drops the
        // r after a vowel and says "can", "dot" and "start" with other vowels.
        std::map<std::string, std::vector<std::string>> accentVoices = {{"en", {"gmw/en"}}};
        // At least this many for the words of the phrases given as likely (the selected
        // word's answer): a word said one way or another should still fit its own phrase.
        size_t likelyVariantsPerWord = 3;
        // Speech outside the vocabulary. A second decoder hears any run of phones in the
        // same audio; how the best phrase compares with it decides whether it was said.
        bool rejectOutOfVocabulary = true;
        // log10 of how much likelier than any other a phrase given as likely is (before
        // the language weight). 3 was chosen on the benchmark's synthesised calibration set.
        // Words said by people lose far more of their answers to commands, and 5 gives
        // back part of them (French 26-28 % -> 32-37 % right, English about the same)
        // without taking more wrong answers; on the calibration set it takes 2 more
        // outside sentences of 320.
        double likelyPhraseLog10 = 5.0;
        // A loop of single phones inside the grammar too, competing with the phrases, by
        // recognition language: log10 of its probability per phone (before the language
        // weight). When it wins, the utterance is refused before the rule is asked. A
        // language without one, or not finite: none. Chosen on the benchmark's calibration
        // set (-2 to -5, and none): in English the rule then keeps more right phrases at the
        // same share of false accepts, and lets fewer through; in French it did not gain
        // where false accepts are fewest.
        std::map<std::string, double> outOfVocabularyPhoneLog10 = {{"en", -4.0}};
        // A logistic rule over the evidence, by recognition language ("en", "fr"; a French
        // model's rule under the model's name, frenchAcousticModel): a phrase
        // is taken when bias + sum(weight * feature) >= 0, the bias first, then a weight per
        // feature in Evidence::Features() order. Fitted on the recognition benchmark's
        // calibration set; a language without a rule takes every phrase.
        std::map<std::string, std::vector<double>> acceptWeights = DefaultAcceptWeights();
        // A phrase whose words last longer than slowestWordsMs plus slowestPhoneMs for each
        // of its phones is refused before the rule is asked: nobody says it that slowly, but
        // in loud noise a sentence outside the vocabulary gets stretched over a short phrase
        // ("fermer le jeu" took most of the French telephone prompts taken at 10 dB). The
        // slowest right phrase of the benchmark's sets, synthesised or said by people, lasts
        // at most 84 % of it. 0 for slowestPhoneMs: no limit.
        int slowestWordsMs = 1200;
        int slowestPhoneMs = 100;
        // The rule's score a phrase given as costly needs (a command that cannot be undone:
        // ending the game, clearing a grid, revealing a word), where others need 0. Asking a
        // player to say it again costs little; ending the game on a sentence heard in noise
        // costs a lot. 0: costly phrases are taken as any other.
        double costlyPhraseLogit = 1.0;
        // Frequency warps the English model also hears the audio through, besides the audio
        // as it is, each with decoders of its own (made when English is first heard). Every
        // utterance is decoded through all of them; the answer comes from the one that has
        // fitted this player's voice best, by the mean acoustic margin of the last
        // warpHistory utterances. A voice pitched well above the model's speakers fits it
        // better through a warp (a vocal tract length normalisation), a lower one as it is.
        // Empty: the audio as it is only. Each warp costs about 17 MiB and as much decoding
        // again (docs/performance.md). 1.4 rather than 1.2: the highest calibration voice
        // gains most from it, and a woman's recorded voice heard in noise gains too.
        std::vector<double> speakerWarps = {1.4};
        size_t warpHistory = 16;
        // A file that keeps the warp chosen for the player and the level of their speech
        // from one run to the next (and from one language switch to the next), so that
        // their first utterances are heard through them too; empty: none, the voice is
        // learnt again each time.
        std::string voiceProfilePath;
        // The profile also keeps each model's running cepstral mean, for the next run to
        // start from rather than the training data's: its first utterance is then heard
        // as the ones after it, and not decoded a second time with its own mean.
        bool voiceProfileKeepsMeans = true;
        // Sees the evidence of each utterance decoded, on the worker thread (benchmarks).
        std::function<void(const Evidence&)> evidenceTap;
        // Sees the audio as the decoders are given it, on the worker thread (benchmarks).
        std::function<void(std::span<const int16_t>)> decodedAudioTap;
        // Whether the capture device opened has gone, asked at each press; empty: SDL's
        // status, stopped for good. Tests stand in for a headset that cannot be unplugged
        // here: SDL's dummy and disk drivers never lose a device.
        std::function<bool(uint32_t device)> captureLost;
        // Decode the utterance in one pass when it ends, its cepstral mean taken over the
        // whole of it: no drift from earlier utterances, at the cost of the decoding time
        // after StopListening. False decodes audio as it arrives.
        bool wholeUtterance = false;
        // A model's first speech is decoded again with that utterance's own cepstral mean,
        // unless the answering engine's first decode clears by this much the rule score its
        // phrase needs (then none is). Infinite: always decoded again. Of the benchmark's
        // first utterances, 2 took as many right and outside the vocabulary as always
        // decoding again; 0 took 3 points more of both (docs/performance.md).
        double firstDecodeTakenOver = 2.0;
        // Noise suppression (speexdsp's preprocessor, kept from one utterance to the next) on
        // the audio before anything else measures or decodes it: the most the noise is
        // lowered, in dB (negative). 0 leaves the audio as it comes. In pink noise at 10 dB
        // SNR it lets the phrase search find far more, above all for voices made from
        // recorded speech; the acceptance rule was fitted with it on.
        int noiseSuppressDb = -15;
        // The same for the French model, which hears more through a lighter suppressor: at
        // 10 dB SNR the phrase search found 87.7 % of MBROLA's French calibration set at -6,
        // 85.8 % at -15, 82.2 % with none; espeak-ng's 82.8 % against 81.0 %.
        int frenchModelNoiseSuppressDb = -6;
        // pocketsphinx settings of the French model's phrase search, after decoderSettings.
        // None: a likelier silence or a cost per phone lets its search find far more words
        // said by people in noise, but through the rule, fitted again, no more are taken
        // for as many wrong ones (docs/performance.md).
        std::vector<std::pair<std::string, std::string>> frenchModelDecoderSettings;
        // How much of the quiet after the last words is decoded, in ms; the rest of a button
        // held down after speaking is left out. Negative: all of it. Off: with the rule
        // fitted again it refused too many answers said through the window's microphone.
        int quietTailMs = -1;
        // The most of one listening that is heard, in ms; 0: no limit. A speak button held
        // down longer (stuck, or leant on) ends in an error at the stop: the decoders' memory
        // grows with every second they hear, about 36 MiB a minute, and is not given back.
        // The slowest phrase anyone says lasts a few seconds.
        int longestListeningMs = 10000;
        // Gaussian noise (RMS, in sample units) under the audio before decoding. Stretches
        // of exact digital silence, which no microphone gives but synthesised and pushed
        // audio does, otherwise throw the features off. It falls with the speech level of the
        // last utterances when they are quiet, so that a quiet microphone is not buried
        // under it. 0 adds none, and the library's own dither fills that silence instead; it
        // draws from one random stream for the whole process, so the warps then decode one
        // after the other rather than side by side.
        float noiseFloor = 64.0f;
        // pocketsphinx settings passed on as they stand ({"-beam", "1e-60"}), over the
        // phrase search's own; and those of the phone decoder.
        std::vector<std::pair<std::string, std::string>> decoderSettings;
        std::vector<std::pair<std::string, std::string>> phoneDecoderSettings;
        // When set, every grammar built is also written as "<prefix>.fsg" with the
        // words it uses in "<prefix>.dict" (pocketsphinx's file formats).
        std::string grammarDumpPrefix;
    };

    PocketSphinxRecognition();
    explicit PocketSphinxRecognition(Options options);
    // Whether the English model is there; without it nothing is heard.
    static bool EnglishModelInstalled(const Options& options);
    // Whether French will be heard with a French model rather than through the English one.
    static bool FrenchModelInstalled(const Options& options);
    ~PocketSphinxRecognition() override;

    void SetRecognitionLanguage(const std::string& languageCode) override;
    void StartListening(const std::string& prompt) override;
    void StopListening() override;
    void Poll() override;

    // The phrases that can be recognised from the next utterance on; a result is one of
    // them, written as given. Built on the worker, so an utterance under way keeps the
    // grammar it started with.
    // `likely`: those of them the player most likely says now, weighed by
    // Options::likelyPhraseLog10. `costly`: those whose command cannot be undone, taken
    // only at Options::costlyPhraseLogit.
    void SetGrammar(std::vector<std::string> phrases, std::vector<std::string> likely = {},
                    std::vector<std::string> costly = {});
    void SetVocabulary(std::vector<std::string> phrases, std::vector<std::string> likely = {},
                       std::vector<std::string> costly = {}) override {
        SetGrammar(std::move(phrases), std::move(likely), std::move(costly));
    }
    // Works out on the worker, after the utterance under way, the accent voices'
    // phonemes of these words, which later vocabularies then take without switching
    // espeak-ng's voice (each switch leaks in espeak-ng 1.51, past a point).
    void PrepareWords(std::vector<std::string> words) override;
    // pocketsphinx settings of the phrase search before Options::decoderSettings.
    static std::vector<std::pair<std::string, std::string>> PhraseSearchSettings();
    // Audio for the utterance under way: mono signed 16-bit at 16 kHz. Ignored while
    // not listening.
    void PushAudio(const int16_t* samples, size_t count);
    bool PushWavFile(const std::string& path, std::string* error = nullptr);
    // Waits until the worker has handled everything asked before the call.
    void WaitIdle();
    bool Listening() const { return listening_; }

private:
    struct Command {
        enum class Kind { Grammar, Language, Start, Audio, Stop, Prepare } kind;
        std::vector<std::string> phrases;
        std::string text;
        std::vector<int16_t> audio;
        std::vector<std::string> likely = {};
        std::vector<std::string> costly = {};
    };
    struct Vocabulary {
        std::vector<std::string> phrases;
        std::vector<std::string> likely;
        std::vector<std::string> costly;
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
