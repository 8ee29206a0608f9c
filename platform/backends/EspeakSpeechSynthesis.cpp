#include "platform/backends/EspeakSpeechSynthesis.h"

#include <string_view>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "platform/backends/PcmAudio.h"

namespace echogrid::platform {
namespace {

// Long texts are synthesised piece by piece, each piece only when the sound before it
// is close to playing: memory stays bounded and espeak-ng is free between pieces.
constexpr size_t kPieceBytes = 400;
constexpr double kAheadSeconds = 2.0;

std::vector<std::string_view> SplitIntoPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (text.size() > kPieceBytes) {
        size_t cut = std::string_view::npos;
        for (size_t i = kPieceBytes; i > kPieceBytes / 2; --i) {
            const char c = text[i - 1];
            if ((c == '.' || c == '!' || c == '?' || c == ';' || c == ':' || c == ',') && text[i] == ' ') {
                cut = i;
                break;
            }
        }
        if (cut == std::string_view::npos) cut = text.rfind(' ', kPieceBytes);
        if (cut == std::string_view::npos || cut == 0) {
            cut = kPieceBytes;
            // Never inside a UTF-8 sequence, which has three continuation bytes at most.
            for (int back = 0; back < 3 && cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
                --cut;
        }
        pieces.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

EspeakSpeechSynthesis::EspeakSpeechSynthesis() : EspeakSpeechSynthesis(Options{}) {}

EspeakSpeechSynthesis::EspeakSpeechSynthesis(Options options)
    : options_(std::move(options)), voice_(espeak::MapVoice("en-EN", 1.0f, 1.0f)) {
    const int rate = espeak::SampleRate();
    // When espeak-ng cannot start, the output still exists, without a device; sentences then fail
    // in Play() but still report their end.
    output_ = std::make_unique<PcmOutput>(rate > 0 ? rate : 22050, options_.useAudioDevice && rate > 0,
                                          options_.deviceBufferFrames);
    // Started last, because Run() uses output_ and the queue at once.
    worker_ = std::thread([this] { Run(); });
}

EspeakSpeechSynthesis::~EspeakSpeechSynthesis() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        jobs_.clear();
    }
    // Makes a sentence in progress give up, so that join() does not wait for it to play out.
    cancelledUpTo_ = lastId_;
    wake_.notify_all();
    worker_.join();
}

bool EspeakSpeechSynthesis::HasAudioDevice() const { return output_->HasDevice(); }

void EspeakSpeechSynthesis::SetVoice(const std::string& languageCode, float pitch, float rate) {
    voice_ = espeak::MapVoice(languageCode, pitch, rate);
}

void EspeakSpeechSynthesis::Speak(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        // The voice is copied into the job, so a later SetVoice() affects only sentences queued
        // after it. Numbering under the lock keeps ids in queue order.
        jobs_.push_back({++lastId_, text, voice_});
    }
    wake_.notify_all();
}

void EspeakSpeechSynthesis::CancelSpeech() {
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
        // Marked before the output is cleared; otherwise the worker could go on pushing sound
        // after the Clear().
        cancelledUpTo_ = lastId_;
    }
    output_->Clear();
    wake_.notify_all();
}

void EspeakSpeechSynthesis::Poll() { posts_.Drain(); }

void EspeakSpeechSynthesis::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            // The job is moved out and the lock released before Play(), so Speak() and
            // CancelSpeech() are not held up by synthesis.
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (!Cancelled(job.id)) Play(job);
    }
}

void EspeakSpeechSynthesis::Play(const Job& job) {
    uint64_t end = output_->Played();
    const auto ahead = static_cast<uint64_t>(kAheadSeconds * output_->SampleRate());
    const auto stop = [&] { return Cancelled(job.id); };
    // Cleaned first: a run of stray UTF-8 bytes left no place to cut but after each byte,
    // and 2 000 of them were 11 s of silence before the sentence ended.
    const std::string text = espeak::SanitiseUtf8(job.text);
    for (std::string_view piece : SplitIntoPieces(text)) {
        output_->WaitPlayed(end > ahead ? end - ahead : 0, stop);
        if (Cancelled(job.id)) break;
        const bool rendered = espeak::Render(piece, job.voice, [&](const int16_t* samples, size_t count) {
            if (Cancelled(job.id)) return false;
            if (options_.pcmTap) options_.pcmTap(samples, count);
            end = output_->Push(samples, count);
            return true;
        });
        if (!rendered) {
            engine::Log::Warning("Speech synthesis failed; the sentence is skipped");
            break;
        }
    }
    // A failed sentence still ends, so whoever waits for it is not stuck.
    output_->WaitPlayed(end, stop);
    if (Cancelled(job.id)) {
        // The cancel may have come between a check and a push: drop that chunk too.
        output_->Clear();
        return;
    }
    const uint64_t id = job.id;
    posts_.Post([this, id] {
        // Dropped when CancelSpeech came between this post and its delivery.
        if (!Cancelled(id) && utteranceDone) utteranceDone();
    });
}

}  // namespace echogrid::platform
