#include "platform/backends/PocketSphinxRecognition.h"

#include <SDL.h>
#include <cmn.h>
#include <feat.h>
#include <fsg_model.h>
#include <pocketsphinx.h>
#include <ps_mllr.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <future>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/Log.h"
#include "platform/backends/Espeak.h"
#include "platform/backends/Pronunciation.h"
#include "platform/backends/QuietTail.h"
#include "platform/backends/VoiceProfile.h"

namespace echogrid::platform {
namespace {

// Below this level (RMS of a 20 ms frame, about -47 dBFS) nobody spoke.
constexpr double kSilenceRms = 150.0;
constexpr size_t kFrameSamples = PocketSphinxRecognition::kSampleRate / 50;
// The decoders' frame, in ms (pocketsphinx's 100 frames a second).
constexpr int kFrameMs = 10;
// The noise suppressor's frame: 10 ms.
constexpr size_t kDenoiseSamples = PocketSphinxRecognition::kSampleRate / 100;
// Below this speech level (LoudRms, about -27 dBFS; espeak-ng's voices are near -21 and the
// window's microphone near -27) the noise floor falls with the level. Above it the floor is
// Options::noiseFloor, the one the acceptance rule was fitted with.
constexpr double kQuietLoudRms = 1400.0;
// How many of the last utterances set the speech level the noise floor follows.
constexpr size_t kLevelHistory = 9;
// Utterances with speech between two writes of the means the voice profile keeps.
constexpr int kSpeechBetweenMeans = 10;

// The first file pocketsphinx needs that a model folder lacks, or empty. Without the
// mixture weights pocketsphinx ends the whole process, so such a model is not loaded.
std::string MissingModelFile(const std::filesystem::path& model) {
    std::error_code ec;
    for (const char* name : {"mdef", "means", "variances", "transition_matrices"}) {
        if (!std::filesystem::is_regular_file(model / name, ec)) return name;
    }
    if (!std::filesystem::is_regular_file(model / "sendump", ec) &&
        !std::filesystem::is_regular_file(model / "mixture_weights", ec))
        return "sendump";
    return {};
}

// The POSIX cksum of a file (what `cksum` prints first), or none when it cannot be read.
std::optional<uint32_t> PosixChecksum(const std::filesystem::path& path) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    uint32_t crc = 0;
    uint64_t length = 0;
    std::vector<char> buffer(1 << 16);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto got = static_cast<size_t>(in.gcount());
        for (size_t i = 0; i < got; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(buffer[i])) & 0xFFu];
        length += got;
    }
    for (uint64_t n = length; n != 0; n >>= 8) crc = (crc << 8) ^ table[((crc >> 24) ^ (n & 0xFFu)) & 0xFFu];
    return ~crc;
}

// Why a model should not be loaded ("fr-fr/mdef is not as fetched"), or empty: a file
// pocketsphinx needs is missing, or one is not the size, or not the checksum, that
// scripts/fetch-french-model recorded in the model's ".complete" ("SIZE PATH [CKSUM]"
// lines after the address, paths inside `models`; older records have no checksum). A
// model without that record is taken as it is. pocketsphinx crashes on some damaged files
// (a truncated mdef) and ends the whole process on others (an mdef, means or sendump
// changed in place).
std::string ModelDamage(const std::filesystem::path& models, const std::filesystem::path& model) {
    if (std::ifstream manifest(model / ".complete"); manifest) {
        std::string line;
        std::getline(manifest, line);  // the address it came from
        while (std::getline(manifest, line)) {
            std::istringstream fields(line);
            std::uintmax_t size = 0;
            std::string path;
            if (!(fields >> size >> path)) return ".complete is not as fetched";
            std::error_code ec;
            if (std::filesystem::file_size(models / path, ec) != size || ec) return path + " is not as fetched";
            if (uint32_t sum = 0; fields >> sum && PosixChecksum(models / path) != sum) return path + " is not as fetched";
        }
    }
    if (const std::string missing = MissingModelFile(model); !missing.empty())
        return (model.filename() / missing).string() + " is missing";
    return {};
}

// Dictionary words can be used as grammar tokens as they stand.
bool PlainToken(const std::string& word) {
    for (char c : word) {
        if (c == ' ' || c == '(' || c == ')' || c == '\0') return false;
    }
    return !word.empty();
}

constexpr const char* kGarbagePrefix = "oov_";
// The grammar search keeps its scores this many bits coarser than logmath's units.
constexpr int kScoreShift = 10;

// Dither: stretches of exact digital silence (synthesised or pushed audio) otherwise upset
// the features and the search ends nowhere. The noise floor already fills them; the
// library's own dither is only for when it is off, as it draws from one random stream for
// the whole process: engines that dither cannot decode side by side and stay repeatable
// (a fixed seed keeps a run that decodes one at a time so).
bool LibraryDither(const PocketSphinxRecognition::Options& options) { return !(options.noiseFloor > 0); }

// What espeak-ng makes of each text, by voice: kept from one vocabulary to the next (the
// selected word changing hands most phrases over again) and shared by the engines of one
// model, which would otherwise wait on each other for espeak-ng with the same texts.
class SoundsOf {
public:
    std::string Ipa(std::string_view text, const std::string& voice) {
        std::lock_guard lock(mutex_);
        return IpaLocked(text, voice);
    }

    // The texts not known yet, one after another in one voice, the other engine of the
    // model waiting: espeak-ng 1.51 leaks about 1.3 kB for each voice it loads after the
    // first 170 or so of a process, so a vocabulary's new words must not switch voices
    // word by word.
    void Prepare(const std::vector<std::string>& texts, const std::string& voice) {
        std::lock_guard lock(mutex_);
        for (const auto& text : texts) IpaLocked(text, voice);
    }

private:
    std::string IpaLocked(std::string_view text, const std::string& voice) {
        std::string key = voice;
        key.append(1, '\n').append(text);
        if (const auto known = ipa_.find(key); known != ipa_.end()) return known->second;
        if (ipa_.size() >= kMostTexts) ipa_.clear();  // a long session's old answers
        return ipa_.emplace(std::move(key), espeak::PhonemesIpa(text, voice)).first->second;
    }

    static constexpr size_t kMostTexts = 50000;
    std::mutex mutex_;
    std::map<std::string, std::string> ipa_;
};

// pocketsphinx opens and closes one global log file while a decoder starts or stops: two
// at once corrupt the C library's list of open files.
std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// pocketsphinx reads a transform as the file says and then indexes the model's streams by
// it, so a file cut short or shaped for another model is refused here first. Its layout:
// classes, streams, then per class and stream its length n, an n x n matrix, n shifts and
// n variance scales.
ps_mllr_t* ReadMeanTransform(const std::string& path, ps_decoder_t* ps) {
    const auto refuse = [&](const std::string& why) -> ps_mllr_t* {
        engine::Log::Warning("Speech recognition: the mean transform " + path + " is not used (" + why +
                             "); the acoustic model is used as it is");
        return nullptr;
    };
    std::ifstream in(path);
    if (!in) return refuse("it cannot be read");
    std::vector<double> numbers;
    for (std::string token; in >> token;) {
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return refuse("it holds \"" + token + "\"");
        numbers.push_back(v);
        if (numbers.size() > 100000) return refuse("it is far too long");
    }
    const feat_t* feat = ps_get_feat(ps);
    if (feat == nullptr) return refuse("the model has no features");
    const auto streams = static_cast<size_t>(feat_dimension1(feat));
    if (numbers.size() < 2 || numbers[0] != 1 || numbers[1] != double(streams))
        return refuse("one class for the model's " + std::to_string(streams) + " streams was expected");
    size_t at = 2;
    for (size_t i = 0; i < streams; ++i) {
        const size_t n = feat_dimension2(feat, i);
        if (at >= numbers.size()) return refuse("it does not fit the model's streams");
        if (numbers[at] != double(n))
            return refuse("stream " + std::to_string(i) + " is not " + std::to_string(n) + " long");
        at += 1 + n * n + 2 * n;
    }
    if (at != numbers.size()) return refuse("it does not fit the model's streams");
    ps_mllr_t* transform = ps_mllr_read(path.c_str());
    if (transform == nullptr) return refuse("pocketsphinx could not read it");
    engine::Log::Info("Speech recognition: the acoustic model's means moved by " + path);
    return transform;
}

std::vector<std::string> SplitSpaces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

size_t EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        if (!out.empty()) out.push_back(' ');
        out += w;
    }
    return out;
}

// "15.0" for 15000 ms.
std::string Seconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms / 1000.0);
    return text;
}

}  // namespace

// Lives on the worker thread only: the acoustic model of the current language and the
// utterance under way.
class PocketSphinxRecognition::Decoder {
public:
    explicit Decoder(const Options& options);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    void SetLanguage(const std::string& code);
    void SetGrammar(Vocabulary vocabulary);
    void Start();
    void Feed(const std::vector<int16_t>& audio);
    // Ends the utterance: true with the phrase heard, false with an error text.
    bool Stop(std::string& out);
    // What was asked during the utterance: the language, the vocabulary, words to prepare.
    void AfterUtterance();
    // How these words sound, worked out now, or after the utterance under way.
    void Prepare(std::vector<std::string> words);

private:
    class Engine;
    void FeedSuppressed(std::span<const int16_t> audio);
    void Decode(std::span<const int16_t> samples);
    void MeasureFrame();
    // Its words last longer than anyone says them.
    bool TooSlow(const Evidence& evidence) const;
    // An engine listening now has heard no speech yet: its mean is the training data's.
    bool FirstSpeech() const;
    // Its rule score clears what its phrase needs by `over`; true with no rule.
    bool Accepted(const Evidence& evidence, double over = 0) const;
    // The phrase its hypothesis names, and the room's noise, as the rule weighs them.
    void Measure(Evidence& evidence) const;
    // The rule of the model and language under way; null when there is none.
    const std::vector<double>* Rule() const;
    // The rule's score `phrase` needs to be taken.
    double Needed(const std::string& phrase) const;
    double SignalToNoiseDb() const;
    double LoudRms() const;

    // The engines that hear the utterance: the one answering and, for the English model,
    // the other warps.
    std::vector<Engine*> Listening() const;
    bool IsEnglish(const Engine* engine) const;
    struct Warped;
    const Warped* WarpOf(const Engine* engine) const;  // null: not an English engine
    void ChooseWarp(const std::vector<std::pair<Engine*, Evidence>>& heard);
    void MakeWarps();
    void DropWarps();
    // The warp, speech level and means Options::voiceProfilePath keeps: read once, written
    // when they change.
    void LoadVoiceProfile();
    void SaveVoiceProfile() const;
    void KeepVoiceProfile();
    double RecentLevel() const;
    void RestoreWarp();
    // english_[index] answers from now on; `why` ends the log line.
    void UseWarp(size_t index, const char* why);
    // The vocabulary handed to every engine that listens, the warps made first.
    void BuildListening();
    // work(0) .. work(count - 1), one per engine, side by side where that is safe.
    void ForEach(size_t count, const std::function<void(size_t)>& work) const;

    const Options& options_;
    // The English model through each of options_.speakerWarps, with the acoustic margins
    // of the last utterances it heard; the first is the audio as it is.
    struct Warped {
        double warp = 1.0;
        std::unique_ptr<Engine> engine;
        std::deque<double> margins;
    };
    std::vector<Warped> english_;
    size_t warp_ = 0;  // of english_, the one that answers in English
    double profileWarp_ = 1.0;  // the warp last chosen for this player
    double profileLevel_ = 0;    // the level of their speech last kept; 0: none
    bool profileChanged_ = false;
    bool warpsMade_ = false;
    std::vector<Engine*> active_;  // the engines under way in this utterance, engine_ first
    // Of an engine's phrase search and phone decoder, to be taken up by an engine made
    // again on the same model and warp.
    using CepstralMeans = VoiceProfile::Means;
    static_assert(std::is_same_v<mfcc_t, float>, "the library's features are kept as floats");
    // Those of the warps let go, by warp, taken up when they are made again.
    std::map<double, CepstralMeans> keptMeans_;
    // By model ("en/1.4", the French model's name), as the voice profile keeps them: each
    // model starts from its own when made.
    std::map<std::string, CepstralMeans> profileMeans_;
    std::string MeansKey(const Engine* engine) const;
    void StartFromProfile(Engine& engine);
    std::map<std::string, CepstralMeans> MeansToKeep() const;
    bool meansLearnt_ = false;     // a model heard its first speech since the profile was written
    int speechSinceWritten_ = 0;   // utterances with speech since then
    std::unique_ptr<Engine> french_;
    bool frenchDamaged_ = false;  // its files are not as fetched: never loaded
    Engine* engine_ = nullptr;
    Engine* nextEngine_ = nullptr;
    std::string language_ = "en";
    Vocabulary vocabulary_;
    Vocabulary pending_;
    bool hasPending_ = false;
    std::vector<std::string> toPrepare_;  // held back during an utterance
    bool started_ = false;
    bool inUtterance_ = false;
    struct SuppressorDeleter {
        void operator()(SpeexPreprocessState* state) const { speex_preprocess_state_destroy(state); }
    };
    std::unique_ptr<SpeexPreprocessState, SuppressorDeleter> suppressor_;
    bool suppressing_ = false;           // for the utterance under way
    std::vector<int16_t> unsuppressed_;  // less than a suppressor frame, waiting for more
    float suppressorGain_ = 1.0f;        // brings a quiet microphone up to the suppressor
    std::vector<int16_t> frame_;
    std::vector<double> framePowers_;  // of the utterance under way, 20 ms each
    std::vector<int16_t> utterance_;
    size_t listened_ = 0;    // samples of the listening under way
    bool overLong_ = false;  // it went past Options::longestListeningMs: the rest is not heard
    QuietTail tail_;
    double peakRms_ = 0.0;
    std::vector<double> recentLevels_;  // of the last utterances with speech, oldest first
    float floorRms_ = 0.0f;            // of the utterance under way
    std::mt19937 random_{1};
    std::normal_distribution<float> noise_{0.0f, 1.0f};
};

namespace {

// An acoustic model as the options name it, and what goes with it.
struct ModelFiles {
    std::string dir, acoustic, dictionary;
    pronunciation::PhoneSet phoneSet;
    std::string meanTransform;
    // Names the rule and the phone loop of a model other than the English one; empty:
    // those of the recognition language.
    std::string ruleKey;
    // How far the noise suppressor may lower the noise of the audio this model hears.
    int noiseSuppressDb;
    // Its phrase search's own settings, after those of every model.
    std::vector<std::pair<std::string, std::string>> decoderSettings = {};
    // The frequency warp both its decoders hear the audio through; 1: none.
    double warp = 1.0;
};

std::vector<std::pair<std::string, std::string>> WarpSettings(double warp) {
    if (warp == 1.0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", warp);
    return {{"-warp_type", "inverse_linear"}, {"-warp_params", text}};
}

ModelFiles EnglishModel(const PocketSphinxRecognition::Options& o) {
    return {o.modelDir, o.acousticModel, o.dictionary, pronunciation::PhoneSet::English, o.meanTransform, {},
            o.noiseSuppressDb};
}

ModelFiles FrenchModel(const PocketSphinxRecognition::Options& o) {
    return {o.frenchModelDir,      o.frenchAcousticModel, o.frenchDictionary,           pronunciation::PhoneSet::French,
            o.frenchMeanTransform, o.frenchAcousticModel, o.frenchModelNoiseSuppressDb, o.frenchModelDecoderSettings};
}

bool Installed(const ModelFiles& model) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir(model.dir);
    return !model.dir.empty() && !model.acoustic.empty() && fs::is_directory(dir / model.acoustic, ec) &&
           fs::is_regular_file(dir / model.dictionary, ec);
}

}  // namespace

// One acoustic model with its dictionary and its grammar searches.
class PocketSphinxRecognition::Decoder::Engine {
public:
    // `dictionary`: the compact dictionary of another engine of the same model, or null.
    Engine(const Options& options, const ModelFiles& model,
           std::shared_ptr<const pronunciation::PronouncingDictionary> dictionary = nullptr,
           std::shared_ptr<SoundsOf> sounds = nullptr)
        : options_(options),
          phoneSet_(model.phoneSet),
          ruleKey_(model.ruleKey),
          noiseSuppressDb_(model.noiseSuppressDb),
          decoderSettings_(model.decoderSettings),
          warpSettings_(WarpSettings(model.warp)),
          sounds_(sounds ? std::move(sounds) : std::make_shared<SoundsOf>()) {
        namespace fs = std::filesystem;
        const fs::path dir(model.dir);
        const std::string hmm = (dir / model.acoustic).string();
        const std::string dict = (dir / model.dictionary).string();
        if (!Installed(model)) {
            error_ = "Speech recognition is unavailable: no acoustic model at " + hmm;
            engine::Log::Error(error_);
            return;
        }
        if (const std::string missing = MissingModelFile(hmm); !missing.empty()) {
            error_ = "Speech recognition is unavailable: the acoustic model at " + hmm + " has no " + missing;
            engine::Log::Error(error_);
            return;
        }
        std::string lm;
        if (!options.languageModel.empty()) lm = (dir / options.languageModel).string();
        // Grammars only need their own words: those of the dictionary are looked up in a
        // compact copy and added one by one. A language model needs the whole of it.
        bool dictionaryRead = dictionary != nullptr;
        if (dictionaryRead) {
            dictionary_ = std::move(dictionary);
        } else {
            auto own = std::make_shared<pronunciation::PronouncingDictionary>();
            dictionaryRead = own->Load(dict);
            dictionary_ = std::move(own);
        }
        wordsAdded_ = lm.empty() && dictionaryRead;
        {
            std::lock_guard lock(LibraryMutex());
            config_ = Configure(hmm, wordsAdded_ ? std::string() : dict, lm, PhraseSettings());
            if (config_ != nullptr) ps_ = ps_init(config_);
            if (ps_ != nullptr && !model.meanTransform.empty())
                transform_ = ReadMeanTransform(model.meanTransform, ps_);
            if (transform_ != nullptr) transform_ = ps_update_mllr(ps_, ps_mllr_retain(transform_));
        }
        if (ps_ == nullptr) {
            error_ = "Speech recognition is unavailable: pocketsphinx could not load " + hmm;
            engine::Log::Error(error_);
            return;
        }
        hasSearch_ = !lm.empty();
        phones_ = dictionary_->Phones();
        if (!wordsAdded_) dictionary_.reset();  // the decoder holds the whole dictionary itself
        phones_.erase("SIL");
        phones_.erase("sil");
        for (const auto& phone : phones_) {
            std::string token = kGarbagePrefix + phone;
            if (ps_add_word(ps_, token.c_str(), phone.c_str(), FALSE) >= 0) {
                garbage_.push_back(token);
                extraWords_.emplace_back(std::move(token), phone);
            }
        }
        if (options_.rejectOutOfVocabulary) StartPhoneDecoder(hmm);
    }

    cmd_ln_t* Configure(const std::string& hmm, const std::string& dict, const std::string& lm,
                        const std::vector<std::pair<std::string, std::string>>& settings) const {
        std::vector<std::string> args = {"-hmm", hmm, "-dither", LibraryDither(options_) ? "yes" : "no", "-seed", "1",
                                         "-logfn", "/dev/null"};
        if (!dict.empty()) args.insert(args.end(), {"-dict", dict});
        if (!lm.empty()) args.insert(args.end(), {"-lm", lm});
        for (const auto& [name, value] : settings) args.insert(args.end(), {name, value});
        // The library keeps the last warp it was given in one process-wide copy and skips
        // the work when the next one reads the same, even when a front end with no warp
        // came in between and left that copy neutral: the second engine with a warp would
        // then hear the audio as it is. Each warp, told apart from the one before by a
        // trailing space the library's parser ignores, is taken afresh. Called under the
        // library's lock, as the front end is made right after.
        static bool odd = false;
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "-warp_params") {
                if (odd) args[i + 1] += ' ';
                odd = !odd;
            }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), FALSE);
    }

    // The phrase search: grammars are small, so wide beams and more Gaussians per frame
    // cost little and keep the right phrase alive in noise; silence between words is
    // likelier than the library's default assumes for commands said slowly.
    std::vector<std::pair<std::string, std::string>> PhraseSettings() const {
        auto settings = PocketSphinxRecognition::PhraseSearchSettings();
        settings.insert(settings.end(), options_.decoderSettings.begin(), options_.decoderSettings.end());
        settings.insert(settings.end(), decoderSettings_.begin(), decoderSettings_.end());
        settings.insert(settings.end(), warpSettings_.begin(), warpSettings_.end());
        return settings;
    }

    ~Engine() {
        std::lock_guard lock(LibraryMutex());
        // Let go in the middle of an utterance (the game closing while the speak button is
        // down): the grammar search frees its lists of that utterance only when it ends.
        if (phraseActive_) ps_end_utt(ps_);
        if (loopActive_) ps_end_utt(loop_);
        if (transform_ != nullptr) ps_mllr_free(transform_);
        if (loop_ != nullptr) ps_free(loop_);
        if (ps_ != nullptr) ps_free(ps_);
        if (loopConfig_ != nullptr) cmd_ln_free_r(loopConfig_);
        if (config_ != nullptr) cmd_ln_free_r(config_);
    }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ps_decoder_t* Ps() const { return ps_; }
    // Null when the decoder holds the whole dictionary itself.
    std::shared_ptr<const pronunciation::PronouncingDictionary> Dictionary() const {
        return wordsAdded_ ? dictionary_ : nullptr;
    }
    std::shared_ptr<SoundsOf> Sounds() const { return sounds_; }

    // Of texts that later vocabularies will likely hold.
    void PrepareWords(const std::vector<std::string>& texts, const std::string& language) {
        std::vector<std::vector<std::string>> wordsOf;
        for (const auto& text : texts) wordsOf.push_back(pronunciation::Words(text));
        PrepareAccents(wordsOf, language);
    }

    const std::string& RuleKey(const std::string& language) const { return ruleKey_.empty() ? language : ruleKey_; }
    int NoiseSuppressDb() const { return noiseSuppressDb_; }
    bool HeardSpeech() const { return heardSpeech_; }
    const std::string& Error() const { return error_; }
    bool HasSearch() const { return hasSearch_; }

    bool StartUtterance() {
        if (!heardSpeech_) {
            phraseMark_ = MarkCmn(ps_);
            loopMark_ = MarkCmn(loop_);
        }
        if (ps_start_utt(ps_) != 0) return false;
        phraseActive_ = true;
        loopActive_ = loop_ != nullptr && ps_start_utt(loop_) == 0;
        return true;
    }

    // Both decoders' running cepstral mean becomes that of the utterance just heard, the
    // first speech: the mean they start with is the training data's, weighing as much as
    // five seconds of speech, so one short utterance would hardly move it.
    void AdoptUtteranceMean() {
        AdoptCmn(ps_, phraseMark_);
        AdoptCmn(loop_, loopMark_);
        heardSpeech_ = true;
    }

    // Both decoders' cepstral means once it has heard speech (empty before).
    CepstralMeans HeardMeans() const {
        return heardSpeech_ ? CepstralMeans{MeanOf(ps_), MeanOf(loop_)} : CepstralMeans{};
    }
    // Means followed before, in this run or the one before: the same voice, most likely
    // the same room and microphone, so its first utterance is not decoded a second time.
    // False, and the model's own kept, when they are not of its length.
    bool ResumeMeans(const CepstralMeans& means) {
        if (!FitsMean(ps_, means.phrase) || (loop_ != nullptr && !FitsMean(loop_, means.loop))) return false;
        SetMean(ps_, means.phrase);
        if (loop_ != nullptr) SetMean(loop_, means.loop);
        heardSpeech_ = true;
        return true;
    }

    // `beside`: the phone decoder hears it on a thread of its own. After StopListening a
    // whole utterance is decoded at once, and the two decoders take about as long each.
    void Process(const int16_t* samples, size_t count, bool whole, bool beside = false) {
        const auto hear = [=](ps_decoder_t* d) { ps_process_raw(d, samples, count, FALSE, whole ? TRUE : FALSE); };
        std::future<void> other;
        if (loopActive_ && beside) {
            try {
                other = std::async(std::launch::async, hear, loop_);
            } catch (const std::system_error&) {  // no thread: after the phrase search
            }
        }
        hear(ps_);
        if (other.valid())
            other.get();
        else if (loopActive_)
            hear(loop_);
    }

    // Ends the utterance: its best hypothesis (empty when none), with what it is measured by.
    std::string EndUtterance(Evidence& evidence) {
        ps_end_utt(ps_);
        phraseActive_ = false;
        int32 score = 0;
        const char* best = ps_get_hyp(ps_, &score);
        const std::string hyp = best != nullptr ? best : "";
        evidence = {};
        Path phrase;
        if (!hyp.empty()) phrase = Walk(ps_, true);
        for (const auto& word : phrase.wordPhones)
            evidence.phrasePhones += (evidence.phrasePhones.empty() ? "" : " / ") + word;
        if (loopActive_) {
            ps_end_utt(loop_);
            loopActive_ = false;
            int32 loopScore = 0;
            const char* any = ps_get_hyp(loop_, &loopScore);
            if (!hyp.empty() && any != nullptr) {
                const Path heard = Walk(loop_, false);
                logmath_t* lmath = ps_get_logmath(ps_);
                const double frames = std::max(heard.speechFrames, 1);
                const double phones = std::max(phrase.phones, 1);
                // Measured without the phrase's weight, as any other phrase is.
                if (likely_.contains(PhraseOf(hyp))) score -= LikelyBonus() >> kScoreShift;
                evidence.margin = logmath_log_to_ln(lmath, score - loopScore) / frames;
                evidence.acousticMargin = logmath_log_to_ln(lmath, phrase.acoustic - heard.acoustic) / frames;
                evidence.coverage = phrase.wordFrames / frames;
                evidence.phoneRatio = heard.phones / phones;
                evidence.framesPerPhone = heard.speechFrames / phones;
                evidence.speechFrames = heard.speechFrames;
                evidence.wordFrames = phrase.wordFrames;
                evidence.phones = phrase.phones;
                // Each word against what the phone decoder made of the same frames.
                double wordScore = 0, heardScore = 0;
                evidence.worstWordMargin = std::numeric_limits<double>::infinity();
                for (const auto& word : phrase.segments) {
                    if (!word.speech) continue;
                    const double own = logmath_log_to_ln(lmath, word.acoustic);
                    const double other = heard.AcousticOver(lmath, word.start, word.end);
                    const int length = word.end - word.start + 1;
                    wordScore += own, heardScore += other;
                    evidence.worstWordMargin = std::min(evidence.worstWordMargin, (own - other) / length);
                }
                evidence.phoneDistance = double(EditDistance(heard.phoneNames, phrase.phoneNames)) / phones;
                evidence.wordMargin = phrase.wordFrames > 0 ? (wordScore - heardScore) / phrase.wordFrames : 0;
                if (phrase.wordFrames == 0) evidence.worstWordMargin = 0;
            }
        }
        return hyp;
    }

    // The phrase of a hypothesis; empty when it is not one whole phrase of the vocabulary.
    std::string PhraseOf(const std::string& hyp) const {
        if (phraseOf_.empty()) return hyp;  // the language model's words: no grammar yet
        std::vector<std::string> words;
        for (const auto& token : SplitSpaces(hyp)) {
            if (token.rfind(kGarbagePrefix, 0) == 0) return {};
            const auto it = wordOf_.find(token);
            words.push_back(it != wordOf_.end() ? it->second : token);
        }
        const auto it = phraseOf_.find(Join(words));
        return it != phraseOf_.end() ? it->second : std::string();
    }

    void Build(const Vocabulary& vocabulary, const std::string& language) {
        if (ps_ == nullptr) return;
        // Word sequence -> the phrase as given, and the tokens that may say each word.
        std::map<std::string, std::string> phraseOf;
        std::vector<std::vector<std::vector<std::string>>> paths;
        std::vector<bool> favoured;  // by path
        std::set<std::string> likely(vocabulary.likely.begin(), vocabulary.likely.end());
        std::vector<std::vector<std::string>> wordsOf;  // by phrase
        for (const auto& phrase : vocabulary.phrases) wordsOf.push_back(pronunciation::Words(phrase));
        PrepareAccents(wordsOf, language);
        for (size_t p = 0; p < vocabulary.phrases.size(); ++p) {
            const auto& phrase = vocabulary.phrases[p];
            const auto& words = wordsOf[p];
            const auto context = ContextIpa(phrase, words.size(), language);
            const bool isLikely = likely.contains(phrase);
            const size_t spellings = isLikely ? std::max(VariantsPerWord(language), options_.likelyVariantsPerWord)
                                              : VariantsPerWord(language);
            std::vector<std::vector<std::string>> slots;
            for (size_t i = 0; i < words.size(); ++i) {
                auto tokens = TokensOf(words[i], language, context.empty() ? std::string() : context[i], spellings);
                if (tokens.empty()) break;
                slots.push_back(std::move(tokens));
            }
            if (slots.empty() || slots.size() != words.size()) {
                engine::Log::Warning("The phrase \"" + phrase + "\" cannot be recognised; it is left out");
                continue;
            }
            // Two phrases of the same words give the first one.
            if (phraseOf.emplace(Join(words), phrase).second) {
                paths.push_back(std::move(slots));
                favoured.push_back(isLikely);
            }
        }
        if (paths.empty()) {
            // Nothing to listen for: the old phrases must not come back either.
            engine::Log::Warning("The recognition vocabulary is empty");
            hasSearch_ = false;
            return;
        }
        // A new search under the other name, then the switch: the active one is never replaced.
        const char* name = searchName_ == 0 ? "vocabulary1" : "vocabulary0";
        if (!SetPhraseSearch(name, paths, favoured, language) || ps_set_search(ps_, name) != 0) {
            engine::Log::Error("The recognition grammar could not be built; the previous one stays");
            return;
        }
        if (searchName_ >= 0) ps_unset_search(ps_, searchName_ == 0 ? "vocabulary0" : "vocabulary1");
        searchName_ = searchName_ == 0 ? 1 : 0;
        phraseOf_ = std::move(phraseOf);
        likely_ = std::move(likely);
        hasSearch_ = true;
    }

private:
    // A word's tokens, kept from one vocabulary to the next so that the dictionary is not
    // filled again; which of them a phrase uses depends only on that phrase.
    struct WordEntry {
        bool dictionary = false;            // the dictionary's own word, alternates included
        std::vector<std::string> alone;     // the word said alone, cheapest spelling first
        size_t spellings = 0;               // espeak-ng's cheapest spellings looked up so far
        std::map<std::string, std::string> inContext;  // IPA within a phrase -> its token ("" when none)
        std::map<std::string, std::string> tokenOf;    // phones -> token
        std::vector<std::string> accents;   // as other accents say it, where the spellings above do not
    };

    std::string VoiceOf(const std::string& language) const {
        return espeak::MapVoice(language, 1.0f, 1.0f).voiceName;
    }

    // Each word's IPA within its phrase (liaisons, elisions), when espeak-ng keeps the
    // words apart; empty otherwise.
    std::vector<std::string> ContextIpa(const std::string& phrase, size_t wordCount, const std::string& language) {
        if (wordCount < 2) return {};
        auto words = SplitSpaces(sounds_->Ipa(phrase, VoiceOf(language)));
        if (words.size() != wordCount) return {};
        return words;
    }

    // The token that says `phones` for the word, added to the decoder the first time; empty
    // when the decoder refuses it.
    std::string TokenFor(WordEntry& entry, const std::string& word, const std::string& phones) {
        if (const auto known = entry.tokenOf.find(phones); known != entry.tokenOf.end()) return known->second;
        std::string token = "w" + std::to_string(wordOf_.size());
        if (ps_add_word(ps_, token.c_str(), phones.c_str(), FALSE) < 0) token.clear();
        if (!token.empty()) {
            wordOf_.emplace(token, word);
            extraWords_.emplace_back(token, phones);
        }
        entry.tokenOf.emplace(phones, token);
        return token;
    }

    size_t VariantsPerWord(const std::string& language) const {
        const auto it = options_.variantsPerWord.find(language);
        return it == options_.variantsPerWord.end() ? 3 : it->second;
    }

    std::vector<std::string> Variants(const std::string& ipa, const std::string& language, size_t limit) const {
        return pronunciation::IpaToPhoneVariants(ipa, language, phoneSet_, limit, phones_);
    }

    // The grammar tokens that may say a word, adding pronunciations to the dictionary
    // when needed (at least `spellings` of espeak-ng's cheapest); empty when the word
    // cannot be said.
    std::vector<std::string> TokensOf(const std::string& word, const std::string& language,
                                      const std::string& contextIpa, size_t spellings) {
        const std::string key = language + ":" + word;
        auto [it, fresh] = words_.try_emplace(key);
        WordEntry& entry = it->second;
        if (fresh) {
            const bool dictionaryLanguage = (phoneSet_ == pronunciation::PhoneSet::English) == (language == "en");
            if (dictionaryLanguage && PlainToken(word) && KnownWord(word)) {
                entry.dictionary = true;
                entry.alone.push_back(word);
                wordOf_.emplace(word, word);
            }
            entry.accents = AccentTokens(entry, word, language);
        }
        if (entry.dictionary) {
            std::vector<std::string> tokens = entry.alone;
            tokens.insert(tokens.end(), entry.accents.begin(), entry.accents.end());
            return tokens;
        }
        if (spellings > entry.spellings) {
            // Cheapest first, so the first n of a longer list are the n cheapest.
            entry.alone.clear();
            for (const auto& phones : Variants(sounds_->Ipa(word, VoiceOf(language)), language, spellings)) {
                const std::string token = TokenFor(entry, word, phones);
                if (!token.empty() && std::find(entry.alone.begin(), entry.alone.end(), token) == entry.alone.end())
                    entry.alone.push_back(token);
            }
            entry.spellings = spellings;
            if (fresh && entry.alone.empty()) engine::Log::Warning("No pronunciation for the word \"" + word + "\"");
        }
        std::vector<std::string> tokens(entry.alone.begin(),
                                        entry.alone.begin() + static_cast<long>(std::min(spellings, entry.alone.size())));
        // The word as said within this phrase, when it differs from the word alone.
        if (!contextIpa.empty() && !tokens.empty()) {
            auto [said, first] = entry.inContext.try_emplace(contextIpa);
            if (first) {
                const auto variants = Variants(contextIpa, language, 1);
                if (!variants.empty()) said->second = TokenFor(entry, word, variants.front());
            }
            if (!said->second.empty() && std::find(tokens.begin(), tokens.end(), said->second) == tokens.end())
                tokens.push_back(said->second);
        }
        if (!tokens.empty()) {
            for (const auto& token : entry.accents)
                if (std::find(tokens.begin(), tokens.end(), token) == tokens.end()) tokens.push_back(token);
        }
        return tokens;
    }

    // The language's accent voices (Options::accentVoices), on the English model only.
    const std::vector<std::string>& AccentVoices(const std::string& language) const {
        static const std::vector<std::string> none;
        const auto voices = options_.accentVoices.find(language);
        if (phoneSet_ != pronunciation::PhoneSet::English || voices == options_.accentVoices.end()) return none;
        return voices->second;
    }

    // The accent voices' phonemes of the words not met before, each voice at once.
    void PrepareAccents(const std::vector<std::vector<std::string>>& wordsOf, const std::string& language) {
        const auto& voices = AccentVoices(language);
        if (voices.empty()) return;
        std::vector<std::string> fresh;
        for (const auto& words : wordsOf)
            for (const auto& word : words)
                if (!words_.contains(language + ":" + word)) fresh.push_back(word);
        for (const auto& voice : voices) sounds_->Prepare(fresh, voice);
    }

    // The word as each of the language's accent voices says it, where it differs from the
    // dictionary's spellings.
    std::vector<std::string> AccentTokens(WordEntry& entry, const std::string& word, const std::string& language) {
        std::vector<std::string> tokens;
        const auto& voices = AccentVoices(language);
        if (voices.empty()) return tokens;
        std::set<std::string> known;
        if (entry.dictionary)
            for (auto& [name, phones] : DecoderSpellings(word)) known.insert(std::move(phones));
        for (const auto& voice : voices) {
            const auto variants = Variants(sounds_->Ipa(word, voice), language, 1);
            if (variants.empty() || known.contains(variants.front())) continue;
            const std::string token = TokenFor(entry, word, variants.front());
            if (!token.empty() && std::find(tokens.begin(), tokens.end(), token) == tokens.end())
                tokens.push_back(token);
        }
        return tokens;
    }

    // The decoder's spellings of a dictionary word, alternates included: name, phones.
    std::vector<std::pair<std::string, std::string>> DecoderSpellings(const std::string& word) const {
        std::vector<std::pair<std::string, std::string>> found;
        for (int alt = 1;; ++alt) {
            std::string name = alt == 1 ? word : word + "(" + std::to_string(alt) + ")";
            char* phones = ps_lookup_word(ps_, name.c_str());
            if (phones == nullptr) break;
            found.emplace_back(std::move(name), phones);
            ckd_free(phones);
        }
        return found;
    }

    // Whether the dictionary has the word, added to the decoder with its alternates
    // ("word(2)" ...) when the decoder was started without the dictionary.
    bool KnownWord(const std::string& word) {
        if (!wordsAdded_) {
            char* known = ps_lookup_word(ps_, word.c_str());
            const bool found = known != nullptr;
            ckd_free(known);
            return found;
        }
        const auto pronunciations = dictionary_->Lookup(word);
        int added = 0;
        for (size_t i = 0; i < pronunciations.size(); ++i) {
            const std::string name = i == 0 ? word : word + "(" + std::to_string(i + 1) + ")";
            if (ps_add_word(ps_, name.c_str(), pronunciations[i].c_str(), FALSE) >= 0) ++added;
            else if (i == 0) return false;
        }
        return added > 0;
    }

    // What a likely phrase gains in the grammar, in logmath units.
    int32 LikelyBonus() const {
        return Scaled(logmath_log(ps_get_logmath(ps_), std::pow(10.0, options_.likelyPhraseLog10)));
    }

    int32 Scaled(double logProbability) const {
        return static_cast<int32>(logProbability * cmd_ln_float32_r(config_, "-lw"));
    }

    // The phrases as a word graph: from the start state, one path per phrase to the final
    // state, a word's pronunciations side by side; the favoured ones weighed up.
    // Built directly rather than through a JSGF text, whose parser leaks on every grammar.
    // Beside them, when asked for, a loop of single phones stands for anything else.
    bool SetPhraseSearch(const char* name, const std::vector<std::vector<std::vector<std::string>>>& paths,
                         const std::vector<bool>& favoured, const std::string& language) {
        const auto loopLog10 = options_.outOfVocabularyPhoneLog10.find(RuleKey(language));
        const bool garbage = options_.rejectOutOfVocabulary && loopLog10 != options_.outOfVocabularyPhoneLog10.end() &&
                             std::isfinite(loopLog10->second) && !garbage_.empty();
        int32 states = garbage ? 3 : 2;
        for (const auto& slots : paths) states += static_cast<int32>(slots.size()) - 1;
        logmath_t* lmath = ps_get_logmath(ps_);
        fsg_model_t* fsg = fsg_model_init(name, lmath, cmd_ln_float32_r(config_, "-lw"), states);
        fsg->start_state = 0;
        fsg->final_state = 1;
        // Every phrase keeps the plain 1/n; the bonus counts as language-model evidence.
        const int32 even = logmath_log(lmath, 1.0 / double(paths.size()));
        const int32 bonus = LikelyBonus();
        int32 next = garbage ? 3 : 2;
        for (size_t p = 0; p < paths.size(); ++p) {
            const auto& slots = paths[p];
            const int32 choose = favoured[p] ? even + bonus : even;
            int32 from = 0;
            for (size_t i = 0; i < slots.size(); ++i) {
                const int32 to = i + 1 == slots.size() ? 1 : next++;
                for (const auto& token : slots[i])
                    fsg_model_trans_add(fsg, from, to, i == 0 ? choose : 0, fsg_model_word_add(fsg, token.c_str()));
                from = to;
            }
        }
        if (garbage) {
            const int32 loop = 2;
            const int32 perPhone =
                Scaled(logmath_log(lmath, std::pow(10.0, loopLog10->second)));
            for (const auto& token : garbage_) {
                const int32 wid = fsg_model_word_add(fsg, token.c_str());
                fsg_model_trans_add(fsg, 0, loop, perPhone, wid);
                fsg_model_trans_add(fsg, loop, loop, perPhone, wid);
                fsg_model_trans_add(fsg, loop, 1, perPhone, wid);
                fsg_model_trans_add(fsg, 0, 1, perPhone, wid);
            }
        }
        if (!options_.grammarDumpPrefix.empty()) Dump(fsg);
        const bool ok = ps_set_fsg(ps_, name, fsg) == 0;
        fsg_model_free(fsg);  // the search keeps its own reference
        return ok;
    }

    // What the best path of a finished search went through: its words (phrase search) or
    // phones (phone decoder), silence and fillers apart.
    struct Segment {
        int start = 0, end = 0;  // inclusive frames
        int32 acoustic = 0;
        bool speech = false;
    };
    struct Path {
        int wordFrames = 0;
        int speechFrames = 0;
        int phones = 0;
        int32 acoustic = 0;
        std::vector<Segment> segments;
        std::vector<std::string> phoneNames;
        std::vector<std::string> wordPhones;  // phrase search: each word's pronunciation

        // ln of the acoustic score over frames [start, end], each segment counted for the
        // part of it inside.
        double AcousticOver(logmath_t* lmath, int start, int end) const {
            double sum = 0;
            for (const auto& s : segments) {
                const int from = std::max(start, s.start), to = std::min(end, s.end);
                if (from > to) continue;
                sum += logmath_log_to_ln(lmath, s.acoustic) * (to - from + 1) / (s.end - s.start + 1);
            }
            return sum;
        }
    };
    Path Walk(ps_decoder_t* ps, bool words) const {
        Path path;
        for (ps_seg_t* seg = ps_seg_iter(ps); seg != nullptr; seg = ps_seg_next(seg)) {
            int32 acoustic = 0, language = 0, backoff = 0;
            ps_seg_prob(seg, &acoustic, &language, &backoff);
            path.acoustic += acoustic;
            const char* word = ps_seg_word(seg);
            int start = 0, end = 0;
            ps_seg_frames(seg, &start, &end);
            const bool speech = word != nullptr && !NonSpeech(word);
            path.segments.push_back({start, end, acoustic, speech});
            if (!speech) continue;
            const int frames = end - start + 1;
            path.speechFrames += frames;
            if (!words) {
                ++path.phones;
                const std::string_view name(word);
                path.phoneNames.emplace_back(name.starts_with(kGarbagePrefix) ? name.substr(4) : name);
                continue;
            }
            path.wordFrames += frames;
            if (char* phones = ps_lookup_word(ps, word)) {
                path.wordPhones.emplace_back(phones);
                for (auto& phone : SplitSpaces(phones)) path.phoneNames.push_back(std::move(phone));
                ckd_free(phones);
            }
            path.phones = static_cast<int>(path.phoneNames.size());
        }
        return path;
    }

    static bool NonSpeech(const char* word) {
        const std::string_view w(word);
        return w.empty() || w == "SIL" || w == "sil" || w.front() == '<' || w.front() == '[' || w.front() == '+' ||
               w == "(NULL)";
    }

    struct CmnMark {
        std::vector<mfcc_t> sum;
        int32 frames = 0;
    };
    static cmn_t* Cmn(ps_decoder_t* ps) {
        feat_t* feat = ps != nullptr ? ps_get_feat(ps) : nullptr;
        return feat != nullptr ? feat->cmn_struct : nullptr;
    }
    static CmnMark MarkCmn(ps_decoder_t* ps) {
        cmn_t* cmn = Cmn(ps);
        if (cmn == nullptr || cmn->sum == nullptr) return {};
        return {std::vector<mfcc_t>(cmn->sum, cmn->sum + cmn->veclen), cmn->nframe};
    }
    // The mean of the frames added since `mark`; nothing when the library has rescaled its
    // sums since (after a few seconds of speech, when the mean has followed anyway).
    static void AdoptCmn(ps_decoder_t* ps, const CmnMark& mark) {
        cmn_t* cmn = Cmn(ps);
        if (cmn == nullptr || cmn->sum == nullptr || mark.sum.size() != size_t(cmn->veclen) ||
            cmn->nframe <= mark.frames)
            return;
        const double frames = cmn->nframe - mark.frames;
        std::vector<mfcc_t> mean(mark.sum.size());
        for (size_t i = 0; i < mean.size(); ++i) mean[i] = mfcc_t((cmn->sum[i] - mark.sum[i]) / frames);
        SetMean(ps, mean);
    }

    static std::vector<mfcc_t> MeanOf(ps_decoder_t* ps) {
        cmn_t* cmn = Cmn(ps);
        if (cmn == nullptr || cmn->cmn_mean == nullptr) return {};
        std::vector<mfcc_t> mean(size_t(cmn->veclen));
        cmn_live_get(cmn, mean.data());
        return mean;
    }
    // A mean of the decoder's own length.
    static bool FitsMean(ps_decoder_t* ps, const std::vector<mfcc_t>& mean) {
        const cmn_t* cmn = Cmn(ps);
        return cmn != nullptr && cmn->sum != nullptr && mean.size() == size_t(cmn->veclen);
    }
    static bool SetMean(ps_decoder_t* ps, const std::vector<mfcc_t>& mean) {
        if (!FitsMean(ps, mean)) return false;
        cmn_live_set(Cmn(ps), mean.data());
        return true;
    }

    // A second decoder on the same model hearing any run of phones, to measure how well
    // the best phrase fits against anything at all.
    void StartPhoneDecoder(const std::string& hmm) {
        if (garbage_.empty()) return;
        {
            std::lock_guard lock(LibraryMutex());
            // The library's beams: wider ones double the decoding time and tell no better.
            // No dictionary: its only words are the phones added below, and a second copy
            // of the whole pronouncing dictionary would cost tens of MiB.
            auto settings = options_.phoneDecoderSettings;
            settings.insert(settings.end(), warpSettings_.begin(), warpSettings_.end());
            loopConfig_ = Configure(hmm, {}, {}, settings);
            if (loopConfig_ != nullptr) loop_ = ps_init(loopConfig_);
            // The same model as the phrase search's, or the two would not compare.
            if (loop_ != nullptr && transform_ != nullptr) ps_update_mllr(loop_, ps_mllr_retain(transform_));
        }
        if (loop_ == nullptr) return;
        for (const auto& token : garbage_) ps_add_word(loop_, token.c_str(), token.c_str() + 4, FALSE);
        logmath_t* lmath = ps_get_logmath(loop_);
        fsg_model_t* fsg = fsg_model_init("phones", lmath, cmd_ln_float32_r(loopConfig_, "-lw"), 3);
        fsg->start_state = 0;
        fsg->final_state = 1;
        const int32 perPhone = Scaled(logmath_log(lmath, 1.0 / double(garbage_.size())));
        for (const auto& token : garbage_) {
            const int32 wid = fsg_model_word_add(fsg, token.c_str());
            fsg_model_trans_add(fsg, 0, 2, perPhone, wid);
            fsg_model_trans_add(fsg, 2, 2, perPhone, wid);
            fsg_model_trans_add(fsg, 2, 1, perPhone, wid);
            fsg_model_trans_add(fsg, 0, 1, perPhone, wid);
        }
        if (ps_set_fsg(loop_, "phones", fsg) != 0 || ps_set_search(loop_, "phones") != 0) {
            engine::Log::Warning("Speech outside the vocabulary cannot be told apart: no phone decoder");
            std::lock_guard lock(LibraryMutex());
            ps_free(loop_);
            loop_ = nullptr;
        }
        fsg_model_free(fsg);
    }

    void Dump(fsg_model_t* fsg) const {
        fsg_model_writefile(fsg, (options_.grammarDumpPrefix + ".fsg").c_str());
        std::ofstream dict(options_.grammarDumpPrefix + ".dict");
        std::set<std::string> written;
        for (const auto& [token, phones] : extraWords_) {
            if (written.insert(token).second) dict << token << ' ' << phones << '\n';
        }
        for (const auto& [key, entry] : words_) {
            if (!entry.dictionary) continue;
            for (const auto& [name, phones] : DecoderSpellings(entry.alone.front())) dict << name << ' ' << phones << '\n';
        }
    }

    const Options& options_;
    pronunciation::PhoneSet phoneSet_;
    std::string ruleKey_;
    int noiseSuppressDb_;
    std::vector<std::pair<std::string, std::string>> decoderSettings_;
    std::vector<std::pair<std::string, std::string>> warpSettings_;
    cmd_ln_t* config_ = nullptr;
    cmd_ln_t* loopConfig_ = nullptr;
    ps_mllr_t* transform_ = nullptr;  // one reference here, one in each decoder
    std::shared_ptr<const pronunciation::PronouncingDictionary> dictionary_;
    std::shared_ptr<SoundsOf> sounds_;
    bool wordsAdded_ = false;
    ps_decoder_t* ps_ = nullptr;
    ps_decoder_t* loop_ = nullptr;
    bool phraseActive_ = false;  // an utterance of ps_ started and not ended
    bool loopActive_ = false;
    bool heardSpeech_ = false;  // its cepstral mean has followed some speech
    CmnMark phraseMark_, loopMark_;
    std::string error_;
    std::set<std::string> phones_;
    std::vector<std::string> garbage_;
    std::vector<std::pair<std::string, std::string>> extraWords_;  // token, phones
    std::map<std::string, WordEntry> words_;
    std::map<std::string, std::string> wordOf_;    // token -> word
    std::map<std::string, std::string> phraseOf_;  // words -> phrase
    std::set<std::string> likely_;                 // phrases weighed up
    int searchName_ = -1;
    bool hasSearch_ = false;
};

PocketSphinxRecognition::Decoder::Decoder(const Options& options)
    : options_(options), tail_(size_t(std::max(options.quietTailMs, 0)) * kSampleRate / 1000) {
    english_.push_back({1.0, std::make_unique<Engine>(options_, EnglishModel(options_)), {}});
    engine_ = english_.front().engine.get();
    LoadVoiceProfile();
    StartFromProfile(*engine_);
}

// Read once, when the recogniser is made.
void PocketSphinxRecognition::Decoder::LoadVoiceProfile() {
    const std::string& path = options_.voiceProfilePath;
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // none yet: the first run
    std::string text(16384, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    // A file larger than any profile is not one.
    const auto profile = in.eof() ? ReadVoiceProfile(text, options_.speakerWarps, options_.frenchAcousticModel)
                                  : std::nullopt;
    if (!profile) {
        engine::Log::Warning("Speech recognition: the voice profile " + path +
                             " is not one this recogniser can use; the voice is learnt again");
        return;
    }
    profileWarp_ = profile->warp;
    if (profile->level > 0) {
        profileLevel_ = profile->level;
        recentLevels_ = {profile->level};
    }
    if (options_.voiceProfileKeepsMeans) profileMeans_ = profile->means;
}

// A model made starts from the means the profile kept for it.
void PocketSphinxRecognition::Decoder::StartFromProfile(Engine& engine) {
    const std::string key = MeansKey(&engine);
    const auto kept = profileMeans_.find(key);
    if (kept == profileMeans_.end() || engine.ResumeMeans(kept->second)) return;
    profileMeans_.erase(kept);  // not written back either
    engine::Log::Warning("Speech recognition: the voice profile's cepstral mean for " + key +
                         " does not fit its model; it starts from the model's own");
}

// The profile's key of an engine's model.
std::string PocketSphinxRecognition::Decoder::MeansKey(const Engine* engine) const {
    if (engine == french_.get()) return options_.frenchAcousticModel;
    const Warped* w = WarpOf(engine);
    return EnglishMeansKey(w != nullptr ? w->warp : 1.0);
}

// The means each model follows now, or kept from when it was let go, or read from the
// profile when it has not been made in this run.
std::map<std::string, PocketSphinxRecognition::Decoder::CepstralMeans>
PocketSphinxRecognition::Decoder::MeansToKeep() const {
    std::map<std::string, CepstralMeans> means = profileMeans_;
    for (const auto& [warp, kept] : keptMeans_) means[EnglishMeansKey(warp)] = kept;
    std::vector<const Engine*> engines;
    for (const auto& w : english_) engines.push_back(w.engine.get());
    if (french_) engines.push_back(french_.get());
    for (const Engine* e : engines)
        if (auto heard = e->HeardMeans(); !heard.phrase.empty()) means[MeansKey(e)] = std::move(heard);
    return means;
}

// Written beside and renamed over, so that a write cut short leaves the one before.
void PocketSphinxRecognition::Decoder::SaveVoiceProfile() const {
    const std::string& path = options_.voiceProfilePath;
    if (path.empty()) return;
    VoiceProfile profile;
    profile.warp = profileWarp_;
    profile.level = profileLevel_;
    if (options_.voiceProfileKeepsMeans) profile.means = MeansToKeep();
    const std::string part = path + ".part";
    bool written = false;
    std::error_code error;
    if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, error);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << WriteVoiceProfile(profile);
        written = bool(out.flush());
    }
    if (written) std::filesystem::rename(part, path, error);
    if (!written || error) {
        std::filesystem::remove(part, error);
        engine::Log::Warning("Speech recognition: the voice profile could not be written to " + path);
    }
}

// The median of the last utterances' levels, so that one shout or whisper moves nothing; 0: none yet.
double PocketSphinxRecognition::Decoder::RecentLevel() const {
    if (recentLevels_.empty()) return 0;
    std::vector<double> sorted = recentLevels_;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

// Written when the warp changed, the speech level moved by more than 1 dB, or the means
// are due.
void PocketSphinxRecognition::Decoder::KeepVoiceProfile() {
    if (options_.voiceProfilePath.empty()) return;
    if (!recentLevels_.empty()) {
        const double level = std::max(RecentLevel(), 1.0);
        if (profileLevel_ <= 0 || std::abs(20.0 * std::log10(level / profileLevel_)) > 1.0) {
            profileLevel_ = level;
            profileChanged_ = true;
        }
    }
    // The means once a model has learnt them, then now and then as they follow the voice.
    if (options_.voiceProfileKeepsMeans && (meansLearnt_ || speechSinceWritten_ >= kSpeechBetweenMeans))
        profileChanged_ = true;
    if (!profileChanged_) return;
    profileChanged_ = false;
    meansLearnt_ = false;
    speechSinceWritten_ = 0;
    SaveVoiceProfile();
}

// The warp the profile keeps, once the warps are made.
void PocketSphinxRecognition::Decoder::RestoreWarp() {
    if (english_[warp_].warp == profileWarp_) return;
    for (size_t i = 0; i < english_.size(); ++i) {
        if (english_[i].warp != profileWarp_) continue;
        UseWarp(i, ", as its profile says");
        return;
    }
}

// Made when English is first heard through the English model, not before: a French player
// with the French model never needs them.
void PocketSphinxRecognition::Decoder::MakeWarps() {
    if (warpsMade_ || !IsEnglish(engine_)) return;
    warpsMade_ = true;
    const Engine& first = *english_.front().engine;
    if (first.Ps() == nullptr) return;
    for (const double warp : options_.speakerWarps) {
        if (warp <= 0 || warp == 1.0) continue;
        auto model = EnglishModel(options_);
        model.warp = warp;
        auto engine = std::make_unique<Engine>(options_, model, first.Dictionary(), first.Sounds());
        if (engine->Ps() == nullptr) continue;  // it said why
        // The mean it had followed before it was let go: the same room and microphone, so
        // its first utterance back need not be decoded twice; otherwise the one its profile
        // kept (looked up by its warp, so once it is among the warps).
        english_.push_back({warp, std::move(engine), {}});
        if (const auto kept = keptMeans_.find(warp); kept != keptMeans_.end())
            english_.back().engine->ResumeMeans(kept->second);
        else
            StartFromProfile(*english_.back().engine);
    }
    RestoreWarp();
}

// Their memory back while another model answers (French with the French model): both at
// once would go over what the game may hold. The voice is learnt again on the way back.
void PocketSphinxRecognition::Decoder::DropWarps() {
    if (IsEnglish(engine_) || english_.size() < 2) return;
    for (auto w = english_.begin() + 1; w != english_.end(); ++w)
        if (auto means = w->engine->HeardMeans(); !means.phrase.empty()) keptMeans_[w->warp] = std::move(means);
    english_.erase(english_.begin() + 1, english_.end());
    english_.front().margins.clear();
    warp_ = 0;
    warpsMade_ = false;
}

const PocketSphinxRecognition::Decoder::Warped* PocketSphinxRecognition::Decoder::WarpOf(const Engine* engine) const {
    const auto w =
        std::find_if(english_.begin(), english_.end(), [&](const Warped& x) { return x.engine.get() == engine; });
    return w != english_.end() ? &*w : nullptr;
}

bool PocketSphinxRecognition::Decoder::IsEnglish(const Engine* engine) const { return WarpOf(engine) != nullptr; }

std::vector<PocketSphinxRecognition::Decoder::Engine*> PocketSphinxRecognition::Decoder::Listening() const {
    std::vector<Engine*> engines = {engine_};
    if (IsEnglish(engine_))
        for (const auto& w : english_)
            if (w.engine.get() != engine_) engines.push_back(w.engine.get());
    return engines;
}

// The player's voice is judged over several utterances, not one: a single utterance's
// margins swing more between warps than voices differ.
void PocketSphinxRecognition::Decoder::ChooseWarp(const std::vector<std::pair<Engine*, Evidence>>& heard) {
    if (english_.size() < 2 || heard.size() != english_.size()) return;
    for (const auto& [engine, evidence] : heard)
        if (evidence.speechFrames == 0) return;  // not every warp heard it out: nothing to compare
    for (auto& w : english_) {
        for (const auto& [engine, evidence] : heard) {
            if (engine != w.engine.get()) continue;
            w.margins.push_back(evidence.acousticMargin);
            while (w.margins.size() > std::max<size_t>(options_.warpHistory, 1)) w.margins.pop_front();
        }
    }
    // A few utterances before the first change: one short word says little of a voice.
    if (english_.front().margins.size() < std::min<size_t>(3, std::max<size_t>(options_.warpHistory, 1))) return;
    size_t best = warp_;
    double bestMean = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < english_.size(); ++i) {
        const auto& m = english_[i].margins;
        const double mean = std::accumulate(m.begin(), m.end(), 0.0) / double(std::max<size_t>(m.size(), 1));
        if (mean > bestMean) best = i, bestMean = mean;
    }
    if (best == warp_) return;
    UseWarp(best, "");
    if (profileWarp_ != english_[warp_].warp) {
        profileWarp_ = english_[warp_].warp;
        profileChanged_ = true;
    }
}

void PocketSphinxRecognition::Decoder::UseWarp(size_t index, const char* why) {
    warp_ = index;
    char text[128];
    std::snprintf(text, sizeof text, "Speech recognition: the voice is heard through a frequency warp of %.2f%s",
                  english_[warp_].warp, why);
    engine::Log::Info(text);
    // Every English engine was given the same vocabularies, so the switch needs no rebuild.
    if (IsEnglish(engine_)) engine_ = english_[warp_].engine.get();
    if (nextEngine_ != nullptr && IsEnglish(nextEngine_)) nextEngine_ = english_[warp_].engine.get();
}

// The means as they stand when the recogniser is let go, if they moved since last written.
PocketSphinxRecognition::Decoder::~Decoder() {
    if (options_.voiceProfileKeepsMeans && (meansLearnt_ || speechSinceWritten_ > 0)) SaveVoiceProfile();
}

bool PocketSphinxRecognition::EnglishModelInstalled(const Options& options) {
    return Installed(EnglishModel(options));
}

bool PocketSphinxRecognition::FrenchModelInstalled(const Options& options) { return Installed(FrenchModel(options)); }

void PocketSphinxRecognition::Decoder::SetLanguage(const std::string& code) {
    const std::string language = espeak::LanguageOf(code);
    if (language == language_) return;
    language_ = language;
    Engine* wanted = english_[warp_].engine.get();
    if (language == "fr" && !frenchDamaged_ && PocketSphinxRecognition::FrenchModelInstalled(options_)) {
        const std::filesystem::path models(options_.frenchModelDir);
        if (!french_) {
            const std::string damaged = ModelDamage(models, models / options_.frenchAcousticModel);
            if (!damaged.empty()) {
                frenchDamaged_ = true;
                engine::Log::Warning("Speech recognition: the French acoustic model in " + models.string() +
                                     " is damaged (" + damaged +
                                     "), so French is heard through the English model; "
                                     "scripts/fetch-french-model fetches it again");
            } else {
                french_ = std::make_unique<Engine>(options_, FrenchModel(options_));
                if (french_->Ps() != nullptr) {
                    engine::Log::Info("Speech recognition in French uses the acoustic model " +
                                      options_.frenchAcousticModel);
                    StartFromProfile(*french_);
                }
            }
        }
        if (french_ && french_->Ps() != nullptr) wanted = french_.get();
    }
    if (inUtterance_) {
        nextEngine_ = wanted;
        if (!hasPending_) pending_ = vocabulary_;
        hasPending_ = true;
        return;
    }
    engine_ = wanted;
    DropWarps();
    if (!vocabulary_.phrases.empty()) BuildListening();
}

void PocketSphinxRecognition::Decoder::BuildListening() {
    MakeWarps();
    const auto engines = Listening();
    ForEach(engines.size(), [&](size_t i) { engines[i]->Build(vocabulary_, language_); });
}

// The engines share nothing while they build or decode, unless the library dithers, so the
// warps do their work beside the engine that answers rather than after it.
void PocketSphinxRecognition::Decoder::ForEach(size_t count, const std::function<void(size_t)>& work) const {
    const auto policy = LibraryDither(options_) ? std::launch::deferred : std::launch::async;
    std::vector<std::future<void>> others;
    for (size_t i = 1; i < count; ++i) {
        try {
            others.push_back(std::async(policy, work, i));
        } catch (const std::system_error&) {
            others.push_back(std::async(std::launch::deferred, work, i));  // no thread: after it
        }
    }
    if (count > 0) work(0);
    for (auto& other : others) other.get();
}

void PocketSphinxRecognition::Decoder::SetGrammar(Vocabulary vocabulary) {
    if (inUtterance_) {
        pending_ = std::move(vocabulary);
        hasPending_ = true;
        return;
    }
    vocabulary_ = std::move(vocabulary);
    BuildListening();
}

void PocketSphinxRecognition::Decoder::Prepare(std::vector<std::string> words) {
    if (inUtterance_) {
        toPrepare_.insert(toPrepare_.end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
        return;
    }
    // The warps share the answering engine's store of sounds.
    if (engine_ != nullptr) engine_->PrepareWords(words, language_);
}

void PocketSphinxRecognition::Decoder::Start() {
    if (started_) return;
    started_ = true;
    peakRms_ = 0.0;
    // A fixed floor sits 18 dB nearer the words of a microphone 18 dB quieter, which are then
    // lost as if said in noise: below kQuietLoudRms it keeps its distance below speech.
    const double recent = RecentLevel();
    const double level = recent > 0 ? std::clamp(recent, kLowestSpeechLevel, kQuietLoudRms) : kQuietLoudRms;
    floorRms_ = static_cast<float>(options_.noiseFloor * level / kQuietLoudRms);
    // The suppressor is not level-blind: it takes the words of a microphone 24 dB quieter
    // for noise. So it hears them at the knee's level, and they are brought back after.
    suppressorGain_ = static_cast<float>(kQuietLoudRms / std::max(level, 1.0));
    utterance_.clear();
    listened_ = 0;
    overLong_ = false;
    tail_.Reset();
    frame_.clear();
    framePowers_.clear();
    unsuppressed_.clear();
    // Made once and kept: the room stays from one utterance to the next, and a suppressor
    // started afresh would learn it from the first words of a player who speaks at once.
    // How far it may lower the noise depends on the model that hears the result.
    int attenuation = engine_->NoiseSuppressDb();
    if (attenuation < 0 && !suppressor_) {
        suppressor_.reset(speex_preprocess_state_init(static_cast<int>(kDenoiseSamples), kSampleRate));
        if (suppressor_) {
            int on = 1;
            speex_preprocess_ctl(suppressor_.get(), SPEEX_PREPROCESS_SET_DENOISE, &on);
        } else {
            engine::Log::Warning("Speech recognition: no noise suppressor, the audio is decoded as it comes");
        }
    }
    suppressing_ = suppressor_ && attenuation < 0;
    if (suppressing_) speex_preprocess_ctl(suppressor_.get(), SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &attenuation);
    inUtterance_ = engine_->Ps() != nullptr && engine_->HasSearch() && engine_->StartUtterance();
    active_.clear();
    if (!inUtterance_) return;
    active_.push_back(engine_);
    for (Engine* e : Listening())
        if (e != engine_ && e->Ps() != nullptr && e->HasSearch() && e->StartUtterance()) active_.push_back(e);
}

void PocketSphinxRecognition::Decoder::Feed(const std::vector<int16_t>& pushed) {
    if (!started_ || overLong_) return;
    std::span<const int16_t> audio = pushed;
    if (options_.longestListeningMs > 0) {
        const size_t longest = size_t(options_.longestListeningMs) * kSampleRate / 1000;
        if (audio.size() > longest - listened_) {
            audio = audio.first(longest - listened_);
            overLong_ = true;
            engine::Log::Warning("Speech recognition: listening for longer than " +
                                 Seconds(options_.longestListeningMs) +
                                 " s; the rest is not heard and this listening ends in an error");
        }
        listened_ += audio.size();
    }
    if (!suppressing_) {
        FeedSuppressed(audio);
        return;
    }
    unsuppressed_.insert(unsuppressed_.end(), audio.begin(), audio.end());
    const size_t whole = unsuppressed_.size() / kDenoiseSamples * kDenoiseSamples;
    if (whole == 0) return;
    // The whole frames suppressed where they are; the rest waits for the next audio.
    const std::span<int16_t> frames(unsuppressed_.data(), whole);
    const auto scale = [&](float gain) {
        for (auto& v : frames) v = static_cast<int16_t>(std::clamp(float(v) * gain, -32768.0f, 32767.0f));
    };
    if (suppressorGain_ != 1.0f) scale(suppressorGain_);
    for (size_t i = 0; i < whole; i += kDenoiseSamples) speex_preprocess_run(suppressor_.get(), frames.data() + i);
    if (suppressorGain_ != 1.0f) scale(1.0f / suppressorGain_);
    FeedSuppressed(frames);
    unsuppressed_.erase(unsuppressed_.begin(), unsuppressed_.begin() + static_cast<std::ptrdiff_t>(whole));
}

void PocketSphinxRecognition::Decoder::FeedSuppressed(std::span<const int16_t> audio) {
    for (int16_t s : audio) {
        frame_.push_back(s);
        if (frame_.size() == kFrameSamples) MeasureFrame();
    }
    if (!inUtterance_ || audio.empty()) return;
    std::span<const int16_t> samples = audio;
    std::vector<int16_t> floored;
    if (floorRms_ > 0) {
        floored.resize(audio.size());
        for (size_t i = 0; i < audio.size(); ++i) {
            const float v = float(audio[i]) + noise_(random_) * floorRms_;
            floored[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        samples = floored;
    }
    if (options_.quietTailMs < 0) {
        Decode(samples);
        return;
    }
    std::vector<int16_t> ready;
    tail_.Push(audio, samples, ready);
    Decode(ready);
}

void PocketSphinxRecognition::Decoder::Decode(std::span<const int16_t> samples) {
    if (samples.empty()) return;
    if (options_.decodedAudioTap) options_.decodedAudioTap(samples);
    // Kept whole for a decode at the stop, or for the first speech's second decode.
    if (options_.wholeUtterance || FirstSpeech()) utterance_.insert(utterance_.end(), samples.begin(), samples.end());
    // One after another: side by side a 2 s utterance was decoded about a quarter sooner
    // here, for half as much work again (the models' copies vie for the caches), and the
    // decoders keep up with the microphone either way.
    if (!options_.wholeUtterance)
        for (Engine* e : active_) e->Process(samples.data(), samples.size(), false);
}

bool PocketSphinxRecognition::Decoder::Stop(std::string& out) {
    if (!started_) {
        out = "Speech recognition was not listening";
        return false;
    }
    // The last few milliseconds, too short for the suppressor, as they are.
    if (!unsuppressed_.empty()) {
        FeedSuppressed(unsuppressed_);
        unsuppressed_.clear();
    }
    {
        // What the quiet tail still holds (nothing when it is off).
        std::vector<int16_t> tail;
        tail_.Finish(tail);
        Decode(tail);
    }
    started_ = false;
    if (!frame_.empty()) MeasureFrame();
    bool ok = false;
    if (engine_->Ps() == nullptr) {
        out = engine_->Error();
    } else if (!inUtterance_) {
        out = "Speech recognition has no vocabulary to listen for";
    } else {
        const bool speech = peakRms_ >= kSilenceRms;
        // The decoders share nothing unless the library dithers (ForEach).
        const bool beside = !LibraryDither(options_);
        std::vector<std::pair<Engine*, Evidence>> heard;  // by each engine that heard it, engine_ first
        for (Engine* e : active_) heard.emplace_back(e, Evidence{});
        ForEach(active_.size(), [&](size_t i) {
            Engine* e = active_[i];
            if (options_.wholeUtterance && !utterance_.empty())
                e->Process(utterance_.data(), utterance_.size(), true, beside);
            heard[i].second.hypothesis = e->EndUtterance(heard[i].second);
        });
        if (overLong_) {
            // Nothing of it is taken or learnt from: a phrase said at its end was cut off.
            active_.clear();
            utterance_.clear();
            inUtterance_ = false;
            out = "The speak button was held down for longer than " + Seconds(options_.longestListeningMs) + " s";
            return false;
        }
        // The first speech a model hears is decoded with the cepstral mean it was trained
        // with, not this room's and microphone's: its start and end come out as phones and
        // a short word is refused. So it is decoded again with its own mean, unless what
        // the answering engine heard is taken as it is: a 2 s utterance costs about 200 ms
        // more, a wait on the first command of every run.
        std::vector<char> again(active_.size(), 0);
        if (speech && FirstSpeech()) {
            bool takenAsItIs = false;
            // Without a rule nothing tells how sure the first decode is.
            const auto* rule = Rule();
            if (rule != nullptr && options_.rejectOutOfVocabulary && std::isfinite(options_.firstDecodeTakenOver) &&
                !heard.front().second.hypothesis.empty()) {
                Evidence first = heard.front().second;
                Measure(first);
                takenAsItIs = !first.phrase.empty() && !TooSlow(first) && first.speechFrames > 0 &&
                              Accepted(first, options_.firstDecodeTakenOver);
            }
            // FirstSpeech(): some engine takes up this utterance's mean below. Set here, not by
            // the engines, which run side by side.
            meansLearnt_ = true;
            ForEach(active_.size(), [&](size_t i) {
                Engine* e = active_[i];
                if (e->HeardSpeech()) return;
                e->AdoptUtteranceMean();
                // As it was heard, not as a whole: the library's whole-utterance path leaves
                // its feature buffer wrong for the live decodes after it.
                if (takenAsItIs || options_.wholeUtterance || utterance_.empty() || !e->StartUtterance()) return;
                e->Process(utterance_.data(), utterance_.size(), false, beside);
                heard[i].second.hypothesis = e->EndUtterance(heard[i].second);
                again[i] = 1;
            });
        }
        for (size_t i = 0; i < active_.size(); ++i) {
            if (!again[i]) continue;
            // It makes this result a full decode later, once per model made.
            std::string through = "the French model";
            if (const Warped* w = WarpOf(active_[i])) {
                char warp[64];
                std::snprintf(warp, sizeof warp, "the English model at a warp of %.2f", w->warp);
                through = warp;
            }
            engine::Log::Info("Speech recognition: the first speech through " + through +
                              " is decoded again with its own cepstral mean");
        }
        Evidence evidence = heard.front().second;
        const std::string hyp = evidence.hypothesis;
        active_.clear();
        utterance_.clear();
        inUtterance_ = false;
        if (speech) {
            if (recentLevels_.size() == kLevelHistory) recentLevels_.erase(recentLevels_.begin());
            recentLevels_.push_back(LoudRms());
            ++speechSinceWritten_;
        }
        if (!speech) {
            out = "Only silence was heard";
        } else if (hyp.empty()) {
            out = "Nothing was recognised";
        } else {
            Measure(evidence);
            out = evidence.phrase;
            const bool slow = !out.empty() && TooSlow(evidence);
            ok = !out.empty() && !slow && Accepted(evidence);
            if (options_.evidenceTap) {
                // What the other warps heard, for whoever looks: nothing decides by it.
                for (size_t i = 1; i < heard.size(); ++i) {
                    auto& [e, other] = heard[i];
                    other.phrase = other.hypothesis.empty() ? std::string() : e->PhraseOf(other.hypothesis);
                    other.snrDb = evidence.snrDb;
                    const Warped* w = WarpOf(e);
                    evidence.otherWarps.push_back({w != nullptr ? w->warp : 1.0, other.phrase, other.Features()});
                }
                options_.evidenceTap(evidence);
            }
            if (out.empty()) engine::Log::Info("Speech recognition: refused, a run of phones fits better than any phrase");
            if (slow) {
                engine::Log::Info("Speech recognition: \"" + out +
                                  "\" refused, its words last longer than anyone says them");
            } else if (!ok && !out.empty()) {
                // What a player was asked to repeat, and how far off it was: the first thing
                // to look at when a phrase said keeps being refused.
                const auto twoPlaces = [](double v) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.2f", v);
                    return std::string(text);
                };
                const double needed = Needed(out);
                const double logit = evidence.Logit(*Rule());
                std::string why = "rule score " + twoPlaces(logit);
                if (needed != 0 && logit >= 0)
                    why += ", under the " + twoPlaces(needed) + " a command that cannot be undone needs";
                engine::Log::Info("Speech recognition: \"" + out + "\" refused, " + why);
            }
            if (!ok) out = "What was heard is not in the vocabulary";
        }
        if (speech) ChooseWarp(heard);
    }
    return ok;
}

void PocketSphinxRecognition::Decoder::AfterUtterance() {
    if (inUtterance_) return;
    KeepVoiceProfile();
    if (nextEngine_ != nullptr) {
        engine_ = nextEngine_;
        nextEngine_ = nullptr;
        DropWarps();
    }
    if (hasPending_) {
        hasPending_ = false;
        vocabulary_ = std::move(pending_);
        BuildListening();
    }
    if (!toPrepare_.empty()) Prepare(std::exchange(toPrepare_, {}));
}

namespace {

// A file of the recogniser's own data, shipped beside the sources; empty when built without.
std::string SpeechData([[maybe_unused]] const char* name) {
#ifdef ECHOGRID_SPEECH_DATA_DIR
    return std::string(ECHOGRID_SPEECH_DATA_DIR) + "/" + name;
#else
    return {};
#endif
}

}  // namespace

std::string PocketSphinxRecognition::DefaultMeanTransform() { return SpeechData("en-us.mllr"); }

std::string PocketSphinxRecognition::DefaultFrenchMeanTransform() { return SpeechData("fr-fr.mllr"); }

std::string PocketSphinxRecognition::DefaultFrenchModelDir() {
#ifdef ECHOGRID_SPEECH_MODEL_DIR
    return ECHOGRID_SPEECH_MODEL_DIR;
#else
    return {};
#endif
}

// Fitted by logistic regression on the recognition benchmark's calibration set (its own
// voices, answers and outside sentences, these on the game screen and on the screen with
// the fewest phrases), outside sentences weighing three times, with the noise suppressor
// on. The bias then raised (by 0.1 in English, 0.5 in French) until the rule takes as many
// outside sentences and wrong answers there as the rule fitted without the suppressor did;
// the French one lowered by 0.25 with the mean transform, which took more there.
std::map<std::string, std::vector<double>> PocketSphinxRecognition::DefaultAcceptWeights() {
    return {
        {"en", {1.040474, -0.0929495, 1.1631, 0.821884, 0.294859, 3.89618, 1.96819, 1.50479, -2.56659, 0.0831111}},
        {"fr", {0.622681, 0.596266, 1.53119, -0.516537, 0.545593, 1.43243, 1.23811, 0.483151, -1.2037, 0.100859}},
        // The French model's, through its transform and its lighter suppressor, fitted on
        // espeak-ng's and MBROLA's French calibration voices together.
        {"fr-fr", {0.723203, 0.749565, -0.302032, 1.17424, 0.118815, -0.370232, 0.508236, 0.0700865, -1.1746, 0.0166466}},
    };
}

bool PocketSphinxRecognition::Decoder::FirstSpeech() const {
    return std::any_of(active_.begin(), active_.end(), [](const Engine* e) { return !e->HeardSpeech(); });
}

bool PocketSphinxRecognition::Decoder::TooSlow(const Evidence& evidence) const {
    if (!options_.rejectOutOfVocabulary || options_.slowestPhoneMs <= 0 || evidence.phones == 0) return false;
    return evidence.wordFrames * kFrameMs > options_.slowestWordsMs + options_.slowestPhoneMs * evidence.phones;
}

const std::vector<double>* PocketSphinxRecognition::Decoder::Rule() const {
    const auto rule = options_.acceptWeights.find(engine_->RuleKey(language_));
    return rule == options_.acceptWeights.end() ? nullptr : &rule->second;
}

bool PocketSphinxRecognition::Decoder::Accepted(const Evidence& evidence, double over) const {
    const auto* rule = Rule();
    if (!options_.rejectOutOfVocabulary || rule == nullptr || evidence.speechFrames == 0) return true;
    return evidence.Logit(*rule) >= Needed(evidence.phrase) + over;
}

void PocketSphinxRecognition::Decoder::Measure(Evidence& evidence) const {
    evidence.phrase = engine_->PhraseOf(evidence.hypothesis);
    evidence.snrDb = SignalToNoiseDb();
}

double PocketSphinxRecognition::Decoder::Needed(const std::string& phrase) const {
    const auto& costly = vocabulary_.costly;
    return std::find(costly.begin(), costly.end(), phrase) != costly.end() ? options_.costlyPhraseLogit : 0.0;
}

double PocketSphinxRecognition::Evidence::Logit(const std::vector<double>& weights) const {
    if (weights.size() != kFeatures + 1) return 0;
    const auto features = Features();
    double logit = weights[0];
    for (size_t i = 0; i < features.size(); ++i) logit += weights[i + 1] * features[i];
    return logit;
}

std::array<double, PocketSphinxRecognition::Evidence::kFeatures> PocketSphinxRecognition::Evidence::Features() const {
    // Margins in thousandths; ratios on a log scale, so too long and too short weigh alike.
    const auto log = [](double v) { return std::log(std::max(v, 1e-3)); };
    return {margin * 1e3,  acousticMargin * 1e3, wordMargin * 1e3,      worstWordMargin * 1e3, log(coverage),
            log(phoneRatio), log(framesPerPhone), phoneDistance, snrDb / 10.0};
}

void PocketSphinxRecognition::Decoder::MeasureFrame() {
    double sum = 0;
    for (int16_t s : frame_) sum += double(s) * s;
    const double power = sum / double(frame_.size());
    peakRms_ = std::max(peakRms_, std::sqrt(power));
    framePowers_.push_back(power);
    frame_.clear();
}

// The speech level of the utterance under way: the RMS over its frames within 20 dB of
// the loudest. Steadier than the loudest frame alone, and unlike a percentile it does not
// fall when the button is held longer around the same words.
double PocketSphinxRecognition::Decoder::LoudRms() const {
    const double peak = peakRms_ * peakRms_;
    double sum = 0;
    size_t loud = 0;
    for (double p : framePowers_) {
        if (p >= peak * 0.01) sum += p, ++loud;
    }
    return loud == 0 ? 0.0 : std::sqrt(sum / double(loud));
}

double PocketSphinxRecognition::Decoder::SignalToNoiseDb() const {
    if (framePowers_.size() < 10) return 0;
    std::vector<double> sorted = framePowers_;
    std::sort(sorted.begin(), sorted.end());
    const double quiet = sorted[sorted.size() / 10], loud = sorted[sorted.size() * 9 / 10];
    return 10.0 * std::log10(std::max(loud, 1.0) / std::max(quiet, 1.0));
}

PocketSphinxRecognition::PocketSphinxRecognition() : PocketSphinxRecognition(Options{}) {}

PocketSphinxRecognition::PocketSphinxRecognition(Options options) : options_(std::move(options)) {
    worker_ = std::thread([this] { Run(); });
}

PocketSphinxRecognition::~PocketSphinxRecognition() {
    if (capture_ != 0) SDL_CloseAudioDevice(capture_);
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PocketSphinxRecognition::Enqueue(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    wake_.notify_all();
}

void PocketSphinxRecognition::SetRecognitionLanguage(const std::string& languageCode) {
    Enqueue({Command::Kind::Language, {}, languageCode, {}});
}

std::vector<std::pair<std::string, std::string>> PocketSphinxRecognition::PhraseSearchSettings() {
    return {{"-beam", "1e-80"}, {"-pbeam", "1e-80"}, {"-wbeam", "1e-60"},
            {"-topn", "16"},    {"-maxhmmpf", "-1"}, {"-silprob", "0.1"}};
}

void PocketSphinxRecognition::SetGrammar(std::vector<std::string> phrases, std::vector<std::string> likely,
                                         std::vector<std::string> costly) {
    Enqueue({Command::Kind::Grammar, std::move(phrases), {}, {}, std::move(likely), std::move(costly)});
}

void PocketSphinxRecognition::PrepareWords(std::vector<std::string> words) {
    if (!words.empty()) Enqueue({Command::Kind::Prepare, std::move(words), {}, {}});
}

void PocketSphinxRecognition::StartListening(const std::string&) {
    if (listening_) return;
    listening_ = true;
    captureError_.clear();
    Enqueue({Command::Kind::Start, {}, {}, {}});
    if (options_.input == AudioInput::Microphone) {
        // A device SDL lost (a headset unplugged, a Bluetooth microphone out of reach) is
        // stopped for good: every press would be heard as silence until a restart.
        const bool lost =
            capture_ != 0 && (options_.captureLost ? options_.captureLost(capture_)
                                                   : SDL_GetAudioDeviceStatus(capture_) == SDL_AUDIO_STOPPED);
        if (lost) {
            engine::Log::Warning("Speech recognition: the microphone is gone; it is opened again");
            SDL_CloseAudioDevice(capture_);
            capture_ = 0;
        }
        if (OpenMicrophone()) {
            SDL_PauseAudioDevice(capture_, 0);
        } else {
            engine::Log::Error(captureError_);
        }
    }
}

void PocketSphinxRecognition::StopListening() {
    // A stop without a listening is accepted and reports nothing.
    if (!listening_) return;
    listening_ = false;
    // Pausing waits for a running capture callback, so its samples are queued before the stop.
    if (capture_ != 0) SDL_PauseAudioDevice(capture_, 1);
    if (!captureError_.empty()) {
        Enqueue({Command::Kind::Stop, {}, captureError_, {}});
        return;
    }
    Enqueue({Command::Kind::Stop, {}, {}, {}});
}

void PocketSphinxRecognition::Poll() { posts_.Drain(); }

void PocketSphinxRecognition::PushAudio(const int16_t* samples, size_t count) {
    if (!listening_ || count == 0) return;
    Enqueue({Command::Kind::Audio, {}, {}, std::vector<int16_t>(samples, samples + count)});
}

bool PocketSphinxRecognition::PushWavFile(const std::string& path, std::string* error) {
    std::vector<int16_t> pcm;
    std::string message;
    if (!LoadWavMono16(path, kSampleRate, pcm, message)) {
        engine::Log::Warning(message);
        if (error) *error = message;
        return false;
    }
    PushAudio(pcm.data(), pcm.size());
    return true;
}

void PocketSphinxRecognition::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return commands_.empty() && !busy_; });
}

bool PocketSphinxRecognition::OpenMicrophone() {
    if (capture_ != 0) return true;
    if (!sdl_) sdl_ = std::make_unique<SdlAudioSubsystem>();
    if (!sdl_->Ok()) {
        captureError_ = "No microphone: audio is unavailable (" + sdl_->Error() + ")";
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &PocketSphinxRecognition::CaptureCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const char* device = options_.captureDevice.empty() ? nullptr : options_.captureDevice.c_str();
    capture_ = SDL_OpenAudioDevice(device, 1, &want, &have, 0);
    if (capture_ == 0) {
        captureError_ = std::string("No microphone: no capture device could be opened (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

void PocketSphinxRecognition::CaptureCallback(void* self, uint8_t* stream, int len) {
    auto* recogniser = static_cast<PocketSphinxRecognition*>(self);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    recogniser->Enqueue({Command::Kind::Audio, {}, {}, std::vector<int16_t>(samples, samples + len / 2)});
}

void PocketSphinxRecognition::Run() {
    Decoder decoder(options_);
    for (;;) {
        Command command;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            if (commands_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return quit_ || !commands_.empty(); });
            if (quit_) return;
            command = std::move(commands_.front());
            commands_.pop_front();
            busy_ = true;
        }
        switch (command.kind) {
            case Command::Kind::Grammar:
                decoder.SetGrammar({std::move(command.phrases), std::move(command.likely), std::move(command.costly)});
                break;
            case Command::Kind::Language: decoder.SetLanguage(command.text); break;
            case Command::Kind::Start: decoder.Start(); break;
            case Command::Kind::Audio: decoder.Feed(command.audio); break;
            case Command::Kind::Stop: {
                std::string text;
                const bool heard = decoder.Stop(text);
                if (!command.text.empty()) {
                    text = command.text;
                    posts_.Post([this, text] { errorReceived(text); });
                } else if (heard) {
                    posts_.Post([this, text] { resultReceived(text); });
                } else {
                    posts_.Post([this, text] { errorReceived(text); });
                }
                decoder.AfterUtterance();  // the result is on its way
                break;
            }
            case Command::Kind::Prepare: decoder.Prepare(std::move(command.phrases)); break;
        }
    }
}

}  // namespace echogrid::platform
