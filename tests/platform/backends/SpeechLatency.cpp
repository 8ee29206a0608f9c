// Prints speech latency figures: Speak to the first sample, and StopListening to the
// result for a two-second utterance. Run: speech_latency [runs]
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/Espeak.h"
#include "platform/backends/EspeakSpeechSynthesis.h"
#include "platform/backends/PocketSphinxRecognition.h"

using namespace echogrid::platform;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const char* kFrench = "Le mot de la ligne trois commence par une lettre que tu connais déjà bien";

std::atomic<bool> gFirst{false};
Clock::time_point gFirstAt;
int RawCallback(short* wav, int n, espeak_EVENT*) {
    if (wav && n > 0 && !gFirst.exchange(true)) gFirstAt = Clock::now();
    return 0;
}

std::vector<std::string> Grammar(size_t size) {
    const char* heads[] = {"line", "column", "size", "word", "row", "go to line", "go to column",
                           "select word", "number", "hint for word"};
    const char* numbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                             "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                             "eighteen", "nineteen", "twenty"};
    std::vector<std::string> phrases = {"reveal the word in line three please"};
    for (const char* h : heads)
        for (const char* n : numbers) phrases.push_back(std::string(h) + " " + n);
    phrases.resize(std::min(size, phrases.size()));
    return phrases;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // Speak to the first PCM sample, through the backend.
    std::vector<double> speakFirst;
    {
        std::atomic<bool> first{false};
        Clock::time_point firstAt;
        EspeakSpeechSynthesis::Options options;
        options.useAudioDevice = false;
        options.pcmTap = [&](const int16_t*, size_t) {
            if (!first.exchange(true)) firstAt = Clock::now();
        };
        EspeakSpeechSynthesis speech(options);
        speech.SetVoice("fr-FR", 0.65f, 0.87f);
        for (int i = 0; i < runs; ++i) {
            first = false;
            const auto start = Clock::now();
            speech.Speak(kFrench);
            while (!first) std::this_thread::yield();
            speakFirst.push_back(Ms(firstAt - start));
            speech.CancelSpeech();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The same through espeak-ng's own API, no game code.
    std::vector<double> rawFirst, rawWhole;
    {
        espeak_SetSynthCallback(&RawCallback);
        espeak_SetVoiceByName("fr");
        for (int i = 0; i < runs; ++i) {
            gFirst = false;
            const auto start = Clock::now();
            espeak_Synth(kFrench, std::string(kFrench).size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                         nullptr);
            rawWhole.push_back(Ms(Clock::now() - start));
            rawFirst.push_back(Ms(gFirstAt - start));
        }
    }
    std::printf("synthesis, 13-word French sentence: Speak -> first sample median %.2f ms; "
                "espeak-ng API alone %.2f ms (game adds %.2f ms); whole sentence synthesised in %.1f ms\n",
                Median(speakFirst), Median(rawFirst), Median(speakFirst) - Median(rawFirst), Median(rawWhole));

    // StopListening to resultReceived, audio already decoded as a microphone would feed it.
    for (size_t grammarSize : {20u, 201u}) {
        PocketSphinxRecognition::Options options;
        options.input = PocketSphinxRecognition::AudioInput::Pushed;
        PocketSphinxRecognition recogniser(options);
        std::string heard;
        bool got = false;
        recogniser.resultReceived.Add([&](const std::string& t) { heard = t, got = true; });
        recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, got = true; });
        recogniser.SetGrammar(Grammar(grammarSize));
        auto pcm = espeak::RenderToPcm(Grammar(1)[0], espeak::MapVoice("en-EN", 1.0f, 1.0f),
                                       PocketSphinxRecognition::kSampleRate);
        pcm.resize(2 * PocketSphinxRecognition::kSampleRate, 0);  // two seconds
        std::vector<double> stopToResult;
        int right = 0;
        for (int i = 0; i < runs; ++i) {
            got = false;
            recogniser.StartListening("Speak any");
            recogniser.PushAudio(pcm.data(), pcm.size());
            recogniser.WaitIdle();
            const auto start = Clock::now();
            recogniser.StopListening();
            while (!got) recogniser.Poll();
            stopToResult.push_back(Ms(Clock::now() - start));
            right += heard == Grammar(1)[0];
        }
        std::printf("recognition, 2 s utterance, %zu-phrase grammar: StopListening -> result median %.2f ms "
                    "(%d/%d right)\n", grammarSize, Median(stopToResult), right, runs);
    }
    return 0;
}
