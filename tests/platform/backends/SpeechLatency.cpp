// Prints speech latency figures: Speak to the first sample, StopListening to the result
// for a two-second utterance, a vocabulary change, and a speak button held down for a
// minute. Run: speech_latency [runs]; LONG_PLAY=N speech_latency plays N grids instead.
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The vector is taken by value, so sorting leaves the caller's order alone. An even count gives
// the upper of the two middle values: four entries give index 2. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const char* kFrench = "Le mot de la ligne trois commence par une lettre que tu connais déjà bien";

// Only the synthesising thread writes: the time first, then the flag.
std::atomic<bool> gFirst{false};
// This is a plain variable shared between threads. It may be read only after gFirst has been seen
// true, because that atomic store makes the earlier write visible.
Clock::time_point gFirstAt;
void MarkFirst() {
    // Later chunks of the same utterance leave the time alone until a run clears the flag again.
    if (!gFirst) {
        gFirstAt = Clock::now();
        gFirst = true;
    }
}
int RawCallback(short* wav, int n, espeak_EVENT*) {
    // espeak-ng also calls back without samples, for instance at the end of the text, and such
    // calls must not count as sound. Returning 0 lets the synthesis go on.
    if (wav && n > 0) MarkFirst();
    return 0;
}

// Builds at most 1 + 10 x 20 = 201 phrases and cuts the list to the wanted size. The phrase that
// gets spoken comes first, so any size from 1 up keeps it; 20 leaves it and "line one" to "line
// nineteen".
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

// A French command first, then line and column with each number, 31 phrases.
std::vector<std::string> FrenchGrammar() {
    const char* numbers[] = {"un",   "deux", "trois", "quatre", "cinq",   "six",      "sept",  "huit",
                             "neuf", "dix",  "onze",  "douze",  "treize", "quatorze", "quinze"};
    std::vector<std::string> phrases = {"révéler le mot de la ligne trois"};
    for (const char* h : {"ligne", "colonne"})
        for (const char* n : numbers) phrases.push_back(std::string(h) + " " + n);
    return phrases;
}

std::vector<double> SpeakToFirstSample(int runs) {
    std::vector<double> times;
    EspeakSpeechSynthesis::Options options;
    options.useAudioDevice = false;
    options.pcmTap = [](const int16_t*, size_t) { MarkFirst(); };
    EspeakSpeechSynthesis speech(options);
    speech.SetVoice("fr-FR", 0.65f, 0.87f);
    for (int i = 0; i < runs; ++i) {
        // The cancel and the pause let the previous sentence fall silent before the flag is
        // cleared. A late chunk of it would otherwise be taken for the first sample of this run.
        speech.CancelSpeech();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gFirst = false;
        const auto start = Clock::now();
        speech.Speak(kFrench);
        while (!gFirst) std::this_thread::yield();
        times.push_back(Ms(gFirstAt - start));
    }
    return times;
}

// `phrase` said at 16 kHz after a quarter second of silence, padded to two seconds in all.
std::vector<int16_t> TwoSeconds(const std::string& phrase, const std::string& language) {
    const int rate = PocketSphinxRecognition::kSampleRate;
    auto pcm = espeak::RenderToPcm(phrase, espeak::MapVoice(language, 1.0f, 1.0f), rate);
    pcm.insert(pcm.begin(), rate / 4, 0);
    pcm.resize(2 * rate, 0);
    return pcm;
}

// Audio pushed by the caller, as the benchmark's utterances are.
PocketSphinxRecognition::Options Pushed() {
    PocketSphinxRecognition::Options options;
    options.input = PocketSphinxRecognition::AudioInput::Pushed;
    return options;
}

// Each result or error into `heard` (an error with its "error: "), and `got` set.
void Capture(PocketSphinxRecognition& recogniser, std::string& heard, bool& got) {
    recogniser.resultReceived.Add([&](const std::string& t) { heard = t, got = true; });
    recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, got = true; });
}

// One utterance pushed at once, from the press to its result or error (`got`, as Capture
// sets it), and the worker idle again.
void Utter(PocketSphinxRecognition& recogniser, const std::vector<int16_t>& pcm, bool& got) {
    got = false;
    recogniser.StartListening("Speak any");
    recogniser.PushAudio(pcm.data(), pcm.size());
    recogniser.StopListening();
    while (!got) recogniser.Poll();
    recogniser.WaitIdle();
}

// `switching`: the language changed during each utterance, French and back, which the
// recogniser applies after it; the French utterances are not counted as right or wrong.
void Recognition(int runs, size_t grammarSize, bool switching = false) {
    PocketSphinxRecognition recogniser(Pushed());
    std::string heard;
    bool got = false;
    Capture(recogniser, heard, got);
    const auto phrases = Grammar(grammarSize);
    recogniser.SetGrammar(phrases);
    const auto pcm = TwoSeconds(phrases[0], "en-EN");
    std::vector<double> times;
    int right = 0;
    for (int i = 0; i < runs; ++i) {
        got = false;
        recogniser.StartListening("Speak any");
        recogniser.PushAudio(pcm.data(), pcm.size());
        recogniser.WaitIdle();  // decoded while "spoken", as with a microphone
        if (switching) recogniser.SetRecognitionLanguage(i % 2 == 0 ? "fr-FR" : "en-EN");
        const auto start = Clock::now();
        recogniser.StopListening();
        while (!got) recogniser.Poll();
        times.push_back(Ms(Clock::now() - start));
        if (!switching || i % 2 == 0) right += heard == phrases[0];
        recogniser.WaitIdle();
    }
    if (switching) {
        std::vector<double> toFrench, toEnglish;
        for (size_t i = 0; i < times.size(); ++i) (i % 2 == 0 ? toFrench : toEnglish).push_back(times[i]);
        std::printf("recognition, 2 s utterance, %zu-phrase grammar, the language switched during it: "
                    "StopListening -> resultReceived median %.2f ms to French (%d/%zu right), %.2f ms back to English\n",
                    grammarSize, Median(toFrench), right, toFrench.size(), Median(toEnglish));
        return;
    }
    // The first is a fresh recogniser's, whose models have heard no speech yet.
    std::printf("recognition, 2 s utterance, %zu-phrase grammar: StopListening -> resultReceived median %.2f ms, "
                "the first %.1f ms (%d/%d right; last heard \"%s\")\n",
                grammarSize, Median(times), times.front(), right, runs, heard.c_str());
}

// The decoders' work while a 2 s utterance is spoken, in the 32 ms pieces a microphone
// hands over, timed from the first piece until the worker is idle: under 2 s, they keep up.
void WhileSpoken(int runs, const std::string& language) {
    PocketSphinxRecognition recogniser(Pushed());
    bool got = false;
    recogniser.resultReceived.Add([&](const std::string&) { got = true; });
    recogniser.errorReceived.Add([&](const std::string&) { got = true; });
    recogniser.SetRecognitionLanguage(language);
    const auto phrases = Grammar(201);
    recogniser.SetGrammar(phrases);
    const auto pcm = TwoSeconds(phrases[0], language);
    const size_t piece = PocketSphinxRecognition::kSampleRate * 32 / 1000;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        got = false;
        recogniser.StartListening("Speak any");
        const auto start = Clock::now();
        for (size_t at = 0; at < pcm.size(); at += piece)
            recogniser.PushAudio(pcm.data() + at, std::min(piece, pcm.size() - at));
        recogniser.WaitIdle();
        times.push_back(Ms(Clock::now() - start));
        recogniser.StopListening();
        while (!got) recogniser.Poll();
        recogniser.WaitIdle();
    }
    std::printf("recognition, 2 s utterance in 32 ms pieces, 201-phrase grammar, %s: decoded while spoken in "
                "median %.1f ms (after the first utterance)\n",
                language.c_str(), Median(std::vector<double>(times.begin() + 1, times.end())));
}

// A fresh recogniser's first 2 s utterance, decoded a second time with its own cepstral
// mean (firstDecodeTakenOver infinite, so whatever its first decode scored): what a run's
// first command costs when the first decode is not sure enough. French as the game hears
// it, through its model when one is installed. `returning`: the voice profile a recogniser
// left after three other phrases of the same voice, its models' means in it, as a player's
// next run has it; their first utterance is then not decoded again.
void FirstUtterances(int runs, const std::string& language, bool returning = false) {
    const auto phrases = language == "fr-FR" ? FrenchGrammar() : Grammar(31);
    const auto pcm = TwoSeconds(phrases[0], language);
    const auto hear = [&](PocketSphinxRecognition& recogniser, const std::vector<int16_t>& audio, std::string& heard) {
        bool got = false;
        const auto a = recogniser.resultReceived.Add([&](const std::string& t) { heard = t, got = true; });
        const auto b = recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, got = true; });
        recogniser.StartListening("Speak any");
        recogniser.PushAudio(audio.data(), audio.size());
        recogniser.WaitIdle();
        const auto start = Clock::now();
        recogniser.StopListening();
        while (!got) recogniser.Poll();
        recogniser.resultReceived.Remove(a);
        recogniser.errorReceived.Remove(b);
        return Ms(Clock::now() - start);
    };
    auto options = Pushed();
    options.firstDecodeTakenOver = INFINITY;
    std::string profile;
    if (returning) {
        char folder[] = "/tmp/speech-latency-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        options.voiceProfilePath = std::string(folder) + "/voice-profile.txt";
        {
            PocketSphinxRecognition recogniser(options);
            recogniser.SetRecognitionLanguage(language);
            recogniser.SetGrammar(phrases);
            std::string heard;
            for (size_t i = 1; i <= 3; ++i) hear(recogniser, TwoSeconds(phrases[i], language), heard);
        }
        std::ifstream in(options.voiceProfilePath);
        profile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<double> times;
    int right = 0;
    for (int i = 0; i < runs; ++i) {
        if (returning) std::ofstream(options.voiceProfilePath, std::ios::trunc) << profile;  // as it was left
        PocketSphinxRecognition recogniser(options);
        recogniser.SetRecognitionLanguage(language);
        recogniser.SetGrammar(phrases);
        recogniser.WaitIdle();
        std::string heard;
        times.push_back(hear(recogniser, pcm, heard));
        right += heard == phrases[0];
    }
    if (returning) std::filesystem::remove_all(std::filesystem::path(options.voiceProfilePath).parent_path());
    std::printf("recognition, a fresh recogniser's first 2 s utterance in %s, %s: "
                "StopListening -> resultReceived median %.1f ms (%d/%d right)\n",
                language.c_str(),
                returning ? "its voice profile's means taken up" : "decoded again with its own mean", Median(times),
                right, runs);
}

// The phrases with `answer` as the selected word, from SetGrammar until the worker is idle.
double SelectMs(PocketSphinxRecognition& recogniser, const std::vector<std::string>& phrases,
                const std::string& answer) {
    auto vocabulary = phrases;
    vocabulary.push_back(answer);
    const auto start = Clock::now();
    recogniser.SetGrammar(vocabulary, {answer});
    recogniser.WaitIdle();
    return Ms(Clock::now() - start);
}

// The game screen hands a new vocabulary each time the selected word changes: its phrases
// with the new answer weighed up. Timed from SetGrammar until the worker is idle again,
// with the warps as they stand and with none.
void VocabularyChange(int runs, std::vector<double> warps) {
    auto options = Pushed();
    options.speakerWarps = warps;
    PocketSphinxRecognition recogniser(options);
    recogniser.SetRecognitionLanguage("en-EN");
    const auto phrases = Grammar(201);
    const auto first = Clock::now();
    recogniser.SetGrammar(phrases);
    recogniser.WaitIdle();
    const double firstMs = Ms(Clock::now() - first);
    const char* answers[] = {"apricot", "banana", "cherry", "damson", "elder", "fig", "grape", "hazel"};
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(SelectMs(recogniser, phrases, answers[size_t(i) % std::size(answers)]));
    std::printf("vocabulary, %zu phrases, %zu warp(s) besides the audio as it is: first %.0f ms, "
                "a new selected word median %.2f ms\n",
                phrases.size() + 1, warps.size(), firstMs, Median(times));
}

// Each answer selected for the first time, as when a grid is played through: with the
// grid's answers handed over first to be prepared (as the game screen does when a grid
// opens), and without.
void FirstSelections(bool prepare) {
    static const std::vector<std::string> answers = {
        "pelican", "harbour", "lantern", "meadow",  "thimble", "saucer", "orchard", "quarry", "violin", "walnut",
        "beacon",  "candle",  "dolphin", "falcon",  "goblet",  "hammock", "island", "jacket", "kettle", "ladder",
        "marble",  "needle",  "oyster",  "pepper",  "rabbit",  "saddle", "tunnel", "velvet", "wagon",  "zipper"};
    PocketSphinxRecognition recogniser(Pushed());
    recogniser.SetRecognitionLanguage("en-EN");
    const auto phrases = Grammar(201);
    recogniser.SetGrammar(phrases);
    recogniser.WaitIdle();
    const auto clue = espeak::MapVoice("en-EN", 1.0f, 1.0f);
    double prepareMs = 0;
    if (prepare) {
        const auto start = Clock::now();
        recogniser.PrepareWords(answers);
        recogniser.WaitIdle();
        prepareMs = Ms(Clock::now() - start);
    }
    std::vector<double> times;
    const size_t loads = espeak::VoiceLoads();
    for (const auto& answer : answers) {
        espeak::RenderToPcm("the clue", clue, PocketSphinxRecognition::kSampleRate);  // read to the player
        times.push_back(SelectMs(recogniser, phrases, answer));
    }
    const std::string how = prepare ? ", prepared first in " + std::to_string(std::lround(prepareMs)) + " ms" : "";
    std::printf("vocabulary, %zu phrases, each of %zu answers selected once%s: median %.2f ms, %zu voice loads\n",
                phrases.size() + 1, answers.size(), how.c_str(), Median(times), espeak::VoiceLoads() - loads);
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A speak button held down for a minute over a hum that comes and goes, after one command:
// what the decoders keep, and the wait at the stop, with and without the longest listening.
// Both run in this process, the one without a limit second: heap the first gave back may
// serve the second, so its growth is if anything understated.
void HeldDown(const char* which, int longestMs) {
    auto options = Pushed();
    options.longestListeningMs = longestMs;
    PocketSphinxRecognition recogniser(options);
    std::string heard;
    bool got = false;
    Capture(recogniser, heard, got);
    const auto phrases = Grammar(31);
    recogniser.SetGrammar(phrases);
    Utter(recogniser, TwoSeconds(phrases[1], "en-EN"), got);
    const long before = ResidentKiB();
    got = false;
    recogniser.StartListening("Speak any");
    std::vector<int16_t> piece(512);
    double phase = 0;
    const size_t pieces = 60 * PocketSphinxRecognition::kSampleRate / piece.size();
    for (size_t k = 0; k < pieces; ++k) {
        for (size_t i = 0; i < piece.size(); ++i) {
            phase += 2 * M_PI * (150 + 50 * std::sin(double(k) * 0.05)) / PocketSphinxRecognition::kSampleRate;
            piece[i] = int16_t((k % 40 < 25 ? 3000 : 300) * std::sin(phase));
        }
        recogniser.PushAudio(piece.data(), piece.size());
        if (k % 64 == 0) recogniser.WaitIdle();
    }
    recogniser.WaitIdle();
    const long held = ResidentKiB();
    const auto start = Clock::now();
    recogniser.StopListening();
    while (!got) recogniser.Poll();
    const double stopMs = Ms(Clock::now() - start);
    std::printf("a speak button held down for 60 s, %s: resident memory +%.1f MiB while held, +%.1f MiB after; "
                "StopListening -> %s in %.1f ms\n",
                which, (held - before) / 1024.0, (ResidentKiB() - before) / 1024.0, heard.c_str(), stopMs);
}

// Words of `path` (one per line) of 4 to 9 plain lower-case letters, every `step`-th.
std::vector<std::string> WordList(const char* path, size_t step, size_t count) {
    std::ifstream in(path);
    std::vector<std::string> words;
    size_t seen = 0;
    for (std::string w; std::getline(in, w) && words.size() < count;) {
        if (w.size() < 4 || w.size() > 9) continue;
        if (!std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        if (seen++ % step == 0) words.push_back(w);
    }
    return words;
}

// A long evening of play: grid after grid of 30 new answers, each handed over as the grid
// opens, then selected and said; every third grid French, so the language switches and
// the French model is made and let go. Resident memory after each few grids.
void LongPlay(int grids) {
    const auto english = WordList("/usr/share/dict/words", 37, 30 * size_t(grids));
    const auto french = WordList("/usr/share/dict/french", 53, 30 * size_t(grids));
    PocketSphinxRecognition recogniser(Pushed());
    std::string heard;
    bool got = false;
    Capture(recogniser, heard, got);
    const auto phrasesEn = Grammar(201);
    const auto phrasesFr = FrenchGrammar();
    size_t nextEn = 0, nextFr = 0;
    int right = 0, said = 0;
    long first = 0;
    const size_t loads = espeak::VoiceLoads();
    const auto start = Clock::now();
    for (int g = 0; g < grids; ++g) {
        const bool fr = g % 3 == 2;
        const auto& list = fr ? french : english;
        size_t& next = fr ? nextFr : nextEn;
        if (next + 30 > list.size()) break;
        const std::vector<std::string> answers(list.begin() + long(next), list.begin() + long(next + 30));
        next += 30;
        const std::string language = fr ? "fr-FR" : "en-EN";
        recogniser.SetRecognitionLanguage(language);
        recogniser.PrepareWords(answers);
        for (const auto& answer : answers) {
            auto vocabulary = fr ? phrasesFr : phrasesEn;
            vocabulary.push_back(answer);
            recogniser.SetGrammar(vocabulary, {answer});
            Utter(recogniser, TwoSeconds(answer, language), got);
            right += heard == answer;
            ++said;
        }
        if (g == 2) first = ResidentKiB();
        if (g % 6 == 5 || g == grids - 1)
            std::printf("  long play: %d grids, %d answers said (%d right), %.0f s, %zu voice loads: resident %.1f MiB\n",
                        g + 1, said, right, Ms(Clock::now() - start) / 1000, espeak::VoiceLoads() - loads,
                        ResidentKiB() / 1024.0);
    }
    std::printf("long play, %d grids of 30 answers, one French in three: resident memory +%.1f MiB after the "
                "third grid\n", grids, (ResidentKiB() - first) / 1024.0);
}
}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("LONG_PLAY")) {
        LongPlay(std::atoi(std::getenv("LONG_PLAY")));
        return 0;
    }

    const auto speakFirst = SpeakToFirstSample(runs);
    Recognition(runs, 20);
    Recognition(runs, 201);
    Recognition(runs, 201, true);
    WhileSpoken(runs, "en-EN");
    FirstUtterances(std::min(runs, 7), "en-EN");
    FirstUtterances(std::min(runs, 7), "fr-FR");
    FirstUtterances(std::min(runs, 7), "en-EN", true);
    FirstUtterances(std::min(runs, 7), "fr-FR", true);
    VocabularyChange(runs, PocketSphinxRecognition::Options{}.speakerWarps);
    VocabularyChange(runs, {});
    FirstSelections(false);
    FirstSelections(true);
    HeldDown("the longest listening as it stands", PocketSphinxRecognition::Options{}.longestListeningMs);
    HeldDown("no longest listening", 0);

    // Last: this takes espeak-ng's callback away from the backend.
    std::vector<double> rawFirst, rawWhole;
    espeak_SetSynthCallback(&RawCallback);
    espeak_SetVoiceByName("fr");
    espeak_SetParameter(espeakPITCH, 33, 0);
    espeak_SetParameter(espeakRATE, 152, 0);
    for (int i = 0; i < runs; ++i) {
        gFirst = false;
        const auto start = Clock::now();
        espeak_Synth(kFrench, std::string(kFrench).size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr);
        rawWhole.push_back(Ms(Clock::now() - start));
        rawFirst.push_back(Ms(gFirstAt - start));
    }
    std::printf("synthesis, 13-word French sentence: Speak -> first sample median %.2f ms; espeak-ng API alone "
                "%.2f ms (ratio %.2f, game adds %.2f ms); whole sentence synthesised in %.1f ms\n",
                Median(speakFirst), Median(rawFirst), Median(speakFirst) / Median(rawFirst),
                Median(speakFirst) - Median(rawFirst), Median(rawWhole));
    return 0;
}
