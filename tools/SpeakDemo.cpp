// Speaks each typed line with espeak-ng through SDL audio.
//
//   speak-demo [--lang fr-FR|en-EN] [--pitch P] [--rate R] [phrase ...]
//
// With phrases on the command line it speaks them and exits; otherwise it reads lines
// from standard input until end of file. A line ":fr" or ":en" switches the language.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/EspeakSpeechSynthesis.h"

using echogrid::platform::EspeakSpeechSynthesis;

namespace {

// Speaks one phrase and waits for its end, polling as the game's frame loop would.
void SpeakAndWait(EspeakSpeechSynthesis& speech, const std::string& text) {
    bool done = false;
    speech.utteranceDone = [&done] { done = true; };
    speech.Speak(text);
    while (!done) {
        speech.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    speech.utteranceDone = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string language = "en-EN";
    float pitch = 1.0f, rate = 1.0f;
    std::vector<std::string> phrases;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lang" && i + 1 < argc) language = argv[++i];
        else if (a == "--pitch" && i + 1 < argc) pitch = std::strtof(argv[++i], nullptr);
        else if (a == "--rate" && i + 1 < argc) rate = std::strtof(argv[++i], nullptr);
        else if (a == "--help" || a == "-h") {
            std::printf("usage: %s [--lang fr-FR|en-EN] [--pitch P] [--rate R] [phrase ...]\n", argv[0]);
            return 0;
        } else phrases.push_back(a);
    }
    EspeakSpeechSynthesis speech;
    if (!speech.HasAudioDevice())
        std::fprintf(stderr, "speak-demo: no audio device; speech is timed but silent\n");
    speech.SetVoice(language, pitch, rate);
    if (!phrases.empty()) {
        for (const auto& p : phrases) SpeakAndWait(speech, p);
        return 0;
    }
    std::printf("Type a phrase and press Enter (\":fr\" or \":en\" to switch language, Ctrl-D to quit).\n");
    for (std::string line; std::getline(std::cin, line);) {
        if (line == ":fr" || line == ":en") {
            language = line == ":fr" ? "fr-FR" : "en-EN";
            speech.SetVoice(language, pitch, rate);
            continue;
        }
        if (!line.empty()) SpeakAndWait(speech, line);
    }
    return 0;
}
