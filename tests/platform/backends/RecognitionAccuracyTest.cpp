// Synthesised speech through the recogniser: a small slice of bench/recognition, both
// languages, clean and with noise, plus speech outside the vocabulary, and a few real voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/recognition/NoiseMix.h"
#include "platform/backends/Espeak.h"
#include "platform/backends/PcmAudio.h"
#include "platform/backends/PocketSphinxRecognition.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/backends/BackendsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kRate = PocketSphinxRecognition::kSampleRate;

std::vector<int16_t> Say(const std::string& text, const espeak::VoiceSettings& voice) {
    auto pcm = espeak::RenderToPcm(text, voice, kRate);
    pcm.insert(pcm.begin(), kRate * 3 / 10, 0);
    pcm.insert(pcm.end(), kRate * 3 / 10, 0);
    return pcm;
}

std::vector<int16_t> Say(const std::string& text, const char* code) {
    return Say(text, espeak::MapVoice(code, 1.0f, 1.0f));
}

// What the game screen listens for: its commands, line and column with a number, and
// the selected word's answer.
std::vector<std::string> GameScreen(const std::vector<std::string>& commands, const std::vector<std::string>& heads,
                                    const std::vector<std::string>& numbers, const std::string& answer) {
    std::vector<std::string> phrases = commands;
    for (const auto& h : heads) {
        for (size_t n = 0; n < numbers.size(); ++n) {
            phrases.push_back(h + " " + numbers[n]);
            phrases.push_back(h + " " + std::to_string(n + 1));
        }
    }
    phrases.push_back(answer);
    return phrases;
}

const std::vector<std::string> kEnglishNumbers = {"one",    "two",    "three",    "four",     "five",
                                                 "six",    "seven",  "eight",    "nine",     "ten",
                                                 "eleven", "twelve", "thirteen", "fourteen", "fifteen"};
const std::vector<std::string> kFrenchNumbers = {"un",   "deux",  "trois",  "quatre",   "cinq",
                                                "six",  "sept",  "huit",   "neuf",     "dix",
                                                "onze", "douze", "treize", "quatorze", "quinze"};

const std::vector<std::string> kEnglish = GameScreen(
    {"next word", "previous word", "repeat the clue", "give me a hint", "reveal the word", "command back",
     "command options", "command quit", "training mode", "what can i say"},
    {"line", "column"}, kEnglishNumbers, "garden");
const std::vector<std::string> kFrench = GameScreen(
    {"mot suivant", "mot précédent", "répète la définition", "donne moi un indice", "révéler le mot",
     "commande retour", "commande options", "commande quitter", "entraînement", "liste des commandes"},
    {"ligne", "colonne"}, kFrenchNumbers, "jardin");

// "line three" as the grammar also has it, "line 3": both say the same.
std::string Digits(const std::string& phrase) {
    const size_t space = phrase.rfind(' ');
    if (space == std::string::npos) return phrase;
    const std::string last = phrase.substr(space + 1);
    for (const auto* numbers : {&kEnglishNumbers, &kFrenchNumbers}) {
        const auto at = std::find(numbers->begin(), numbers->end(), last);
        if (at != numbers->end()) return phrase.substr(0, space + 1) + std::to_string(at - numbers->begin() + 1);
    }
    return phrase;
}

bool SaidTheSame(const std::string& heard, const std::string& phrase) { return Digits(heard) == Digits(phrase); }

class RecognitionAccuracy : public ::testing::Test {
protected:
    void SetUp() override { testing::UseDummyAudio(); }

    // The phrase heard, or "error: " and the error.
    std::string Decode(PocketSphinxRecognition& recogniser, const std::vector<int16_t>& pcm) {
        std::string heard;
        bool done = false;
        const auto a = recogniser.resultReceived.Add([&](const std::string& t) { heard = t, done = true; });
        const auto b = recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, done = true; });
        recogniser.StartListening("Speak any");
        recogniser.PushAudio(pcm.data(), pcm.size());
        recogniser.StopListening();
        EXPECT_TRUE(testing::PollUntil([&] { recogniser.Poll(); }, [&] { return done; }, 30s));
        recogniser.resultReceived.Remove(a);
        recogniser.errorReceived.Remove(b);
        return heard;
    }

    // The pronunciations starting with `start` that the last grammar dumped in `dir` uses.
    static std::set<std::string> SpellingsUsed(const fs::path& dir, const std::string& start) {
        std::set<std::string> used;
        std::ifstream fsg(dir / "grammar.fsg");
        for (std::string line; std::getline(fsg, line);) {
            std::istringstream fields(line);
            std::string kind, from, to, probability, token;
            if (fields >> kind >> from >> to >> probability >> token && kind == "TRANSITION") used.insert(token);
        }
        std::ifstream dict(dir / "grammar.dict");
        std::set<std::string> found;
        for (std::string token, phones; dict >> token && std::getline(dict, phones);)
            if (used.contains(token) && phones.rfind(" " + start, 0) == 0) found.insert(phones.substr(1));
        return found;
    }

    // French through the English model: these tests speak with espeak-ng, whose French
    // the French model, made from people's voices, hears far worse (docs/performance.md).
    static PocketSphinxRecognition::Options Pushed() {
        PocketSphinxRecognition::Options options;
        options.input = PocketSphinxRecognition::AudioInput::Pushed;
        options.frenchModelDir.clear();
        return options;
    }

    // A telephone prompt of Asterisk's French voice as 16 kHz audio; empty when sox fails.
    static std::vector<int16_t> Prompt(const fs::path& gsm, const fs::path& scratch) {
        const std::string wav = (scratch / (gsm.stem().string() + ".wav")).string();
        const std::string convert = "sox '" + gsm.string() + "' -r 16000 -b 16 -c 1 '" + wav + "' pad 0.3 0.3";
        std::vector<int16_t> pcm;
        std::string error;
        if (std::system(convert.c_str()) != 0 || !LoadWavMono16(wav, kRate, pcm, error)) pcm.clear();
        return pcm;
    }
};

struct Slice {
    const char* code;
    const std::vector<std::string>* grammar;
    std::vector<std::string> spoken;
    // The floor: 90 % in English; French, through the English model, reaches 10 of 12 here
    // (docs/performance.md), so its floor stays below.
    int percentRight;
};

TEST_F(RecognitionAccuracy, CommandsNumbersAndAnswersCleanAndNoisy) {
    const Slice slices[] = {
        {"en-EN", &kEnglish,
         {"next word", "line three", "column twelve", "reveal the word", "give me a hint", "garden"}, 90},
        {"fr-FR", &kFrench,
         {"mot suivant", "ligne trois", "colonne douze", "révéler le mot", "donne moi un indice", "jardin"}, 75}
    };
    for (const auto& slice : slices) {
        PocketSphinxRecognition recogniser(Pushed());
        recogniser.SetRecognitionLanguage(slice.code);
        // The answer weighed up as the selected word, as the game screen hands it over.
        recogniser.SetGrammar(*slice.grammar, {slice.grammar->back()});
        int right = 0, total = 0;
        std::string misses;
        for (const double snr : {double(INFINITY), 10.0}) {
            for (const auto& phrase : slice.spoken) {
                auto pcm = Say(phrase, slice.code);
                if (std::isfinite(snr)) bench::AddPinkNoise(pcm, snr, static_cast<uint32_t>(total + 1));
                const std::string heard = Decode(recogniser, pcm);
                ++total;
                if (SaidTheSame(heard, phrase)) {
                    ++right;
                } else {
                    misses += " \"" + phrase + "\" -> \"" + heard + "\";";
                }
            }
        }
        EXPECT_GE(right * 100, total * slice.percentRight) << slice.code << ": " << right << "/" << total << misses;
    }
}

// Every number and a few words, said in a quiet room (its noise 35 dB under the words) into
// a microphone 24 dB quieter than espeak-ng's output: the noise floor put under the audio
// was once fixed, and sat that much nearer the words, which were then lost as in noise
// (French numbers the most: 13 of 17 right fell to 7). The floor follows the level of the
// utterances before, so the first words after start-up are heard with the fixed one and
// are not counted.
TEST_F(RecognitionAccuracy, AQuietMicrophoneIsHeardAsWellAsALoudOne) {
    struct Case {
        const char* code;
        const std::vector<std::string>* grammar;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"en-EN", &kEnglish,
         {"line one", "column two", "line three", "column four", "line five", "column six", "line seven",
          "column eight", "line nine", "column ten", "line eleven", "column twelve", "line thirteen", "column fourteen",
          "line fifteen", "next word", "garden"}},
        {"fr-FR", &kFrench,
         {"ligne un", "colonne deux", "ligne trois", "colonne quatre", "ligne cinq", "colonne six", "ligne sept",
          "colonne huit", "ligne neuf", "colonne dix", "ligne onze", "colonne douze", "ligne treize",
          "colonne quatorze", "ligne quinze", "mot suivant", "jardin"}},
    };
    for (const auto& c : cases) {
        int right[2] = {0, 0};
        std::string misses;
        for (const double gain : {1.0, 1.0 / 16}) {
            PocketSphinxRecognition recogniser(Pushed());
            recogniser.SetRecognitionLanguage(c.code);
            recogniser.SetGrammar(*c.grammar, {c.grammar->back()});
            const auto said = [&](const std::string& phrase) {
                auto pcm = Say(phrase, c.code);
                bench::AddPinkNoise(pcm, 35.0, 7);
                bench::ScaleLevel(pcm, gain);
                return Decode(recogniser, pcm);
            };
            said(c.spoken.back());
            for (const auto& phrase : c.spoken) {
                const std::string heard = said(phrase);
                if (SaidTheSame(heard, phrase)) {
                    ++right[gain < 1];
                } else {
                    misses += " at " + std::to_string(gain) + " \"" + phrase + "\" -> \"" + heard + "\";";
                }
            }
        }
        EXPECT_GE(right[1], right[0] - 2) << c.code << ": " << right[0] << " loud, " << right[1] << " quiet;" << misses;
    }
}

// A fresh recogniser's first utterance: decoded with the model's own cepstral mean, its
// silences came out as phones and a short answer was refused every time.
TEST_F(RecognitionAccuracy, AShortAnswerIsTakenAsTheFirstThingSaid) {
    struct Case {
        const char* code;
        std::vector<std::string> grammar;
        const char* said;
    };
    auto english = kEnglish, french = kFrench;
    english.back() = "son";
    french.back() = "loto";
    const Case cases[] = {{"en-EN", english, "son"}, {"fr-FR", french, "loto"}};
    for (const auto& c : cases) {
        PocketSphinxRecognition recogniser(Pushed());
        recogniser.SetRecognitionLanguage(c.code);
        recogniser.SetGrammar(c.grammar);
        EXPECT_EQ(Decode(recogniser, Say(c.said, c.code)), c.said) << c.code;
        // And again, with the mean the first one left.
        EXPECT_EQ(Decode(recogniser, Say(c.said, c.code)), c.said) << c.code;
    }
}

// A first command that its first decode takes well over the rule's need, before the
// decoders have any mean of this room, is not decoded again (that cost a 2 s command about
// 200 ms more, on the first command of every run); the mean it leaves is the utterance's
// own all the same.
TEST_F(RecognitionAccuracy, AFirstCommandTakenAsItIsIsNotDecodedAgain) {
    const auto command = Say("reveal the word", "en-EN");
    const auto answer = Say("garden", "en-EN");
    for (const double over : {PocketSphinxRecognition::Options{}.firstDecodeTakenOver, double(INFINITY)}) {
        testing::LogCapture log;
        auto options = Pushed();
        options.firstDecodeTakenOver = over;
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        EXPECT_EQ(Decode(recogniser, command), "reveal the word") << over;
        // Both warps, or neither.
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "is decoded again with its own cepstral mean"),
                  std::isfinite(over) ? 0 : 2);
        EXPECT_EQ(Decode(recogniser, answer), "garden") << over;
    }
}

// French words get one spelling in the English model's phones, the selected word's answer
// three: "dires" ends on a uvular r that the model hears as R, HH or nothing, and with the R
// alone it was refused every time, said into the window's microphone. Once another word is
// selected it has one again: what a grammar holds does not depend on the ones before it.
TEST_F(RecognitionAccuracy, TheSelectedAnswerKeepsItsOtherSpellings) {
    const testing::TempFolder scratch;  // removed however the test ends
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path dir = scratch.Path();
    auto options = Pushed();
    options.grammarDumpPrefix = (dir / "grammar").string();
    PocketSphinxRecognition recogniser(options);
    recogniser.SetRecognitionLanguage("fr-FR");
    // The pronunciations of "dires" that the last grammar built uses.
    const auto spellings = [&] { return SpellingsUsed(dir, "D IY").size(); };
    const std::vector<std::string> phrases = {"ligne un", "mot suivant", "dires"};
    // Each decode waits for the grammar set before it.
    recogniser.SetGrammar(phrases);
    Decode(recogniser, Say("dires", "fr-FR"));
    EXPECT_EQ(spellings(), 1u);
    recogniser.SetGrammar(phrases, {"dires"});
    EXPECT_EQ(Decode(recogniser, Say("dires", "fr-FR")), "dires");
    EXPECT_GE(spellings(), 2u);
    recogniser.SetGrammar(phrases, {"suivant"});
    Decode(recogniser, Say("dires", "fr-FR"));
    EXPECT_EQ(spellings(), 1u);
}

// The dictionary is American. A British "start" has no r, so an English word also gets the
// British voice's spelling, but only where it differs: "stop" is said alike.
TEST_F(RecognitionAccuracy, EnglishWordsAlsoHaveTheirBritishSpelling) {
    const testing::TempFolder scratch;  // removed however the test ends
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path dir = scratch.Path();
    const std::vector<std::string> phrases = {"start", "stop", "next word", "line two"};
    const auto british = espeak::VoiceSettings{"gmw/en", 50, 175};
    for (const bool accents : {true, false}) {
        auto options = Pushed();
        options.grammarDumpPrefix = (dir / "grammar").string();
        options.speakerWarps.clear();  // not what this is about, and twice as fast
        if (!accents) options.accentVoices.clear();
        PocketSphinxRecognition recogniser(options);
        recogniser.SetRecognitionLanguage("en-GB");
        recogniser.SetGrammar(phrases);
        // Found as the word itself, whichever spelling it fitted; with the American one
        // alone it was heard as "stop".
        const std::string heard = Decode(recogniser, Say("start", british));
        if (accents) {
            EXPECT_EQ(heard, "start");
        }
        const auto start = SpellingsUsed(dir, "S T AA");
        EXPECT_TRUE(start.contains("S T AA R T"));
        EXPECT_EQ(start.contains("S T AA T"), accents);
        EXPECT_EQ(SpellingsUsed(dir, "S T AA P"), std::set<std::string>{"S T AA P"});
    }
}

TEST_F(RecognitionAccuracy, SpeechOutsideTheVocabularyIsAnError) {
    struct Case {
        const char* code;
        std::vector<std::string> grammar;
        const char* said;
    };
    const Case cases[] = {
        {"en-EN", {"yes", "no", "next word"}, "the weather is very nice in the garden today"},
        {"fr-FR", {"oui", "non", "mot suivant"}, "il fait très beau dans le jardin aujourd'hui"},
    };
    for (const auto& c : cases) {
        PocketSphinxRecognition recogniser(Pushed());
        recogniser.SetRecognitionLanguage(c.code);
        recogniser.SetGrammar(c.grammar);
        testing::LogCapture log;
        EXPECT_EQ(Decode(recogniser, Say(c.said, c.code)), "error: What was heard is not in the vocabulary") << c.said;
        // Why, for whoever reads the log: the phrase it was forced onto and its rule score,
        // or the phones that fitted better than any phrase.
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "refused, rule score -") +
                      log.Count(engine::LogLevel::Info, "refused, a run of phones fits better than any phrase"),
                  1)
            << c.said;
        auto rejecting = Pushed();
        rejecting.rejectOutOfVocabulary = false;  // without the phone loop the nearest phrase comes back
        PocketSphinxRecognition accepting(rejecting);
        accepting.SetRecognitionLanguage(c.code);
        accepting.SetGrammar(c.grammar);
        EXPECT_EQ(Decode(accepting, Say(c.said, c.code)).rfind("error", 0), std::string::npos) << c.said;
    }
}

// People reading a novel aloud (pocketsphinx's own test data): each sentence is refused on
// the game screen, and taken when it is one of the phrases. The rule was fitted on
// synthesised voices only; real ones must not fall outside it either way.
TEST_F(RecognitionAccuracy, RealVoicesAreRefusedOutsideTheVocabularyAndTakenInside) {
    const std::filesystem::path dir = "/usr/share/pocketsphinx/test/data/librivox";
    std::ifstream transcription(dir / "transcription");
    if (!transcription) GTEST_SKIP() << "no " << dir << " (Debian package pocketsphinx-testdata)";
    PocketSphinxRecognition recogniser(Pushed());
    recogniser.SetRecognitionLanguage("en-EN");
    int sentences = 0;
    // "<s> he was not an ill disposed young man </s> (file)"
    for (std::string line; std::getline(transcription, line);) {
        const size_t open = line.rfind('(');
        ASSERT_NE(open, std::string::npos) << line;
        const std::string file = line.substr(open + 1, line.find(')', open) - open - 1) + ".wav";
        const std::string said = line.substr(4, line.find(" </s>") - 4);
        std::vector<int16_t> pcm;
        std::string error;
        ASSERT_TRUE(LoadWavMono16((dir / file).string(), kRate, pcm, error)) << error;
        recogniser.SetGrammar(kEnglish, {kEnglish.back()});
        EXPECT_EQ(Decode(recogniser, pcm), "error: What was heard is not in the vocabulary") << said;
        auto with = kEnglish;
        with.push_back(said);
        recogniser.SetGrammar(with, {kEnglish.back()});
        EXPECT_EQ(Decode(recogniser, pcm), said);
        ++sentences;
    }
    EXPECT_EQ(sentences, 5);
}

// Without a rule every phrase is taken; the evidence still tells a phrase said from a
// sentence forced onto the nearest phrase.
TEST_F(RecognitionAccuracy, EvidenceSetsAPhraseSaidApartFromSpeechOutside) {
    std::vector<PocketSphinxRecognition::Evidence> seen;
    auto options = Pushed();
    options.acceptWeights.clear();
    options.outOfVocabularyPhoneLog10.clear();  // nor a run of phones to take it instead
    options.evidenceTap = [&](const PocketSphinxRecognition::Evidence& e) { seen.push_back(e); };
    PocketSphinxRecognition recogniser(options);
    recogniser.SetGrammar({"yes", "no", "next word"});
    EXPECT_EQ(Decode(recogniser, Say("next word", "en-EN")), "next word");
    const std::string outside = Decode(recogniser, Say("the weather is very nice in the garden today", "en-EN"));
    EXPECT_EQ(outside.rfind("error", 0), std::string::npos) << outside;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phrase, "next word");
    EXPECT_GT(seen[1].speechFrames, seen[0].speechFrames);
    EXPECT_GT(seen[0].acousticMargin, seen[1].acousticMargin);
    EXPECT_LT(seen[0].phoneRatio, seen[1].phoneRatio);
    // The default English rule over the same evidence: the first taken, the second not.
    const auto english = PocketSphinxRecognition::DefaultAcceptWeights().at("en");
    EXPECT_GE(seen[0].Logit(english), 0.0);
    EXPECT_LT(seen[1].Logit(english), 0.0);
}

// A voice pitched far above the English model's speakers comes to be heard through a
// frequency warp, by each recogniser made in the process alike: the library keeps the last
// warp in one shared copy, which a front end with no warp made in between leaves neutral.
TEST_F(RecognitionAccuracy, AHighVoiceIsHeardThroughAWarpByEveryRecogniser) {
    const espeak::VoiceSettings high{"en-us+f3", 70, 150};
    std::vector<std::vector<int16_t>> said;
    for (const char* text : {"line five", "column seven", "line thirteen", "column five", "line seven", "next word",
                             "column thirteen", "line five"})
        said.push_back(Say(text, high));
    const auto hear = [&](std::vector<double> warps, float floor = Pushed().noiseFloor) {
        std::vector<double> margins;
        auto options = Pushed();
        options.speakerWarps = std::move(warps);
        options.noiseFloor = floor;
        options.evidenceTap = [&](const PocketSphinxRecognition::Evidence& e) { margins.push_back(e.acousticMargin); };
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        for (const auto& pcm : said) Decode(recogniser, pcm);
        return margins;
    };
    testing::LogCapture log;
    const auto first = hear({1.0, 1.2});
    const auto second = hear({1.0, 1.2});
    const auto asItIs = hear({1.0});
    ASSERT_EQ(first.size(), said.size());
    EXPECT_EQ(second, first);
    EXPECT_NE(asItIs, first);
    EXPECT_GE(log.Count(engine::LogLevel::Info, "heard through a frequency warp of 1.20"), 2);
    // With no floor the library dithers, from one random stream for the whole process: the
    // warps then take their turns, and a second recogniser still hears what the first did.
    const auto dithered = hear({1.0, 1.2}, 0.0f);
    EXPECT_EQ(hear({1.0, 1.2}, 0.0f), dithered);
}

// The warp chosen for a player is kept in their voice profile, so that the next recogniser
// hears them through it from the first utterance on; a profile that names no warp it has
// is logged and left, and the voice is learnt again.
TEST_F(RecognitionAccuracy, TheWarpChosenForAVoiceIsKeptInItsProfile) {
    const testing::TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path profile = fs::path(scratch.Path()) / "data" / "voice-profile.txt";  // its folder not made yet
    const espeak::VoiceSettings high{"en-us+f3", 70, 150};
    std::vector<std::vector<int16_t>> said;
    for (const char* text : {"line five", "column seven", "line thirteen", "column five", "line seven", "next word"})
        said.push_back(Say(text, high));
    auto options = Pushed();
    options.voiceProfilePath = profile.string();
    testing::LogCapture log;
    {
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        for (const auto& pcm : said) Decode(recogniser, pcm);
    }
    ASSERT_TRUE(log.Contains(engine::LogLevel::Info, "heard through a frequency warp of 1.40"));
    std::ifstream in(profile);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept.substr(0, kept.find('\n') + 1), "warp 1.4\n");
    {
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        recogniser.WaitIdle();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "warp of 1.40, as its profile says"));
        // Heard as "column 14" first by a recogniser that has not learnt the voice yet.
        const std::string heard = Decode(recogniser, said[1]);
        EXPECT_TRUE(SaidTheSame(heard, "column seven")) << heard;
    }
    for (const char* bad : {"warp 3.5\n", "warp nan\n", "warp 1.4\nlevel 99999\n", "\x01\xff\xfe junk"}) {
        std::ofstream(profile, std::ios::binary | std::ios::trunc) << bad;
        testing::LogCapture badLog;
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        EXPECT_EQ(Decode(recogniser, Say("next word", "en-EN")), "next word") << bad;
        EXPECT_TRUE(badLog.Contains(engine::LogLevel::Warning, "is not one this recogniser can use")) << bad;
        EXPECT_FALSE(badLog.Contains(engine::LogLevel::Info, "as its profile says")) << bad;
    }
}

// Each model's cepstral mean is kept in the voice profile too, so that the next run's first
// commands are heard with this voice and room's, not the training data's, and are not
// decoded again after StopListening. A mean that does not fit its model is logged and not
// written back.
TEST_F(RecognitionAccuracy, AVoicesCepstralMeansAreKeptForTheNextRunsFirstCommands) {
    const testing::TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path profile = fs::path(scratch.Path()) / "voice-profile.txt";
    const std::vector<std::string> commands = {"next word", "line three", "give me a hint", "column twelve",
                                               "reveal the word", "previous word"};
    // The first commands of fresh recognisers that start from `kept`, each decoded again or not.
    const auto firstCommands = [&](const std::string& kept, bool keepsMeans) {
        auto options = Pushed();
        options.voiceProfilePath = profile.string();
        options.voiceProfileKeepsMeans = keepsMeans;
        int again = 0;
        for (const auto& command : commands) {
            std::ofstream(profile, std::ios::binary | std::ios::trunc) << kept;
            testing::LogCapture log;
            PocketSphinxRecognition recogniser(options);
            recogniser.SetGrammar(kEnglish);
            const std::string heard = Decode(recogniser, Say(command, "en-EN"));
            EXPECT_TRUE(SaidTheSame(heard, command)) << command << " -> " << heard;
            again += log.Count(engine::LogLevel::Info, "is decoded again with its own cepstral mean");
        }
        return again;
    };
    {
        auto options = Pushed();
        options.voiceProfilePath = profile.string();
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        for (const char* text : {"command options", "line five", "training mode"}) Decode(recogniser, Say(text, "en-EN"));
    }
    std::ifstream in(profile);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"\nmean en/1 phrase ", "\nmean en/1 loop ", "\nmean en/1.4 phrase "})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " not in\n" << kept;
    const int withMeans = firstCommands(kept, true);
    const int without = firstCommands(kept, false);
    EXPECT_EQ(withMeans, 0) << kept;
    EXPECT_GT(without, 0);

    // Read, but of another length than the model's.
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << "warp 1\nmean en/1 phrase 1 2 3\n";
    testing::LogCapture log;
    auto options = Pushed();
    options.voiceProfilePath = profile.string();
    {
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(kEnglish);
        EXPECT_EQ(Decode(recogniser, Say("next word", "en-EN")), "next word");
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cepstral mean for en/1 does not fit its model"));
    std::ifstream again(profile);
    const std::string rewritten((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rewritten.find(" 1.0000 2.0000 3.0000\n"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("mean en/1 phrase "), std::string::npos) << rewritten;
}

// The level of a quiet microphone is kept in the voice profile too, so that the next run's
// first utterance is heard as the ones after: with the level fixed at start-up, "ligne
// trois" said first into a microphone 24 dB quieter was refused, and a fresh recogniser
// heard 6 of 10 such French commands and 9 of 10 English ones right, against 10 and 10.
TEST_F(RecognitionAccuracy, AQuietMicrophonesLevelIsKeptForTheNextRun) {
    const testing::TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    auto options = Pushed();
    options.voiceProfilePath = (fs::path(scratch.Path()) / "voice-profile.txt").string();
    const auto quiet = [](const std::string& phrase) {
        auto pcm = Say(phrase, "fr-FR");
        bench::AddPinkNoise(pcm, 35.0, 7);
        bench::ScaleLevel(pcm, 1.0 / 16);
        return pcm;
    };
    {
        PocketSphinxRecognition recogniser(options);
        recogniser.SetRecognitionLanguage("fr-FR");
        recogniser.SetGrammar(kFrench, {kFrench.back()});
        for (const char* phrase : {"mot suivant", "colonne deux", "jardin"}) Decode(recogniser, quiet(phrase));
    }
    std::ifstream in(options.voiceProfilePath);
    std::string key;
    double warp = 0, level = 0;
    ASSERT_TRUE(in >> key >> warp >> key >> level) << "no warp and level kept";
    EXPECT_EQ(key, "level");
    EXPECT_GT(level, 1.0);
    EXPECT_LT(level, 1400.0 / 4);  // far under a microphone at espeak-ng's own level
    PocketSphinxRecognition recogniser(options);
    recogniser.SetRecognitionLanguage("fr-FR");
    recogniser.SetGrammar(kFrench, {kFrench.back()});
    const std::string heard = Decode(recogniser, quiet("ligne trois"));
    EXPECT_TRUE(SaidTheSame(heard, "ligne trois")) << heard;
}

// In English a run of phones inside the grammar takes a sentence that fits no phrase, so
// it is refused even with no rule; French has no such loop by default.
TEST_F(RecognitionAccuracy, APhoneLoopInTheGrammarTakesSpeechOutsideInEnglishOnly) {
    struct Case {
        const char* code;
        std::vector<std::string> grammar;
        const char* said;
        bool refused;
    };
    const Case cases[] = {
        {"en-EN", {"yes", "no", "next word"}, "the weather is very nice in the garden today", true},
        {"fr-FR", {"oui", "non", "mot suivant"}, "il fait très beau dans le jardin aujourd'hui", false},
    };
    for (const auto& c : cases) {
        auto options = Pushed();
        options.acceptWeights.clear();
        PocketSphinxRecognition recogniser(options);
        recogniser.SetRecognitionLanguage(c.code);
        recogniser.SetGrammar(c.grammar);
        testing::LogCapture log;
        const std::string heard = Decode(recogniser, Say(c.said, c.code));
        EXPECT_EQ(heard == "error: What was heard is not in the vocabulary", c.refused) << c.code << ": " << heard;
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "refused, a run of phones fits better than any phrase"),
                  c.refused)
            << c.code;
    }
    // A phrase said still wins over the loop.
    auto options = Pushed();
    options.acceptWeights.clear();
    PocketSphinxRecognition recogniser(options);
    recogniser.SetGrammar({"yes", "no", "next word"});
    EXPECT_EQ(Decode(recogniser, Say("next word", "en-EN")), "next word");
}

// The selected word weighed up draws speech towards it, while its evidence for the rule
// is measured as if it were not.
TEST_F(RecognitionAccuracy, ALikelyPhraseIsFavouredButMeasuredWithoutItsWeight) {
    const std::vector<std::string> grammar = {"line three", "next word"};
    const auto said = Say("line three", "en-EN");
    const auto decode = [&](double weight, std::vector<std::string> likely, bool reject) {
        std::vector<PocketSphinxRecognition::Evidence> seen;
        auto options = Pushed();
        options.likelyPhraseLog10 = weight;
        options.rejectOutOfVocabulary = reject;
        options.acceptWeights.clear();
        options.evidenceTap = [&](const PocketSphinxRecognition::Evidence& e) { seen.push_back(e); };
        PocketSphinxRecognition recogniser(options);
        recogniser.SetGrammar(grammar, std::move(likely));
        const std::string heard = Decode(recogniser, said);
        return std::make_pair(heard, seen.empty() ? PocketSphinxRecognition::Evidence{} : seen.front());
    };
    EXPECT_EQ(decode(40.0, {}, false).first, "line three");
    EXPECT_EQ(decode(40.0, {"next word"}, false).first, "next word");
    // The right phrase, weighed or not: the same margin over the phone decoder.
    const auto plain = decode(0.0, {}, true);
    const auto weighed = decode(3.0, {"line three"}, true);
    ASSERT_EQ(plain.first, "line three");
    ASSERT_EQ(weighed.first, "line three");
    // The weight alone would move it by about 6e-4. The search's own paths differ by up to
    // about 2.2e-4 with the audio: espeak-ng's output for the same text varies from call to
    // call, so what ran before in the process changes it.
    EXPECT_NEAR(weighed.second.margin, plain.second.margin, 3e-4);
}

// Every phrasing of the bundled catalogue in a language ("fr_language"), those that take a
// number with each number as a word and as digits: about what the game screen hands over.
std::vector<std::string> CataloguePhrases(const std::string& field) {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/content/voice_commands.json");
    const auto catalogue = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> phrases;
    if (!catalogue.is_array()) return phrases;
    const auto& numbers = field == "fr_language" ? kFrenchNumbers : kEnglishNumbers;
    for (const auto& record : catalogue) {
        std::string all = record.value(field, "");
        const bool numbered = record.value("parameter", 0) == 1;
        for (size_t from = 0; from <= all.size();) {
            const size_t bar = std::min(all.find('|', from), all.size());
            const std::string phrase = all.substr(from, bar - from);
            from = bar + 1;
            if (phrase.empty()) continue;
            if (!numbered) {
                phrases.push_back(phrase);
                continue;
            }
            for (size_t n = 0; n < numbers.size(); ++n) {
                phrases.push_back(phrase + " " + numbers[n]);
                phrases.push_back(phrase + " " + std::to_string(n + 1));
            }
        }
    }
    return phrases;
}

// Telephone prompts read by a person (Debian package asterisk-prompt-fr-armelle), in pink
// noise at 10 dB, on every French phrasing of the catalogue. With no rule the search takes
// each as some phrase, and in noise stretches several over "fermer le jeu" or "fermer le
// score": words that last longer than anyone says them, which are refused before the rule
// is asked. The phrase itself said in the same noise is taken.
TEST_F(RecognitionAccuracy, SentencesStretchedOverAShortPhraseInNoiseAreRefused) {
    const fs::path prompts = "/usr/share/asterisk/sounds/fr";
    if (!fs::exists(prompts / "auth-incorrect.gsm"))
        GTEST_SKIP() << "no " << prompts << " (Debian package asterisk-prompt-fr-armelle)";
    const testing::TempFolder dir;  // removed however the test ends
    ASSERT_FALSE(dir.Path().empty());
    auto options = Pushed();
    options.acceptWeights.clear();  // only the length can refuse them
    PocketSphinxRecognition recogniser(options);
    recogniser.SetRecognitionLanguage("fr-FR");
    const auto phrases = CataloguePhrases("fr_language");
    ASSERT_GT(phrases.size(), 200u);
    recogniser.SetGrammar(phrases);
    const std::string tooLong = "refused, its words last longer than anyone says them";
    int refused = 0;
    uint32_t seed = 0;
    for (const char* name : {"agent-incorrect", "auth-incorrect", "conf-invalidpin", "invalid", "priv-introsaved"}) {
        const auto pcm = Prompt(prompts / (std::string(name) + ".gsm"), dir.Path());
        ASSERT_FALSE(pcm.empty()) << name;
        for (const bool noisy : {false, true}) {
            auto heard = pcm;
            if (noisy) bench::AddPinkNoise(heard, 10.0, ++seed);
            testing::LogCapture log;
            const std::string result = Decode(recogniser, heard);
            const bool slow = log.Contains(engine::LogLevel::Info, tooLong);
            EXPECT_EQ(slow, result == "error: What was heard is not in the vocabulary") << name << ": " << result;
            refused += slow ? 1 : 0;
        }
    }
    EXPECT_GE(refused, 2);
    auto said = Say("fermer le jeu", "fr-FR");
    bench::AddPinkNoise(said, 10.0, ++seed);
    EXPECT_EQ(Decode(recogniser, said), "fermer le jeu");
}

TEST_F(RecognitionAccuracy, LanguageChangedDuringAnUtteranceAppliesToTheNextOne) {
    PocketSphinxRecognition recogniser(Pushed());
    recogniser.SetGrammar({"next word", "line three", "mot suivant", "ligne trois"});
    recogniser.WaitIdle();
    const auto english = Say("line three", "en-EN");
    std::string heard;
    bool done = false;
    recogniser.resultReceived.Add([&](const std::string& t) { heard = t, done = true; });
    recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, done = true; });
    recogniser.StartListening("Speak any");
    recogniser.PushAudio(english.data(), english.size() / 2);
    recogniser.SetRecognitionLanguage("fr-FR");
    recogniser.PushAudio(english.data() + english.size() / 2, english.size() - english.size() / 2);
    recogniser.StopListening();
    ASSERT_TRUE(testing::PollUntil([&] { recogniser.Poll(); }, [&] { return done; }, 30s));
    EXPECT_EQ(heard, "line three");
}

// A French model in its folder is used for French, its dictionary giving the
// pronunciations. Here the "French" model is the English one under another name, with a
// dictionary in its phones, which is enough to show the switch.
TEST_F(RecognitionAccuracy, FrenchModelInTheModelFolderIsUsed) {
    namespace fs = std::filesystem;
    const PocketSphinxRecognition::Options defaults;
    const fs::path english(defaults.modelDir);
    if (!fs::is_directory(english / defaults.acousticModel)) GTEST_SKIP() << "no English model";
    const testing::TempFolder scratch;  // removed however the test ends
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path dir = scratch.Path();
    fs::create_directory_symlink(english / defaults.acousticModel, dir / "fr-fr");
    std::ofstream(dir / "fr.dict") << "ligne L AY N\ntrois TH R IY\ndeux T UW\n";

    testing::LogCapture log;
    auto options = Pushed();
    options.frenchModelDir = dir.string();
    options.frenchMeanTransform.clear();  // learnt for another model
    options.firstDecodeTakenOver = INFINITY;  // each model's first speech decoded again, to count
    PocketSphinxRecognition recogniser(options);
    recogniser.SetRecognitionLanguage("fr-FR");
    recogniser.SetGrammar({"ligne trois", "ligne deux"});
    EXPECT_EQ(Decode(recogniser, Say("line three", "en-EN")), "ligne trois");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Speech recognition in French uses the acoustic model fr-fr"));
    // Back to English, whose warps are made again, and to French, where they are let go.
    recogniser.SetRecognitionLanguage("en-EN");
    recogniser.SetGrammar({"line three", "line two"});
    EXPECT_EQ(Decode(recogniser, Say("line two", "en-EN")), "line two");
    recogniser.SetRecognitionLanguage("fr-FR");
    recogniser.SetGrammar({"ligne trois", "ligne deux"});
    EXPECT_EQ(Decode(recogniser, Say("line two", "en-EN")), "ligne deux");
    // Made again, a warp takes up the cepstral mean it had followed, so its first utterance
    // back is decoded once, as the others are.
    recogniser.SetRecognitionLanguage("en-EN");
    recogniser.SetGrammar({"line three", "line two"});
    EXPECT_EQ(Decode(recogniser, Say("line three", "en-EN")), "line three");
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "through the English model at a warp of 1.40 is decoded again"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "through the French model is decoded again"), 1);
}

// A French model whose files are not the sizes its fetch recorded, or that lacks one, is
// not loaded (pocketsphinx crashes on a truncated mdef and ends the process when a file
// is missing): French goes on through the English model.
TEST_F(RecognitionAccuracy, ADamagedFrenchModelIsNotLoaded) {
    struct Case {
        const char* name;
        bool recorded;  // the fetch's record of the sizes
        const char* why;
    };
    const PocketSphinxRecognition::Options defaults;
    const fs::path installed = fs::path(defaults.frenchModelDir) / defaults.frenchAcousticModel;
    // Changed in place, an mdef of the recorded size had pocketsphinx end the process.
    for (const Case& c : {Case{"cut short", true, "fr-fr/mdef is not as fetched"},
                          Case{"changed in place", true, "fr-fr/mdef is not as fetched"},
                          Case{"without its mixture weights", false, "fr-fr/sendump is missing"}}) {
        SCOPED_TRACE(c.name);
        const testing::TempFolder scratch;
        ASSERT_FALSE(scratch.Path().empty());
        const fs::path dir = scratch.Path();
        if (c.recorded) {
            fs::create_directory(dir / "fr-fr");
            std::ofstream(dir / "fr-fr" / "mdef") << "BMDF";
        } else {
            // The installed model but one file: pocketsphinx exits when it opens the rest.
            if (!PocketSphinxRecognition::FrenchModelInstalled(defaults)) continue;
            testing::LinkModelWithout(installed, dir / "fr-fr", {"sendump", ".complete"});
        }
        std::ofstream(dir / "fr.dict") << "ligne ll ii gn\n";
        // "BMDF" is 4 bytes with a cksum of 630447036 ("ligne ll ii gn\n": 15 bytes, no checksum, as
        // an earlier fetch recorded it).
        if (c.recorded)
            std::ofstream(dir / "fr-fr" / ".complete")
                << "https://example.invalid/model.tgz\n"
                << (std::string(c.name) == "cut short" ? "2016378 fr-fr/mdef\n" : "4 fr-fr/mdef 12345\n") << "15 fr.dict\n";

        testing::LogCapture log;
        auto options = Pushed();
        options.frenchModelDir = dir.string();
        PocketSphinxRecognition recogniser(options);
        recogniser.SetRecognitionLanguage("fr-FR");
        recogniser.SetGrammar({"ligne trois", "ligne deux"});
        EXPECT_EQ(Decode(recogniser, Say("ligne trois", "fr-FR")), "ligne trois");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 std::string("is damaged (") + c.why + "), so French is heard through the English model"));
        EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Speech recognition in French uses the acoustic model"));
    }
}

// The French model hears numbers said by a person (Asterisk's French telephone voice, each
// alone on a vocabulary of the numbers as words and digits) far better than the English
// model does through the mapping: 8 of 15 against 3 in the benchmark.
TEST_F(RecognitionAccuracy, TheFrenchModelHearsNumbersSaidByAPersonBetterThanTheMapping) {
    const PocketSphinxRecognition::Options defaults;
    if (!PocketSphinxRecognition::FrenchModelInstalled(defaults))
        GTEST_SKIP() << "no French model in " << defaults.frenchModelDir << " (scripts/fetch-french-model)";
    const fs::path digits = "/usr/share/asterisk/sounds/fr/digits";
    if (!fs::exists(digits / "1.gsm")) GTEST_SKIP() << "no " << digits << " (Debian package asterisk-prompt-fr-armelle)";
    const testing::TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    std::vector<std::string> numbers;
    std::vector<std::vector<int16_t>> said;
    for (size_t n = 0; n < kFrenchNumbers.size(); ++n) {
        numbers.push_back(kFrenchNumbers[n]);
        numbers.push_back(std::to_string(n + 1));
        said.push_back(Prompt(digits / (std::to_string(n + 1) + ".gsm"), scratch.Path()));
        EXPECT_FALSE(said.back().empty()) << n + 1;
    }
    const auto rightWith = [&](PocketSphinxRecognition::Options options, std::string& misses) {
        PocketSphinxRecognition recogniser(std::move(options));
        recogniser.SetRecognitionLanguage("fr-FR");
        recogniser.SetGrammar(numbers);
        int right = 0;
        for (size_t n = 0; n < kFrenchNumbers.size(); ++n) {
            const std::string heard = Decode(recogniser, said[n]);
            if (heard == kFrenchNumbers[n] || heard == std::to_string(n + 1)) ++right;
            else misses += " " + kFrenchNumbers[n] + " -> " + heard + ";";
        }
        return right;
    };
    testing::LogCapture log;
    auto withModel = Pushed();
    withModel.frenchModelDir = defaults.frenchModelDir;
    std::string modelMisses, mappingMisses;
    const int model = rightWith(withModel, modelMisses);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Speech recognition in French uses the acoustic model fr-fr"));
    const int mapping = rightWith(Pushed(), mappingMisses);
    EXPECT_GE(model, 6) << modelMisses;
    EXPECT_GE(model, mapping + 3) << "French model:" << modelMisses << "\nmapping:" << mappingMisses;
}

}  // namespace
}  // namespace echogrid::platform
