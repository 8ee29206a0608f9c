#include "platform/backends/PocketSphinxRecognition.h"

#include <SDL.h>
#include <fsg_model.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/Log.h"
#include "platform/backends/Espeak.h"
#include "platform/backends/Pronunciation.h"

namespace echogrid::platform {
namespace {

// Below this level (RMS of a 20 ms frame, about -47 dBFS) nobody spoke.
constexpr double kSilenceRms = 150.0;
constexpr size_t kFrameSamples = PocketSphinxRecognition::kSampleRate / 50;

// CMU dictionary words can be used as grammar tokens as they stand.
bool PlainToken(const std::string& word) {
    for (char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'')) return false;
    }
    return !word.empty();
}

}  // namespace

// Lives on the worker thread only.
class PocketSphinxRecognition::Decoder {
public:
    explicit Decoder(const Options& options) {
        namespace fs = std::filesystem;
        const fs::path dir(options.modelDir);
        const std::string hmm = (dir / options.acousticModel).string();
        const std::string dict = (dir / options.dictionary).string();
        std::error_code ec;
        if (!fs::is_directory(hmm, ec) || !fs::is_regular_file(dict, ec)) {
            error_ = "Speech recognition is unavailable: no acoustic model at " + hmm;
            engine::Log::Error(error_);
            return;
        }
        std::string lm;
        if (!options.languageModel.empty()) lm = (dir / options.languageModel).string();
        // Dither: stretches of exact digital silence (synthesised or pushed audio) otherwise
        // upset the features and the search ends nowhere. A fixed seed keeps runs repeatable.
        config_ = lm.empty()
                      ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                    "-dither", "yes", "-seed", "1", "-logfn", "/dev/null", nullptr)
                      : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                    "-lm", lm.c_str(), "-dither", "yes", "-seed", "1", "-logfn", "/dev/null",
                                    nullptr);
        if (config_ != nullptr) ps_ = ps_init(config_);
        if (ps_ == nullptr) {
            error_ = "Speech recognition is unavailable: pocketsphinx could not load " + hmm;
            engine::Log::Error(error_);
            return;
        }
        hasSearch_ = !lm.empty();
    }

    ~Decoder() {
        if (ps_ != nullptr) ps_free(ps_);
        if (config_ != nullptr) cmd_ln_free_r(config_);
    }

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    void SetLanguage(const std::string& code) {
        const std::string language = espeak::LanguageOf(code);
        if (language == language_) return;
        language_ = language;
        if (!phrases_.empty()) Build(phrases_);
    }

    void SetGrammar(std::vector<std::string> phrases) {
        if (inUtterance_) {
            pending_ = std::move(phrases);
            hasPending_ = true;
            return;
        }
        Build(std::move(phrases));
    }

    void Start() {
        if (started_) return;
        started_ = true;
        peakRms_ = 0.0;
        frame_.clear();
        inUtterance_ = ps_ != nullptr && hasSearch_ && ps_start_utt(ps_) == 0;
    }

    void Feed(const std::vector<int16_t>& audio) {
        if (!started_) return;
        for (int16_t s : audio) {
            frame_.push_back(s);
            if (frame_.size() == kFrameSamples) MeasureFrame();
        }
        if (inUtterance_ && !audio.empty()) ps_process_raw(ps_, audio.data(), audio.size(), FALSE, FALSE);
    }

    // Ends the utterance: true with the phrase heard, false with an error text.
    bool Stop(std::string& out) {
        if (!started_) {
            out = "Speech recognition was not listening";
            return false;
        }
        started_ = false;
        if (!frame_.empty()) MeasureFrame();
        bool ok = false;
        if (ps_ == nullptr) {
            out = error_;
        } else if (!inUtterance_) {
            out = "Speech recognition has no vocabulary to listen for";
        } else {
            ps_end_utt(ps_);
            inUtterance_ = false;
            int32 score = 0;
            const char* hyp = ps_get_hyp(ps_, &score);
            if (peakRms_ < kSilenceRms) {
                out = "Only silence was heard";
            } else if (hyp == nullptr || *hyp == '\0') {
                out = "Nothing was recognised";
            } else {
                const auto it = phraseOf_.find(hyp);
                out = it != phraseOf_.end() ? it->second : std::string(hyp);
                ok = true;
            }
        }
        if (hasPending_) {
            hasPending_ = false;
            Build(std::move(pending_));
        }
        return ok;
    }

    bool Active() const { return started_; }

private:
    void MeasureFrame() {
        double sum = 0;
        for (int16_t s : frame_) sum += double(s) * s;
        peakRms_ = std::max(peakRms_, std::sqrt(sum / double(frame_.size())));
        frame_.clear();
    }

    // The grammar token of a word, adding its pronunciation to the dictionary when needed.
    std::string TokenOf(const std::string& word) {
        const std::string key = language_ + ":" + word;
        if (const auto it = tokens_.find(key); it != tokens_.end()) return it->second;
        std::string token;
        if (language_ == "en" && PlainToken(word)) {
            if (char* known = ps_lookup_word(ps_, word.c_str())) {
                ckd_free(known);
                token = word;
            }
        }
        if (token.empty()) {
            const std::string voice = espeak::MapVoice(language_, 1.0f, 1.0f).voiceName;
            const std::string phones = pronunciation::IpaToModelPhones(espeak::PhonemesIpa(word, voice));
            const std::string candidate = language_ + "_w" + std::to_string(tokens_.size());
            if (!phones.empty() && ps_add_word(ps_, candidate.c_str(), phones.c_str(), FALSE) >= 0) {
                token = candidate;
            } else {
                engine::Log::Warning("No pronunciation for the word \"" + word + "\"");
            }
        }
        tokens_.emplace(key, token);
        return token;
    }

    void Build(std::vector<std::string> phrases) {
        if (ps_ == nullptr) return;
        std::map<std::string, std::string> phraseOf;
        for (const auto& phrase : phrases) {
            std::string sequence;
            bool ok = true;
            for (const auto& word : pronunciation::Words(phrase)) {
                const std::string token = TokenOf(word);
                if (token.empty()) {
                    ok = false;
                    break;
                }
                if (!sequence.empty()) sequence.push_back(' ');
                sequence += token;
            }
            if (!ok || sequence.empty()) {
                engine::Log::Warning("The phrase \"" + phrase + "\" cannot be recognised; it is left out");
                continue;
            }
            // Two phrases that sound the same give the first one.
            phraseOf.emplace(sequence, phrase);
        }
        phrases_ = std::move(phrases);
        if (phraseOf.empty()) {
            // Nothing to listen for: the old phrases must not come back either.
            engine::Log::Warning("The recognition vocabulary is empty");
            hasSearch_ = false;
            return;
        }
        // A new search under the other name, then the switch: the active one is never replaced.
        const char* name = searchName_ == 0 ? "vocabulary1" : "vocabulary0";
        if (!SetPhraseSearch(name, phraseOf) || ps_set_search(ps_, name) != 0) {
            engine::Log::Error("The recognition grammar could not be built; the previous one stays");
            return;
        }
        if (searchName_ >= 0) ps_unset_search(ps_, searchName_ == 0 ? "vocabulary0" : "vocabulary1");
        searchName_ = searchName_ == 0 ? 1 : 0;
        phraseOf_ = std::move(phraseOf);
        hasSearch_ = true;
    }

    // The phrase list as a word graph: one path from the start state to the final state
    // per phrase, all equally likely. Built directly rather than through a JSGF text,
    // whose parser leaks on every grammar.
    bool SetPhraseSearch(const char* name, const std::map<std::string, std::string>& phraseOf) {
        std::vector<std::vector<std::string>> paths;
        int32 states = 2;
        for (const auto& [sequence, phrase] : phraseOf) {
            auto& words = paths.emplace_back();
            size_t start = 0;
            while (start < sequence.size()) {
                const size_t end = std::min(sequence.find(' ', start), sequence.size());
                words.push_back(sequence.substr(start, end - start));
                start = end + 1;
            }
            states += static_cast<int32>(words.size()) - 1;
        }
        logmath_t* lmath = ps_get_logmath(ps_);
        fsg_model_t* fsg = fsg_model_init(name, lmath, cmd_ln_float32_r(config_, "-lw"), states);
        fsg->start_state = 0;
        fsg->final_state = 1;
        const int32 choose = logmath_log(lmath, 1.0 / double(paths.size()));
        int32 next = 2;
        for (const auto& words : paths) {
            int32 from = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                const int32 to = i + 1 == words.size() ? 1 : next++;
                fsg_model_trans_add(fsg, from, to, i == 0 ? choose : 0, fsg_model_word_add(fsg, words[i].c_str()));
                from = to;
            }
        }
        const bool ok = ps_set_fsg(ps_, name, fsg) == 0;
        fsg_model_free(fsg);  // the search keeps its own reference
        return ok;
    }

    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* ps_ = nullptr;
    std::string error_;
    std::string language_ = "en";
    std::vector<std::string> phrases_;
    std::vector<std::string> pending_;
    bool hasPending_ = false;
    std::map<std::string, std::string> tokens_;
    std::map<std::string, std::string> phraseOf_;
    int searchName_ = -1;
    bool hasSearch_ = false;
    bool started_ = false;
    bool inUtterance_ = false;
    std::vector<int16_t> frame_;
    double peakRms_ = 0.0;
};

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

void PocketSphinxRecognition::SetGrammar(std::vector<std::string> phrases) {
    Enqueue({Command::Kind::Grammar, std::move(phrases), {}, {}});
}

void PocketSphinxRecognition::StartListening(const std::string&) {
    if (listening_) return;
    listening_ = true;
    captureError_.clear();
    Enqueue({Command::Kind::Start, {}, {}, {}});
    if (options_.input == AudioInput::Microphone) {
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
            case Command::Kind::Grammar: decoder.SetGrammar(std::move(command.phrases)); break;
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
                break;
            }
        }
    }
}

}  // namespace echogrid::platform
