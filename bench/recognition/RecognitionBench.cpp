// Recognition accuracy and latency on synthesised speech.
//
//   bench_recognition [--quick] [--threads N] [--content DIR] [--calibrate] [--recorded] [--diphones] [--real]
//                     [--versus-continuous]
//
// Every phrasing of the voice catalogue, every command that takes a number with the
// numbers 1 to 15, and every answer of the bundled grids (a built-in list when there are
// none), spoken by espeak-ng with several voices, rates and pitches, clean and with pink
// noise at 20 dB and 10 dB SNR; plus sentences outside the vocabulary and each answer
// said while another word is selected, which must be refused. Utterances go through
// PocketSphinxRecognition exactly as the game feeds it.
//
// --calibrate: other voices, other outside sentences and other answers, for tuning; the
// main set is measured once with what the calibration set chose. --recorded: English only,
// spoken by flite's voices instead, which are built from recordings of people and so
// nearer a player's voice than espeak-ng's formants (other voices for --calibrate too).
// --diphones: both languages spoken by MBROLA's voices, diphones cut from recordings.
// --real [--real-dir DIR]: real recordings of people (pocketsphinx's test data), outside
// every English screen's vocabulary, and inside it when their transcript is added; then
// words said by people in both languages (ktuberling-data) as the selected word's answer;
// then telephone prompts said by people (Asterisk's sounds): outside speech, and numbers.
// BENCH_FEATURES=file writes each decode's evidence for fit_accept.py (the acceptance
// rule; with --real, the spoken words' to file.en and file.fr); BENCH_MISSES lists the
// failures (with the loop's phones when they won);
// BENCH_PHONES=file the pronunciations each phrase was heard with (learn_phone_map.py);
// BENCH_ALIGN=dir the audio of each phrase found right, as decoded, with those
// pronunciations (learn_transform); BENCH_TRANSFORM=file|none the model's mean transform;
// BENCH_SECOND adds to the evidence the margin over the best phrase that sounds
// otherwise, from a second decode;
// BENCH_GAIN=g scales every utterance, noise included, as a quieter or louder microphone;
// BENCH_FRESH makes each utterance the first of a fresh recogniser, as a run's first command
// (slow: the recognisers are made one at a time); BENCH_FRESH_PROFILE=dir gives each one
// the voice profile its voice left after a few commands said clean, as a player's next
// run (BENCH_PROFILE_MEANS=0: a profile without the cepstral means);
// BENCH_DECODER, BENCH_ACCEPT_EN/FR and others below override settings.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/recognition/NoiseMix.h"
#include "bench/recognition/ScreenVocabularies.h"
#include "model/VoiceCommandData.h"
#include "platform/backends/Espeak.h"
#include "platform/backends/PcmAudio.h"
#include "platform/backends/PocketSphinxRecognition.h"
#include "platform/backends/Pronunciation.h"

#ifdef ECHOGRID_BENCH_FLITE
#include <flite/flite.h>
extern "C" {
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}
#endif

using namespace echogrid::platform;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = PocketSphinxRecognition::kSampleRate;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<std::string> kNumbersEn = {"one", "two", "three", "four", "five", "six", "seven", "eight",
                                             "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen"};
const std::vector<std::string> kNumbersFr = {"un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit",
                                             "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze"};

// Answers used when content/grids holds no grid: everyday crossword words.
const std::vector<std::vector<std::string>> kFallbackAnswersEn = {
    {"apple"}, {"river"}, {"night", "knight"}, {"cloud"}, {"garden"}, {"bread"}, {"tiger"}, {"orange"},
    {"window"}, {"silver"}, {"castle"}, {"pencil"}, {"summer"}, {"rain", "reign"}, {"honey"}, {"lemon"},
    {"forest"}, {"planet"}, {"rose", "rows"}, {"candle"}};
const std::vector<std::vector<std::string>> kFallbackAnswersFr = {
    {"pomme"}, {"rivière"}, {"nuit"}, {"nuage"}, {"jardin"}, {"pain", "pin"}, {"tigre"}, {"orange"},
    {"fenêtre"}, {"vert", "verre", "vers"}, {"château"}, {"crayon"}, {"été"}, {"pluie"}, {"miel"},
    {"citron"}, {"forêt"}, {"mer", "mère"}, {"bougie"}, {"soleil"}};

// Outside the vocabulary; fixed before any run and not changed after.
const std::vector<std::string> kOutsideEn = {
    "banana", "what time is it", "hello there", "good morning", "I don't know", "the weather is nice today",
    "can you hear me", "pizza", "telephone", "where is my dog", "turn on the lights", "seventeen apples",
    "purple elephant", "thank you very much", "let me think", "how are you", "open the window",
    "my name is Paul", "ice cream", "wait a minute", "play some jazz", "is it raining", "forty two",
    "call my mother", "sandwich", "yesterday", "I am hungry", "keyboard", "the red car", "water bottle",
    "see you later", "ninety nine", "bicycle", "good night", "what is this", "chocolate cake",
    "happy birthday", "I love cats", "football", "library"};
const std::vector<std::string> kOutsideFr = {
    "banane", "quelle heure est-il", "bonjour tout le monde", "je ne sais pas", "il fait beau aujourd'hui",
    "tu m'entends", "pizza", "téléphone", "où est mon chien", "allume la lumière", "dix-sept pommes",
    "éléphant violet", "merci beaucoup", "laisse-moi réfléchir", "comment ça va", "ouvre la fenêtre",
    "je m'appelle Paul", "glace à la vanille", "attends une minute", "joue du jazz", "est-ce qu'il pleut",
    "quarante-deux", "appelle ma mère", "sandwich", "hier soir", "j'ai faim", "clavier", "la voiture rouge",
    "bouteille d'eau", "à plus tard", "quatre-vingt-dix-neuf", "vélo", "bonne nuit", "qu'est-ce que c'est",
    "gâteau au chocolat", "joyeux anniversaire", "j'aime les chats", "football", "bibliothèque", "fromage"};

// Calibration only (the out-of-vocabulary threshold): other voices, other sentences.
const std::vector<std::string> kCalibrationOutsideEn = {
    "coffee please", "where are my keys", "it is very cold", "read me a story", "carrot", "the blue sky",
    "two hundred", "i forgot", "music is loud", "go away", "mountain", "drive slowly", "strawberry jam",
    "what happened", "new york", "a cup of tea", "nothing at all", "green grass", "tomorrow morning", "laptop"};
const std::vector<std::string> kCalibrationOutsideFr = {
    "un café s'il te plaît", "où sont mes clés", "il fait très froid", "lis-moi une histoire", "carotte",
    "le ciel bleu", "deux cents", "j'ai oublié", "c'est trop fort", "va-t'en", "montagne", "conduis doucement",
    "confiture de fraises", "que s'est-il passé", "paris", "une tasse de thé", "rien du tout", "herbe verte",
    "demain matin", "ordinateur"};

// An espeak-ng voice, or with `flite` set one of flite's: then `pitch` is its mean F0 in
// Hz (0: the voice's own) and `stretch` its durations' factor.
struct Voice {
    std::string name;
    int pitch;
    int wordsPerMinute;
    bool flite = false;
    float stretch = 1.0F;
};

const std::vector<Voice> kVoicesEn = {{"en-us", 50, 175}, {"en-us+f3", 70, 150}, {"en-us+m3", 35, 210},
                                      {"gmw/en", 55, 175}};
const std::vector<Voice> kVoicesFr = {{"fr", 50, 175}, {"fr+f3", 70, 150}, {"fr+m3", 35, 210},
                                      {"fr-be", 55, 175}};
// Pitches and rates as far apart as the main set's, with voices of their own.
const std::vector<Voice> kCalibrationVoicesEn = {{"en-us+m1", 45, 165}, {"en-us+f2", 60, 190}, {"en-us+m4", 30, 200},
                                                 {"en-us+f4", 80, 140}};
const std::vector<Voice> kCalibrationVoicesFr = {{"fr+m1", 45, 165}, {"fr+f2", 60, 190}, {"fr+m4", 30, 200},
                                                 {"fr+f4", 80, 140}};

// flite's English voices: two for measuring, two others for tuning, each also slower or
// faster at another pitch.
const std::vector<Voice> kRecordedVoicesEn = {{"slt", 0, 0, true, 1.0F}, {"rms", 0, 0, true, 1.0F},
                                              {"slt", 210, 0, true, 0.85F}, {"rms", 85, 0, true, 1.2F}};
const std::vector<Voice> kCalibrationRecordedVoicesEn = {{"awb", 0, 0, true, 1.0F}, {"kal16", 0, 0, true, 1.0F},
                                                         {"awb", 120, 0, true, 1.2F}, {"kal16", 80, 0, true, 0.85F}};

// MBROLA's voices ("mb-" names, through the espeak-ng command): diphones cut from
// recordings of people, so nearer a player's voice than espeak-ng's formants, and the only
// such French voices in Debian (non-free packages mbrola-fr1 ... and mbrola-us1 ...). Two
// or three speakers for measuring, the others for tuning.
const std::vector<Voice> kDiphoneVoicesEn = {{"mb-us1", 50, 175}, {"mb-us2", 50, 175}, {"mb-us1", 70, 150},
                                             {"mb-us2", 35, 210}};
const std::vector<Voice> kDiphoneVoicesFr = {{"mb-fr1", 50, 175}, {"mb-fr4", 50, 175}, {"mb-fr5", 50, 175},
                                             {"mb-fr4", 70, 150}};
const std::vector<Voice> kCalibrationDiphoneVoicesEn = {{"mb-us3", 45, 165}, {"mb-en1", 60, 190},
                                                        {"mb-us3", 30, 200}, {"mb-en1", 80, 140}};
const std::vector<Voice> kCalibrationDiphoneVoicesFr = {{"mb-fr2", 45, 165}, {"mb-fr3", 60, 190},
                                                        {"mb-fr6", 30, 200}, {"mb-fr7", 80, 140}};
bool IsDiphoneVoice(const Voice& voice) { return voice.name.rfind("mb-", 0) == 0; }

// OutsideSmall: an outside sentence on the screen with the fewest phrases, where a long
// sentence is forced onto a short phrase. OutsideAnswer: a word said while another word
// is selected, as a player with a wrong guess says it.
enum class Kind { Command, Number, Answer, Outside, OutsideSmall, OutsideAnswer };
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Command: return "command";
        case Kind::Number: return "number";
        case Kind::Answer: return "answer";
        case Kind::Outside: return "outside";
        case Kind::OutsideSmall: return "outside-small";
        case Kind::OutsideAnswer: return "outside-answer";
    }
    return "";
}

bool IsOutside(Kind k) { return k == Kind::Outside || k == Kind::OutsideSmall || k == Kind::OutsideAnswer; }

// BENCH_FEATURES' layout (fit_accept.py): the header, then one row per decode with evidence;
// `second` adds BENCH_SECOND's column after the features. The phrase's phones and the
// frames of its words come last (not features: their names start with no "f").
void WriteEvidenceHeader(std::ostream& out, bool second = false) {
    out << "language,kind,noise,take";
    for (size_t f = 0; f < PocketSphinxRecognition::Evidence::kFeatures; ++f) out << ",f" << f;
    if (second) out << ",f" << PocketSphinxRecognition::Evidence::kFeatures;
    out << ",phrase,spoken,item,voice,phones,word_frames,warp_phrase";
    for (size_t f = 0; f < PocketSphinxRecognition::Evidence::kFeatures; ++f) out << ",w" << f;
    out << '\n';
}

void WriteEvidenceRow(std::ostream& out, const std::string& language, Kind kind, int noise, bool take,
                      const PocketSphinxRecognition::Evidence& evidence, const std::string& spoken, size_t item,
                      const std::string& voice, const double* second = nullptr) {
    out << language << ',' << KindName(kind) << ',' << noise << ',' << take;
    for (double f : evidence.Features()) out << ',' << f;
    if (second != nullptr) out << ',' << *second;
    out << ",\"" << evidence.phrase << "\",\"" << spoken << "\"," << item << ',' << voice << ',' << evidence.phones
        << ',' << evidence.wordFrames;
    // The first other warp's phrase and evidence, or nothing when only one heard it.
    const auto* other = evidence.otherWarps.empty() ? nullptr : &evidence.otherWarps.front();
    out << ",\"" << (other != nullptr ? other->phrase : std::string()) << '"';
    for (size_t f = 0; f < PocketSphinxRecognition::Evidence::kFeatures; ++f)
        out << ',' << (other != nullptr ? other->features[f] : 0.0);
    out << '\n';
}

// BENCH_SECOND: each decode also measured against the best phrase that sounds otherwise.
bool SecondMargins() { return std::getenv("BENCH_SECOND") != nullptr; }
// BENCH_DECOYS=1: the game screen also holds the grid's other answers, so that a wrong
// guess can be heard as itself (the game would say it is wrong) rather than as the
// selected answer or a command; a wrong guess heard as itself counts as right, and the
// share taken as something the game acts on is printed too. Tried, not taken.
bool Decoys() { return std::getenv("BENCH_DECOYS") != nullptr; }

struct Item {
    std::string language;  // "en", "fr"
    Kind kind;
    std::string text;                 // what is spoken
    std::set<std::string> accepted;   // results counted right (empty: nothing is)
    int grammar;                      // index into the grammars
};

struct Grammar {
    std::string language;
    std::vector<std::string> phrases;
    std::vector<std::string> likely = {};  // the selected word's answer and homophones
};

struct Catalogue {
    std::vector<Grammar> grammars;
    std::vector<Item> items;
};

// The vocabulary a language's items of `kind` are decoded on (the last such item's), or -1:
// Kind::Outside gives the game screen with a grid's answer, Kind::OutsideSmall the smallest screen.
int GrammarOf(const Catalogue& cat, const std::string& language, Kind kind) {
    int grammar = -1;
    for (const auto& item : cat.items)
        if (item.language == language && item.kind == kind) grammar = item.grammar;
    return grammar;
}

std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t bar = s.find('|', start);
        out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

struct Answers {
    std::string language;
    std::vector<std::vector<std::string>> words;  // answer then homophones
};

// The other answers of the grid of `spellings`, without its own spellings (BENCH_DECOYS).
std::vector<std::string> DecoysOf(const Answers& grid, const std::vector<std::string>& spellings) {
    std::vector<std::string> decoys;
    if (!Decoys()) return decoys;
    for (const auto& other : grid.words)
        if (std::find(spellings.begin(), spellings.end(), other.front()) == spellings.end())
            decoys.push_back(other.front());
    return decoys;
}

std::vector<Answers> LoadGrids(const fs::path& content) {
    std::vector<Answers> grids;
    std::error_code ec;
    if (!fs::is_directory(content / "grids", ec)) return grids;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(content / "grids", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        try {
            std::ifstream in(file);
            const auto grid = nlohmann::json::parse(in);
            Answers a;
            a.language = grid.value("language_type", 0) == 2 ? "en" : "fr";
            for (const auto& w : grid.at("words")) {
                std::vector<std::string> spellings = {w.at("word").get<std::string>()};
                if (w.contains("homophones"))
                    for (const auto& h : w["homophones"]) spellings.push_back(h.get<std::string>());
                a.words.push_back(std::move(spellings));
            }
            grids.push_back(std::move(a));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skipping %s: %s\n", file.c_str(), e.what());
        }
    }
    return grids;
}

// What each screen listens for, by command value, when the game's own vocabularies are
// not given (--vocabularies, as scripts/bench-recognition does): the commands it handles,
// numbers where one is taken, and on the game screen the selected word's answer with its
// homophones.
struct Screen {
    const char* name;
    std::set<int> commands;
    bool answer;
};
const std::vector<Screen> kScreens = {
    {"game", {1, 3, 5, 6, 70, 71, 72, 73, 74, 75, 76, 77}, true},
    {"main menu", {0, 1, 2, 3, 4, 5, 6, 15, 16, 30, 32, 34}, false},
    {"size choice", {0, 1, 2, 3, 4, 5, 6, 40}, false},
    {"grid choice", {0, 1, 2, 3, 4, 5, 6, 50, 51, 52}, false},
    {"resume", {0, 1, 2, 3, 4, 5, 6, 32, 60}, false},
    {"options", {0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 24}, false},
    {"mode popup", {4, 10, 11, 12, 15, 16}, false},
    {"display popup", {4, 13, 14, 15, 16}, false},
    {"score popup", {1, 3, 5, 6, 80}, false},
};

struct Record {
    int command;
    bool numbered;
    std::vector<std::string> phrasings;
};

std::vector<std::string> ScreenPhrases(const Screen& screen, const std::vector<Record>& records,
                                       const std::vector<std::string>& numbers) {
    std::vector<std::string> phrases;
    for (const auto& r : records) {
        if (!screen.commands.contains(r.command)) continue;
        for (const auto& p : r.phrasings) {
            if (p.empty()) continue;
            if (!r.numbered) {
                phrases.push_back(p);
                continue;
            }
            for (size_t n = 0; n < numbers.size(); ++n) {
                phrases.push_back(p + " " + numbers[n]);
                phrases.push_back(p + " " + std::to_string(n + 1));
            }
        }
    }
    return phrases;
}

// Each phrasing is tried on the first screen that handles its command; numbered commands
// with every number; answers on the game screen with that answer; sentences outside the
// vocabulary on the game screen (the largest vocabulary) with a grid's first answer, and again
// on the screen with the fewest phrases.
// By language, the vocabularies the game handed the recogniser on each screen.
std::map<std::string, std::vector<echogrid::bench::ScreenVocabulary>> gGameVocabularies;
// By language, the phrasings of the commands that cannot be undone: handed to the
// recogniser as costly wherever a vocabulary holds them, as the game's screens do.
std::map<std::string, std::set<std::string>> gCostlyPhrases;
fs::path gSpokenWordsDir = "/usr/share/ktuberling/sounds";

Catalogue Build(const fs::path& content, bool calibration, bool* usedFallbackGrids) {
    Catalogue cat;
    std::ifstream in(content / "voice_commands.json");
    const auto json = nlohmann::json::parse(in);
    auto grids = LoadGrids(content);
    *usedFallbackGrids = grids.empty();
    if (grids.empty()) {
        grids.push_back({"en", kFallbackAnswersEn});
        grids.push_back({"fr", kFallbackAnswersFr});
    }
    for (const std::string language : {"en", "fr"}) {
        const auto& numbers = language == "en" ? kNumbersEn : kNumbersFr;
        std::vector<Record> records;
        for (const auto& r : json)
            records.push_back({r.value("command", -1), r.value("parameter", 0) == 1,
                               SplitBars(r.value(language == "en" ? "en_language" : "fr_language", ""))});
        for (const auto& r : records)
            if (!r.numbered && echogrid::CannotBeUndone(static_cast<echogrid::E_VoiceCommand>(r.command)))
                gCostlyPhrases[language].insert(r.phrasings.begin(), r.phrasings.end());
        // Each phrasing is decoded with the first screen that takes it: the game's own
        // vocabularies when they were read (--vocabularies), the table above otherwise.
        const Answers* first = nullptr;
        for (const auto& grid : grids)
            if (first == nullptr && grid.language == language && !grid.words.empty()) first = &grid;
        std::vector<int> screenGrammars;
        int gameGrammar = -1;
        std::vector<std::set<std::string>> screenPhrases;
        const auto fromGame = gGameVocabularies.find(language);
        if (fromGame != gGameVocabularies.end()) {
            // Every phrase the catalogue can give, numbers included: a screen taking every command.
            Screen everything{"everything", {}, false};
            for (const auto& r : records) everything.commands.insert(r.command);
            const auto all = ScreenPhrases(everything, records, numbers);
            const std::set<std::string> catalogue(all.begin(), all.end());
            for (const auto& screen : fromGame->second) {
                screenGrammars.push_back(static_cast<int>(cat.grammars.size()));
                screenPhrases.emplace_back(screen.phrases.begin(), screen.phrases.end());
                cat.grammars.push_back({language, screen.phrases});
                // The answer selected when the game screen was dumped is what its player likely says.
                for (const auto& p : screen.phrases)
                    if (!catalogue.contains(p)) cat.grammars.back().likely.push_back(p);
                if (gameGrammar < 0 && screen.screen == "Game/WordWritingPopup") {
                    // The game screen without the answer selected when it was dumped.
                    Grammar commands{language, {}};
                    for (const auto& p : screen.phrases)
                        if (catalogue.contains(p)) commands.phrases.push_back(p);
                    gameGrammar = static_cast<int>(cat.grammars.size());
                    cat.grammars.push_back(std::move(commands));
                }
            }
            if (gameGrammar < 0) std::fprintf(stderr, "no game screen among the %s vocabularies\n", language.c_str());
        } else {
            for (const auto& screen : kScreens) {
                screenGrammars.push_back(static_cast<int>(cat.grammars.size()));
                cat.grammars.push_back({language, ScreenPhrases(screen, records, numbers)});
                if (!screen.answer) continue;
                // The commands alone, for answers to be added to; commands said on the game
                // screen compete with a selected word's answer.
                Grammar commands = cat.grammars.back();
                gameGrammar = static_cast<int>(cat.grammars.size());
                cat.grammars.push_back(std::move(commands));
                if (first != nullptr) {
                    auto& g = cat.grammars[static_cast<size_t>(screenGrammars.back())];
                    g.phrases.insert(g.phrases.end(), first->words.front().begin(), first->words.front().end());
                    g.likely = first->words.front();
                }
            }
        }
        // The grammar a phrasing is tried on, or -1 when no screen takes it.
        const auto grammarFor = [&](const Record& r, const std::string& p) -> int {
            if (fromGame != gGameVocabularies.end()) {
                const std::string said = r.numbered ? p + " " + numbers.front() : p;
                for (size_t s = 0; s < screenPhrases.size(); ++s)
                    if (screenPhrases[s].contains(said)) return screenGrammars[s];
                return -1;
            }
            for (size_t s = 0; s < kScreens.size(); ++s)
                if (kScreens[s].commands.contains(r.command)) return screenGrammars[s];
            return -1;
        };
        const auto withAnswer = [&](const std::vector<std::string>& spellings,
                                    const std::vector<std::string>& decoys) {
            Grammar g = gameGrammar >= 0 ? cat.grammars[static_cast<size_t>(gameGrammar)] : Grammar{language, {}};
            g.phrases.insert(g.phrases.end(), spellings.begin(), spellings.end());
            for (const auto& d : decoys)
                if (std::find(g.phrases.begin(), g.phrases.end(), d) == g.phrases.end()) g.phrases.push_back(d);
            g.likely = spellings;
            cat.grammars.push_back(std::move(g));
            return static_cast<int>(cat.grammars.size()) - 1;
        };
        std::set<std::string> seen;
        for (const auto& r : records) {
            const std::set<std::string> same(r.phrasings.begin(), r.phrasings.end());
            for (const auto& p : r.phrasings) {
                if (p.empty()) continue;
                const int g = grammarFor(r, p);
                if (g < 0 || !seen.insert(p).second) continue;
                if (!r.numbered) {
                    cat.items.push_back({language, Kind::Command, p, same, g});
                    continue;
                }
                for (size_t n = 0; n < numbers.size(); ++n) {
                    std::set<std::string> right;
                    for (const auto& q : r.phrasings) {
                        right.insert(q + " " + numbers[n]);
                        right.insert(q + " " + std::to_string(n + 1));
                    }
                    cat.items.push_back({language, Kind::Number, p + " " + numbers[n], right, g});
                }
            }
        }
        for (const auto& grid : grids) {
            if (grid.language != language || grid.words.empty()) continue;
            if (calibration) continue;
            for (const auto& spellings : grid.words)
                cat.items.push_back({language, Kind::Answer, spellings.front(),
                                     std::set<std::string>(spellings.begin(), spellings.end()),
                                     withAnswer(spellings, DecoysOf(grid, spellings))});
        }
        const int outsideGrammar = first ? withAnswer(first->words.front(), DecoysOf(*first, first->words.front())) : gameGrammar;
        const auto& outside = calibration ? (language == "en" ? kCalibrationOutsideEn : kCalibrationOutsideFr)
                                          : (language == "en" ? kOutsideEn : kOutsideFr);
        for (const auto& o : outside) cat.items.push_back({language, Kind::Outside, o, {}, outsideGrammar});
        int smallest = -1;
        for (const int g : screenGrammars) {
            const size_t size = cat.grammars[static_cast<size_t>(g)].phrases.size();
            if (size > 0 && (smallest < 0 || size < cat.grammars[static_cast<size_t>(smallest)].phrases.size()))
                smallest = g;
        }
        if (smallest >= 0)
            for (const auto& o : outside) cat.items.push_back({language, Kind::OutsideSmall, o, {}, smallest});
    }
    return cat;
}

// Calibration answers: crossword words of no bundled grid, long and short, each tried on
// the game screen's vocabulary beside it.
const std::vector<std::string> kCalibrationAnswersEn = {
    "apple", "river", "cloud", "bread", "tiger", "window", "silver", "castle", "pencil", "summer", "honey", "lemon",
    "forest", "planet", "candle", "up", "ox", "egg", "ant", "arm", "owl", "sea", "key", "map", "fog", "cat", "dog",
    "hat", "bus", "cup", "fan", "jar", "log", "mud", "pig", "rug"};
const std::vector<std::string> kCalibrationAnswersFr = {
    "pomme", "nuit", "nuage", "tigre", "crayon", "pluie", "miel", "citron", "forêt", "bougie", "soleil",
    "eau", "feu", "lac", "sel", "dos", "roc", "zoo", "vin", "bas", "fil", "jus", "mur", "pot", "vue", "bec", "ski",
    "sac", "gel"};

void AddCalibrationAnswers(Catalogue& cat) {
    for (const std::string language : {"en", "fr"}) {
        // The outside sentences' vocabulary: the game screen with a grid's answer.
        int game = -1;
        for (const auto& item : cat.items)
            if (item.language == language && item.kind == Kind::Outside) game = item.grammar;
        if (game < 0) continue;
        for (const auto& answer : language == "en" ? kCalibrationAnswersEn : kCalibrationAnswersFr) {
            Grammar g = cat.grammars[game];
            g.phrases.push_back(answer);
            g.likely = {answer};
            cat.grammars.push_back(std::move(g));
            cat.items.push_back({language, Kind::Answer, answer, {answer}, static_cast<int>(cat.grammars.size()) - 1});
        }
    }
}

// Each answer said again on the game screen of the next answer that is not the same word.
void AddWrongAnswers(Catalogue& cat) {
    std::vector<Item> wrong;
    for (const std::string language : {"en", "fr"}) {
        std::vector<const Item*> answers;
        for (const auto& item : cat.items)
            if (item.language == language && item.kind == Kind::Answer) answers.push_back(&item);
        for (size_t i = 0; i < answers.size(); ++i) {
            for (size_t step = 1; step < answers.size(); ++step) {
                const Item* other = answers[(i + step) % answers.size()];
                if (other->accepted.contains(answers[i]->text)) continue;
                wrong.push_back({language, Kind::OutsideAnswer, answers[i]->text, {}, other->grammar});
                break;
            }
        }
    }
    cat.items.insert(cat.items.end(), wrong.begin(), wrong.end());
}

#ifdef ECHOGRID_BENCH_FLITE
// Not thread-safe (flite keeps the settings on the voice): called from one thread.
std::vector<int16_t> FliteToPcm(const std::string& text, const Voice& voice) {
    struct Registered {
        cst_voice* voice;
        float f0;
    };
    static std::map<std::string, Registered> voices;
    if (voices.empty()) {
        flite_init();
        const std::pair<const char*, cst_voice* (*)(const char*)> all[] = {
            {"slt", register_cmu_us_slt}, {"rms", register_cmu_us_rms}, {"awb", register_cmu_us_awb},
            {"kal16", register_cmu_us_kal16}};
        for (const auto& [name, reg] : all) {
            cst_voice* v = reg(nullptr);
            voices[name] = {v, flite_get_param_float(v->features, "int_f0_target_mean", 100.0F)};
        }
    }
    const auto it = voices.find(voice.name);
    if (it == voices.end()) return {};
    cst_voice* v = it->second.voice;
    flite_feat_set_float(v->features, "int_f0_target_mean", voice.pitch > 0 ? float(voice.pitch) : it->second.f0);
    flite_feat_set_float(v->features, "duration_stretch", voice.stretch);
    cst_wave* wave = flite_text_to_wave(text.c_str(), v);
    std::vector<int16_t> pcm;
    if (wave != nullptr && wave->sample_rate == kRate && wave->num_channels == 1)
        pcm.assign(wave->samples, wave->samples + wave->num_samples);
    else
        std::fprintf(stderr, "flite: no %d Hz mono audio from voice %s for \"%s\"\n", kRate, voice.name.c_str(),
                     text.c_str());
    if (wave != nullptr) delete_wave(wave);
    return pcm;
}
#endif

// Runs a command without a shell, its errors unseen; what it prints goes to `out` when
// given. True when it ran and exited with 0.
bool RunCommand(std::vector<std::string> args, std::string* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out != nullptr && pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out != nullptr) {
        close(pipeFds[1]);
        char buffer[1 << 14];
        for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            out->append(buffer, size_t(n));
        close(pipeFds[0]);
    }
    int status = 1;
    if (spawned == 0) waitpid(pid, &status, 0);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DecodeWithSox(const std::string& path, std::vector<int16_t>& out);

// espeak-ng's command drives MBROLA (its library would hand back the voice's own rate);
// the text goes as an argument, no shell.
std::vector<int16_t> DiphonesToPcm(const std::string& text, const Voice& voice) {
    std::vector<int16_t> pcm;
    char path[] = "/tmp/echogrid-bench-XXXXXX.wav";
    const int fd = mkstemps(path, 4);
    if (fd < 0) return pcm;
    close(fd);
    const bool said = RunCommand({"espeak-ng", "-v", voice.name, "-p", std::to_string(voice.pitch), "-s",
                                  std::to_string(voice.wordsPerMinute), "-w", path, "--", text});
    if (!said || !DecodeWithSox(path, pcm))
        std::fprintf(stderr, "espeak-ng: no audio from %s for \"%s\" (packages mbrola, mbrola-%s)\n",
                     voice.name.c_str(), text.c_str(), voice.name.c_str() + 3);
    unlink(path);
    return pcm;
}

std::vector<int16_t> Synthesise(const std::string& text, const Voice& voice) {
    std::vector<int16_t> pcm;
    if (IsDiphoneVoice(voice)) {
        pcm = DiphonesToPcm(text, voice);
    } else if (voice.flite) {
#ifdef ECHOGRID_BENCH_FLITE
        pcm = FliteToPcm(text, voice);
#endif
    } else {
        espeak::VoiceSettings settings{voice.name, voice.pitch, voice.wordsPerMinute};
        pcm = espeak::RenderToPcm(text, settings, kRate);
    }
    // Silence around the words, as a player holding the button leaves it (BENCH_HOLD
    // seconds on each side).
    static const size_t hold = std::getenv("BENCH_HOLD") ? size_t(std::atof(std::getenv("BENCH_HOLD")) * kRate)
                                                         : size_t(kRate * 3 / 10);
    pcm.insert(pcm.begin(), hold, 0);
    pcm.insert(pcm.end(), hold, 0);
    return pcm;
}

// A setting given as "a" or "a b": both values, the second the first when only one is given.
template <typename T>
std::pair<T, T> OneOrTwo(const char* text, T first = T{}) {
    std::istringstream in(text);
    in >> first;
    T second{};
    if (!(in >> second)) second = first;
    return {first, second};
}

// The numbers of a list such as "1.1 1.2" ("none": none).
std::vector<double> Numbers(const char* text) {
    std::vector<double> numbers;
    std::istringstream in(text);
    for (double v; in >> v;) numbers.push_back(v);
    return numbers;
}

// pocketsphinx settings as "-name value -name value", added to `to` ("none" adds none).
void AddSettings(const char* text, std::vector<std::pair<std::string, std::string>>& to) {
    std::istringstream in(text);
    for (std::string name, value; in >> name >> value;) to.emplace_back(name, value);
}

// The recogniser's settings, with the overrides experiments give in the environment.
PocketSphinxRecognition::Options BenchOptions() {
    PocketSphinxRecognition::Options options;
    options.input = PocketSphinxRecognition::AudioInput::Pushed;
    // "none" for a file or folder: none at all.
    const auto path = [](const std::string& v) { return v == "none" ? std::string() : v; };
    // The French model's folder; "none": French through the English model.
    if (const char* m = std::getenv("BENCH_FRENCH_MODEL_DIR")) options.frenchModelDir = path(m);
    // The phone loop in the grammar: BENCH_PENALTY="p" for both languages, or "en fr";
    // "none": no loop. BENCH_PENALTY_FRM: the French model's.
    const auto log10 = [](const std::string& v) { return v == "none" ? -INFINITY : std::atof(v.c_str()); };
    if (const char* p = std::getenv("BENCH_PENALTY")) {
        const auto [en, fr] = OneOrTwo<std::string>(p);
        options.outOfVocabularyPhoneLog10 = {{"en", log10(en)}, {"fr", log10(fr)}};
    }
    if (const char* p = std::getenv("BENCH_PENALTY_FRM"))
        options.outOfVocabularyPhoneLog10[options.frenchAcousticModel] = log10(p);
    // BENCH_VARIANTS="n" for both languages, or "en fr".
    if (const char* v = std::getenv("BENCH_VARIANTS")) {
        const auto [en, fr] = OneOrTwo<size_t>(v, 3);
        options.variantsPerWord = {{"en", en}, {"fr", fr}};
    }
    // The voices whose English is one more spelling of each word: BENCH_ACCENTS="gmw/en"; "none": none.
    if (const char* a = std::getenv("BENCH_ACCENTS")) {
        std::vector<std::string> voices;
        std::istringstream in(a);
        for (std::string voice; in >> voice;)
            if (voice != "none") voices.push_back(voice);
        options.accentVoices["en"] = std::move(voices);
    }
    if (const char* l = std::getenv("BENCH_LIKELY")) options.likelyPhraseLog10 = std::atof(l);
    // The rule's score a command that cannot be undone needs; 0 takes it as any phrase.
    if (const char* c = std::getenv("BENCH_COSTLY")) options.costlyPhraseLogit = std::atof(c);
    if (std::getenv("BENCH_NO_REJECT") != nullptr) options.rejectOutOfVocabulary = false;
    // The acceptance rule of a language: BENCH_ACCEPT_EN="bias w1 w2 ..."; "none" takes
    // every phrase.
    // BENCH_ACCEPT_FRM: the French model's.
    for (const auto& [language, name] : {std::pair{"en", "BENCH_ACCEPT_EN"}, std::pair{"fr", "BENCH_ACCEPT_FR"},
                                         std::pair{"fr-fr", "BENCH_ACCEPT_FRM"}}) {
        if (const char* a = std::getenv(name)) options.acceptWeights[language] = Numbers(a);
    }
    if (const char* d = std::getenv("BENCH_PHONE_DECODER")) AddSettings(d, options.phoneDecoderSettings);
    if (std::getenv("BENCH_WHOLE") != nullptr) options.wholeUtterance = true;
    // The rule score over the needed one that takes a model's first decode as it is ("inf": never).
    if (const char* f = std::getenv("BENCH_FIRST_OVER")) options.firstDecodeTakenOver = std::atof(f);
    if (const char* f = std::getenv("BENCH_FLOOR")) options.noiseFloor = static_cast<float>(std::atof(f));
    // The noise suppressor's most attenuation in dB (0: off).
    if (const char* s = std::getenv("BENCH_SUPPRESS")) options.noiseSuppressDb = std::atoi(s);
    if (const char* s = std::getenv("BENCH_SUPPRESS_FRM")) options.frenchModelNoiseSuppressDb = std::atoi(s);
    if (const char* t = std::getenv("BENCH_TAIL")) options.quietTailMs = std::atoi(t);
    // The longest the words may last: BENCH_SLOWEST="ms per-phone-ms"; "0": no limit.
    if (const char* l = std::getenv("BENCH_SLOWEST"))
        std::tie(options.slowestWordsMs, options.slowestPhoneMs) = OneOrTwo<int>(l);
    if (const char* d = std::getenv("BENCH_DUMP")) options.grammarDumpPrefix = d;
    // The frequency warps the English model also hears through: BENCH_WARPS="1.1 1.2"; "none": none.
    if (const char* w = std::getenv("BENCH_WARPS")) options.speakerWarps = Numbers(w);
    if (const char* h = std::getenv("BENCH_WARP_HISTORY")) options.warpHistory = size_t(std::max(1, std::atoi(h)));
    // The English model's mean transform: a file, or "none".
    if (const char* t = std::getenv("BENCH_TRANSFORM")) options.meanTransform = path(t);
    // The French model's.
    if (const char* t = std::getenv("BENCH_FRENCH_TRANSFORM")) options.frenchMeanTransform = path(t);
    // Extra decoder settings: BENCH_DECODER="-beam 1e-60 -maxhmmpf -1".
    if (const char* d = std::getenv("BENCH_DECODER")) AddSettings(d, options.decoderSettings);
    // The French model's alone: BENCH_DECODER_FRM="-silprob 1.0"; "none": none.
    if (const char* d = std::getenv("BENCH_DECODER_FRM")) {
        options.frenchModelDecoderSettings.clear();
        AddSettings(d, options.frenchModelDecoderSettings);
    }
    return options;
}

struct Outcome {
    bool gotResult = false;
    std::string text;
    double latencyMs = 0;
    double seconds = 0;
    PocketSphinxRecognition::Evidence evidence;  // of the phrase decoded, taken or not
    bool measured = false;
    double secondMargin = 0;  // BENCH_SECOND: the margin over the best phrase that sounds otherwise
    std::vector<int16_t> decoded;  // BENCH_ALIGN: the audio as the decoders were given it
};

// One recogniser per thread, kept on one grammar as long as the items allow.
class Listener {
public:
    explicit Listener(PocketSphinxRecognition::Options options) : recogniser_(WithTap(std::move(options), this)) {
        recogniser_.resultReceived.Add([this](const std::string& t) { text_ = t, result_ = true, done_ = true; });
        recogniser_.errorReceived.Add([this](const std::string& t) { text_ = t, result_ = false, done_ = true; });
    }

    Outcome Decode(const std::vector<int16_t>& pcm, const Grammar& grammar, int grammarIndex) {
        Listen(grammar, grammarIndex);
        return Hear(pcm);
    }

    // The grammar to decode with, built now when it is not the last one.
    void Listen(const Grammar& grammar, int grammarIndex) {
        if (grammarIndex != grammar_) {
            if (grammar.language != language_) {
                recogniser_.SetRecognitionLanguage(grammar.language == "en" ? "en-EN" : "fr-FR");
                language_ = grammar.language;
            }
            std::vector<std::string> costly;
            if (const auto known = gCostlyPhrases.find(grammar.language); known != gCostlyPhrases.end())
                for (const auto& p : grammar.phrases)
                    if (known->second.contains(p)) costly.push_back(p);
            recogniser_.SetGrammar(grammar.phrases, grammar.likely, std::move(costly));
            recogniser_.WaitIdle();
            grammar_ = grammarIndex;
        }
    }

    Outcome Hear(const std::vector<int16_t>& pcm) {
        done_ = false;
        evidence_ = {};
        measured_ = false;
        decoded_.clear();
        recogniser_.StartListening("Speak any");
        recogniser_.PushAudio(pcm.data(), pcm.size());
        recogniser_.WaitIdle();  // decoded while spoken, as with a microphone
        const auto start = Clock::now();
        recogniser_.StopListening();
        while (!done_) {
            recogniser_.Poll();
            if (!done_) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return {result_, text_, Ms(Clock::now() - start), double(pcm.size()) / kRate, evidence_, measured_, 0,
                std::move(decoded_)};
    }

private:
    static PocketSphinxRecognition::Options WithTap(PocketSphinxRecognition::Options options, Listener* self) {
        options.evidenceTap = [self](const PocketSphinxRecognition::Evidence& e) {
            self->evidence_ = e;
            self->measured_ = true;
        };
        if (std::getenv("BENCH_ALIGN") != nullptr) {
            options.decodedAudioTap = [self](std::span<const int16_t> audio) {
                self->decoded_.insert(self->decoded_.end(), audio.begin(), audio.end());
            };
        }
        return options;
    }

    PocketSphinxRecognition::Evidence evidence_;
    bool measured_ = false;
    std::vector<int16_t> decoded_;
    PocketSphinxRecognition recogniser_;
    int grammar_ = -1;
    std::string language_ = "en";
    bool done_ = false;
    bool result_ = false;
    std::string text_;
};

// BENCH_SECOND: the same audio on the grammar without the phrase found and whatever is
// said the same way ("ligne 1", "total"/"totale"): how far the phrase beat the rest.
void MeasureSecond(Listener& listener, const std::vector<int16_t>& pcm, const Grammar& g, Outcome& first) {
    if (!SecondMargins() || !first.measured || first.evidence.phrase.empty()) return;
    thread_local std::map<std::string, std::string> ipaCache;
    const std::string voice = espeak::MapVoice(g.language, 1, 1).voiceName;
    const auto sound = [&](const std::string& phrase) {
        auto [it, fresh] = ipaCache.try_emplace(g.language + ":" + phrase);
        if (fresh) it->second = espeak::PhonemesIpa(phrase, voice);
        return it->second;
    };
    const std::string found = sound(first.evidence.phrase);
    Grammar rest{g.language, {}, {}};
    for (const auto& phrase : g.phrases)
        if (sound(phrase) != found) rest.phrases.push_back(phrase);
    for (const auto& phrase : g.likely)
        if (sound(phrase) != found) rest.likely.push_back(phrase);
    // Index -2 names no grammar of the catalogue: the next decode sets its own.
    const Outcome other = listener.Decode(pcm, rest, -2);
    first.secondMargin = other.measured ? first.evidence.margin - other.evidence.margin : 0;
}

struct Job {
    size_t item;
    size_t voice;
    int noise;  // index into kNoise
};
const std::vector<double> kNoiseDb = {INFINITY, 20.0, 10.0};
const char* kNoiseName[] = {"clean", "20 dB", "10 dB"};

struct Result {
    Outcome outcome;
    bool right = false;
};

std::vector<Result> RunAll(const Catalogue& cat, const std::vector<Job>& jobs,
                           const std::vector<std::vector<int16_t>>& voiced, size_t voicesPerItem,
                           PocketSphinxRecognition::Options options, unsigned threads) {
    std::vector<Result> results(jobs.size());
    // One noise level and voice at a time, as one player in one room: the decoder's
    // running cepstral mean follows the audio. Then by grammar, so rebuilds are rare.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto key = [&](size_t j) {
        return std::make_tuple(jobs[j].noise, jobs[j].voice, cat.items[jobs[j].item].grammar);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    // Each decoder takes one run of that order: what it heard before carries over into
    // the next decode (the running cepstral mean, the noise floor's random stream), so a
    // shared queue would make the figures depend on which thread came first. With the
    // same --threads, runs give the same figures but for a few decodes.
    std::vector<std::unique_ptr<Listener>> listeners;
    for (unsigned t = 0; t < threads; ++t) listeners.push_back(std::make_unique<Listener>(options));
    const double gain = std::getenv("BENCH_GAIN") ? std::atof(std::getenv("BENCH_GAIN")) : 1.0;
    const bool fresh = std::getenv("BENCH_FRESH") != nullptr;
    if (const char* m = std::getenv("BENCH_PROFILE_MEANS")) options.voiceProfileKeepsMeans = std::atoi(m) != 0;
    // BENCH_FRESH_PROFILE=dir: each language and voice says its first commands of the set
    // to a recogniser of its own, clean, which leaves its profile in dir.
    const char* profiles = fresh ? std::getenv("BENCH_FRESH_PROFILE") : nullptr;
    const auto profileOf = [&](const Job& job) {
        return fs::path(profiles) / (cat.items[job.item].language + "-" + std::to_string(job.voice) + ".profile");
    };
    if (profiles != nullptr) {
        fs::create_directories(profiles);
        std::map<fs::path, std::vector<size_t>> said;  // profile -> jobs said to make it
        for (size_t j = 0; j < jobs.size(); ++j) {
            const auto& item = cat.items[jobs[j].item];
            auto& list = said[profileOf(jobs[j])];
            if (jobs[j].noise == 0 && item.kind == Kind::Command && list.size() < 5) list.push_back(j);
        }
        for (const auto& [file, list] : said) {
            fs::remove(file);
            auto warm = options;
            warm.voiceProfilePath = file.string();
            Listener listener(warm);
            for (const size_t j : list) {
                const Item& item = cat.items[jobs[j].item];
                listener.Decode(voiced[jobs[j].item * voicesPerItem + jobs[j].voice], cat.grammars[item.grammar],
                                item.grammar);
            }
        }
    }
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            const size_t from = order.size() * t / threads, to = order.size() * (t + 1) / threads;
            for (size_t k = from; k < to; ++k) {
                const Job& job = jobs[order[k]];
                const Item& item = cat.items[job.item];
                auto pcm = voiced[job.item * voicesPerItem + job.voice];
                double snr = kNoiseDb[job.noise];
                if (!std::isfinite(snr) && std::getenv("BENCH_CLEAN_DB")) snr = std::atof(std::getenv("BENCH_CLEAN_DB"));
                if (std::isfinite(snr)) echogrid::bench::AddPinkNoise(pcm, snr, static_cast<uint32_t>(order[k] * 2654435761u));
                // A quieter or louder microphone: BENCH_GAIN times every sample, noise included.
                if (gain != 1.0) echogrid::bench::ScaleLevel(pcm, gain);
                Result r;
                // BENCH_FRESH: each utterance the first a fresh recogniser hears, as a run's first command.
                // Made and given its grammar one at a time: made at once here, they crashed
                // (the recogniser's own API, made at once on eight threads, does not).
                if (fresh) {
                    static std::mutex making;
                    std::lock_guard lock(making);
                    auto own = options;
                    if (profiles != nullptr && fs::exists(profileOf(job))) {  // a copy: what it writes stays its own
                        own.voiceProfilePath = (fs::path(profiles) / ("thread" + std::to_string(t))).string();
                        fs::copy_file(profileOf(job), own.voiceProfilePath, fs::copy_options::overwrite_existing);
                    }
                    listeners[t] = std::make_unique<Listener>(own);
                    listeners[t]->Listen(cat.grammars[item.grammar], item.grammar);
                }
                r.outcome = listeners[t]->Decode(pcm, cat.grammars[item.grammar], item.grammar);
                MeasureSecond(*listeners[t], pcm, cat.grammars[item.grammar], r.outcome);
                r.right = IsOutside(item.kind)
                              ? !r.outcome.gotResult ||
                                    (Decoys() && item.kind == Kind::OutsideAnswer && r.outcome.text == item.text)
                              : r.outcome.gotResult && item.accepted.contains(r.outcome.text);
                results[order[k]] = std::move(r);
            }
        });
    }
    for (auto& th : pool) th.join();
    return results;
}

struct Tally {
    int right = 0, total = 0;
    void Add(bool ok) { right += ok, ++total; }
    double Percent() const { return total ? 100.0 * right / total : 0.0; }
};

// BENCH_PHONES' last columns: the phrase's IPA, then each word's alone ("word=ipa"), as
// the recogniser phonemises them.
std::string IpaColumns(const std::string& language, const std::string& text) {
    const std::string voice = espeak::MapVoice(language, 1, 1).voiceName;
    std::string ipa = espeak::PhonemesIpa(text, voice);
    for (const auto& word : pronunciation::Words(text)) ipa += "\t" + word + "=" + espeak::PhonemesIpa(word, voice);
    return ipa;
}

int RunBenchmark(const fs::path& content, bool quick, bool calibrate, bool recorded, bool diphones, unsigned threads,
                 const std::vector<double>& penalties) {
    bool fallback = false;
    Catalogue cat = Build(content, calibrate, &fallback);
    if (calibrate) AddCalibrationAnswers(cat);
    AddWrongAnswers(cat);
    const auto voicesOf = [&](const std::string& language) -> const std::vector<Voice>& {
        if (recorded) return calibrate ? kCalibrationRecordedVoicesEn : kRecordedVoicesEn;
        if (diphones && calibrate) return language == "en" ? kCalibrationDiphoneVoicesEn : kCalibrationDiphoneVoicesFr;
        if (diphones) return language == "en" ? kDiphoneVoicesEn : kDiphoneVoicesFr;
        if (calibrate) return language == "en" ? kCalibrationVoicesEn : kCalibrationVoicesFr;
        return language == "en" ? kVoicesEn : kVoicesFr;
    };
    const size_t perItem = voicesOf("en").size();  // as many per language

    // Quick: a sample of each kind, every voice and noise level.
    std::vector<size_t> chosen;
    {
        std::map<std::pair<std::string, Kind>, int> counts;
        for (size_t i = 0; i < cat.items.size(); ++i) {
            const auto& item = cat.items[i];
            if (recorded && item.language != "en") continue;
            int stride = quick ? 7 : 1;
            int k = counts[{item.language, item.kind}]++;
            if (calibrate && item.kind == Kind::Number) {
                // One number in five, a command's fifteen numbers starting one further on
                // each time: a plain stride of 5 would only ever say 1, 6 and 11.
                stride *= 5;
                k += k / 15;
            }
            if (k % stride != 0) continue;
            chosen.push_back(i);
        }
    }
    const auto synthStart = Clock::now();
    std::vector<std::vector<int16_t>> voiced(cat.items.size() * perItem);
    {
        // MBROLA runs as a command, so its utterances are made side by side; the espeak-ng
        // library and flite, one at a time.
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t k; (k = next++) < chosen.size() * perItem;) {
                const size_t i = chosen[k / perItem], v = k % perItem;
                voiced[i * perItem + v] = Synthesise(cat.items[i].text, voicesOf(cat.items[i].language)[v]);
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; diphones && t < threads; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    }
    std::printf("synthesised %zu utterances in %.1f s%s\n", chosen.size() * perItem,
                Ms(Clock::now() - synthStart) / 1000.0, recorded   ? ", English only, by flite's voices"
                : diphones ? ", by MBROLA's voices"
                           : "");
    std::vector<Job> jobs;
    for (size_t i : chosen)
        for (size_t v = 0; v < perItem; ++v)
            for (int n = 0; n < 3; ++n)
                if (!calibrate || n != 1) jobs.push_back({i, v, n});

    for (double penalty : penalties) {
        auto options = BenchOptions();
        if (!std::isnan(penalty)) options.outOfVocabularyPhoneLog10 = {{"en", penalty}, {"fr", penalty}};
        const auto start = Clock::now();
        const auto results = RunAll(cat, jobs, voiced, perItem, options, threads);
        const double seconds = Ms(Clock::now() - start) / 1000.0;

        std::map<std::string, Tally> accuracy, outside, outsideSmall, outsideAnswer;
        std::map<std::string, Tally> byKind;
        // Outside speech and wrong guesses taken as something the game acts on: a command,
        // or the selected answer (credited). One taken as another answer is told it is wrong.
        std::map<std::string, Tally> acting;
        std::set<std::string> answerSpellings;
        for (const auto& item : cat.items)
            if (item.kind == Kind::Answer) answerSpellings.insert(item.accepted.begin(), item.accepted.end());
        std::vector<double> latency, latency2s;
        std::map<std::string, int> misses;
        for (size_t j = 0; j < jobs.size(); ++j) {
            const Item& item = cat.items[jobs[j].item];
            const Result& r = results[j];
            const std::string key = item.language + " " + kNoiseName[jobs[j].noise];
            auto& tallies = item.kind == Kind::Outside         ? outside
                            : item.kind == Kind::OutsideSmall  ? outsideSmall
                            : item.kind == Kind::OutsideAnswer ? outsideAnswer
                                                               : accuracy;
            tallies[key].Add(r.right);
            if (Decoys() && (item.kind == Kind::Outside || item.kind == Kind::OutsideAnswer)) {
                const auto& likely = cat.grammars[static_cast<size_t>(item.grammar)].likely;
                const bool acts = r.outcome.gotResult &&
                                  (std::find(likely.begin(), likely.end(), r.outcome.text) != likely.end() ||
                                   !answerSpellings.contains(r.outcome.text));
                acting[std::string(KindName(item.kind)) + ", " + key].Add(!acts);
            }
            byKind[item.language + " " + KindName(item.kind) + " " + kNoiseName[jobs[j].noise]].Add(r.right);
            latency.push_back(r.outcome.latencyMs);
            if (std::abs(r.outcome.seconds - 2.0) <= 0.35) latency2s.push_back(r.outcome.latencyMs);
            if (!r.right) {
                ++misses[item.language + " [" + kNoiseName[jobs[j].noise] + "] " + KindName(item.kind) + " \"" +
                         item.text + "\" -> " +
                         (r.outcome.gotResult ? "\"" + r.outcome.text + "\"" : "error") +
                         (r.outcome.evidence.phrase.empty() && !r.outcome.evidence.hypothesis.empty()
                              ? " (" + r.outcome.evidence.hypothesis + ")"
                              : "")];
            }
        }
        std::printf("\n== %zu decodes in %.0f s on %u threads%s", jobs.size(), seconds, threads,
                    fallback ? " (no bundled grids: built-in answer list)" : "");
        for (const auto& [language, log10] : options.outOfVocabularyPhoneLog10)
            if (std::isfinite(log10)) std::printf(", %s phone loop in the grammar at log10 %.2f per phone", language.c_str(), log10);
        std::printf("\n");
        if (PocketSphinxRecognition::FrenchModelInstalled(options))
            std::printf("French with the acoustic model %s/%s\n", options.frenchModelDir.c_str(),
                        options.frenchAcousticModel.c_str());
        else
            std::printf("French through the English model\n");
        std::printf("%-14s %10s %16s\n", "", "right", "false accepts");
        for (const auto& [key, t] : accuracy) {
            const Tally& o = outside[key];
            std::printf("%-14s %5.1f %% (%d/%d) %5.1f %% (%d/%d)\n", key.c_str(), t.Percent(), t.right, t.total,
                        100.0 - o.Percent(), o.total - o.right, o.total);
        }
        Tally allOutside;
        for (const auto& [key, o] : outside) allOutside.right += o.right, allOutside.total += o.total;
        std::printf("false accepts overall: %.1f %% (%d/%d)\n", 100.0 - allOutside.Percent(),
                    allOutside.total - allOutside.right, allOutside.total);
        for (const auto& [key, o] : outsideSmall)
            std::printf("false accepts on the smallest screen, %-8s %5.1f %% (%d/%d)\n", key.c_str(),
                        100.0 - o.Percent(), o.total - o.right, o.total);
        for (const auto& [key, o] : outsideAnswer)
            std::printf("false accepts, another word's answer said, %-8s %5.1f %% (%d/%d)\n", key.c_str(),
                        100.0 - o.Percent(), o.total - o.right, o.total);
        for (const auto& [key, o] : acting)
            std::printf("taken as a command or the selected answer, %-22s %5.1f %% (%d/%d)\n", key.c_str(),
                        100.0 - o.Percent(), o.total - o.right, o.total);
        for (const auto& [key, t] : byKind)
            std::printf("  %-26s %5.1f %% (%d/%d)\n", key.c_str(), t.Percent(), t.right, t.total);
        std::printf("latency StopListening -> result: median %.2f ms over %zu utterances; %.2f ms over the %zu of "
                    "2 s +- 0.35 s\n",
                    Median(latency), latency.size(), Median(latency2s), latency2s.size());
        if (const char* path = std::getenv("BENCH_FEATURES")) {
            // One line per decode with evidence: whether taking its phrase is right, then
            // the features the acceptance rule weighs (scripts fit the rule on these).
            std::ofstream out(path);
            const bool second = SecondMargins();
            WriteEvidenceHeader(out, second);
            for (size_t j = 0; j < jobs.size(); ++j) {
                const Item& item = cat.items[jobs[j].item];
                const auto& o = results[j].outcome;
                if (!o.measured) continue;
                const bool take = !IsOutside(item.kind) && item.accepted.contains(o.evidence.phrase);
                WriteEvidenceRow(out, item.language, item.kind, jobs[j].noise, take, o.evidence, item.text,
                                 jobs[j].item, std::to_string(jobs[j].voice), second ? &o.secondMargin : nullptr);
            }
        }
        if (const char* path = std::getenv("BENCH_PHONES")) {
            // The pronunciations each phrase was heard with against espeak-ng's IPA of what
            // was said, one tab-separated line per decode (learn_phone_map.py reads these).
            std::ofstream out(path);
            std::map<std::string, std::string> ipaOf;
            for (size_t j = 0; j < jobs.size(); ++j) {
                const Item& item = cat.items[jobs[j].item];
                const auto& o = results[j].outcome;
                if (!o.measured || o.evidence.phrasePhones.empty()) continue;
                auto [it, fresh] = ipaOf.try_emplace(item.language + ":" + item.text);
                if (fresh) it->second = IpaColumns(item.language, item.text);
                out << item.language << '\t' << KindName(item.kind) << '\t' << jobs[j].noise << '\t' << item.text
                    << '\t' << o.evidence.phrase << '\t' << o.evidence.phrasePhones << '\t' << it->second << '\n';
            }
        }
        if (const char* dir = std::getenv("BENCH_ALIGN")) {
            // What each phrase found right was decoded from, with the pronunciations it was
            // heard with: the corpus learn_transform adapts the acoustic model on.
            std::ofstream list(fs::path(dir) / "list.tsv", std::ios::app);
            const std::string set = diphones ? "d" : recorded ? "r" : "e";
            for (size_t j = 0; j < jobs.size(); ++j) {
                const Item& item = cat.items[jobs[j].item];
                const auto& o = results[j].outcome;
                if (!o.measured || IsOutside(item.kind) || !item.accepted.contains(o.evidence.phrase)) continue;
                const std::string name = set + std::to_string(j);
                std::ofstream raw(fs::path(dir) / (name + ".raw"), std::ios::binary);
                raw.write(reinterpret_cast<const char*>(o.decoded.data()), std::streamsize(o.decoded.size() * 2));
                list << name << '\t' << item.language << '\t' << KindName(item.kind) << '\t' << jobs[j].noise << '\t'
                     << jobs[j].voice << '\t' << item.text << '\t' << o.evidence.phrasePhones << '\n';
            }
        }
        if (std::getenv("BENCH_MISSES") != nullptr)
            for (const auto& [what, count] : misses) std::printf("  miss x%d %s\n", count, what.c_str());
    }
    return 0;
}

// Real recordings: pocketsphinx's own test data (Debian package pocketsphinx-testdata),
// people saying cards, digits and sentences, 16 kHz mono. None is a phrase of the game,
// so each is outside speech on every English screen; those with a transcript are also
// decoded with the transcript added to the screen's phrases, where it must be taken.
struct Recording {
    std::string name;
    std::vector<int16_t> pcm;
    std::string transcript;  // empty when none is given
};

// Headerless signed 16-bit samples in native order.
std::vector<int16_t> Pcm16(const std::string& bytes) {
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

// Sphinx transcription lines: "<s> ten of clubs </s> (001)".
std::map<std::string, std::string> ReadTranscripts(const fs::path& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.rfind('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream words(line.substr(0, open));
        std::string text;
        for (std::string w; words >> w;)
            if (w != "<s>" && w != "</s>") text += (text.empty() ? "" : " ") + w;
        if (!text.empty()) out[line.substr(open + 1, close - open - 1)] = text;
    }
    return out;
}

std::vector<Recording> LoadRecordings(const fs::path& dir) {
    std::vector<Recording> out;
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto ext = it->path().extension();
        if (it->is_regular_file(ec) && (ext == ".wav" || ext == ".raw")) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::map<fs::path, std::map<std::string, std::string>> transcripts;
    for (const auto& file : files) {
        Recording r{fs::relative(file, dir, ec).string(), {}, {}};
        std::string error;
        if (file.extension() == ".wav") {
            if (!LoadWavMono16(file.string(), kRate, r.pcm, error)) {
                std::fprintf(stderr, "skipping %s: %s\n", file.c_str(), error.c_str());
                continue;
            }
        } else {  // headerless signed 16-bit at 16 kHz, as the test data has them
            std::ifstream in(file, std::ios::binary);
            r.pcm = Pcm16(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
        if (r.pcm.size() < size_t(kRate) / 4) continue;
        const fs::path folder = file.parent_path();
        if (!transcripts.contains(folder)) {
            auto& known = transcripts[folder];
            for (const auto& name : {std::string("transcription"), folder.filename().string() + ".transcription"})
                if (fs::is_regular_file(folder / name, ec)) known.merge(ReadTranscripts(folder / name));
        }
        const auto& known = transcripts[folder];
        const auto said = known.find(file.stem().string());
        if (said != known.end()) r.transcript = said->second;
        out.push_back(std::move(r));
    }
    return out;
}

// work(listener, i) for i in [0, count), spread over up to `threads` threads, one
// recogniser each. Each thread takes a fixed slice in order, as the main set does: what a
// recogniser heard before moves what it hears next, so the figures then depend on the
// thread count only, not on which thread came free first.
void EachOnThreads(size_t count, unsigned threads, const std::function<void(Listener&, size_t)>& work) {
    const size_t used = std::min<size_t>(threads, count);
    std::vector<std::thread> pool;
    for (size_t t = 0; t < used; ++t) {
        pool.emplace_back([&, t] {
            Listener listener(BenchOptions());
            for (size_t i = count * t / used; i < count * (t + 1) / used; ++i) work(listener, i);
        });
    }
    for (auto& t : pool) t.join();
}

// Words said by people: the sounds of a children's game (Debian package ktuberling-data),
// one file per word, named after it ("egypte_chameau.wav", "noel_bonhomme-de-neige.wav",
// "lune_etoile-filante.wav"). French file names have lost their accents, which espeak-ng
// needs to say the word right: they come back from a French word list (Debian package
// wfrench) when the plain spelling is not a word itself.
std::string Unaccented(const std::string& word) {
    static const std::vector<std::pair<std::string, std::string>> folds = {
        {"à", "a"}, {"â", "a"}, {"ä", "a"}, {"ç", "c"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"},
        {"î", "i"}, {"ï", "i"}, {"ô", "o"}, {"ö", "o"}, {"ù", "u"}, {"û", "u"}, {"ü", "u"}, {"ÿ", "y"},
        {"œ", "oe"}, {"æ", "ae"}};
    std::string out;
    for (size_t i = 0; i < word.size();) {
        const auto fold = std::find_if(folds.begin(), folds.end(),
                                       [&](const auto& f) { return word.compare(i, f.first.size(), f.first) == 0; });
        if (fold != folds.end()) {
            out += fold->second, i += fold->first.size();
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i++])));
        }
    }
    return out;
}

// Trimmed recordings start on the word: the game's microphone hears some room first.
void AddRoom(std::vector<int16_t>& pcm) {
    pcm.insert(pcm.begin(), kRate * 3 / 10, 0);
    pcm.insert(pcm.end(), kRate * 3 / 10, 0);
}

struct SpokenWord {
    std::string file;
    std::string text;
    std::vector<int16_t> pcm;
};

// Decodes any audio file sox reads to 16 kHz mono, without a shell. Repeatable (-R): sox
// dithers what it brings down to 16 bits (the Vorbis words, the telephone prompts) with a
// new random draw each run otherwise.
bool DecodeWithSox(const std::string& path, std::vector<int16_t>& out) {
    std::string bytes;
    if (!RunCommand({"sox", "-q", "-R", path, "-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1", "-"},
                    &bytes))
        return false;
    out = Pcm16(bytes);
    return true;
}

std::vector<SpokenWord> LoadSpokenWords(const fs::path& dir, const std::string& language) {
    std::vector<SpokenWord> out;
    std::map<std::string, std::vector<std::string>> accented;  // unaccented -> words of the list
    std::set<std::string> listed;
    if (language == "fr") {
        std::ifstream list("/usr/share/dict/french");
        for (std::string w; std::getline(list, w);) {
            listed.insert(w);
            accented[Unaccented(w)].push_back(w);
        }
        if (listed.empty())
            std::fprintf(stderr, "no /usr/share/dict/french (wfrench): French words keep the file's spelling\n");
    }
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir / language, ec))
        if (e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string stem = file.stem().string();
        if (const size_t theme = stem.find('_'); theme != std::string::npos) stem = stem.substr(theme + 1);
        // "j-ai-une-idee" -> "j'ai une idée"
        std::string text;
        std::istringstream parts(stem);
        bool elided = false;
        for (std::string part; std::getline(parts, part, '-');) {
            if (part.empty()) continue;
            std::string word = part;
            if (!listed.empty() && !listed.contains(word)) {
                // "fleche": "flèche" rather than "fléché", the spelling with the fewest accents.
                const auto found = accented.find(Unaccented(word));
                if (found != accented.end())
                    word = *std::min_element(
                        found->second.begin(), found->second.end(),
                        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
            }
            text += (text.empty() || elided ? "" : " ") + word;
            elided = language == "fr" && part.size() == 1 && std::string("jldnmcst").find(part[0]) != std::string::npos;
            if (elided) text += "'";
        }
        // BENCH_REAL_HALF=0 or 1: one half of the words, by their text, for fitting on one
        // half and measuring on the other.
        if (const char* half = std::getenv("BENCH_REAL_HALF")) {
            uint32_t h = 2166136261u;
            for (unsigned char c : text) h = (h ^ c) * 16777619u;
            if (int(h % 2) != std::atoi(half)) continue;
        }
        SpokenWord w{file.filename().string(), text, {}};
        std::string error;
        const bool read = file.extension() == ".wav" ? LoadWavMono16(file.string(), kRate, w.pcm, error)
                                                      : DecodeWithSox(file.string(), w.pcm);
        if (!read || w.pcm.size() < size_t(kRate) / 10) {
            const std::string why = read ? "too short" : error.empty() ? "sox cannot read it" : error;
            std::fprintf(stderr, "skipping %s: %s\n", file.c_str(), why.c_str());
            continue;
        }
        AddRoom(w.pcm);
        out.push_back(std::move(w));
    }
    return out;
}

// Each word as the selected word's answer on the game screen, where it must be taken, and
// as the answer of the next word in the list, where it must be refused; clean and at 10 dB.
void SpokenAnswers(const Catalogue& cat, const fs::path& dir, const std::string& language, unsigned threads) {
    const auto words = LoadSpokenWords(dir, language);
    if (words.empty()) {
        std::printf("== no words said in %s under %s (Debian package ktuberling-data)\n", language.c_str(),
                    dir.c_str());
        return;
    }
    const int game = GrammarOf(cat, language, Kind::Outside);
    if (game < 0) {
        std::printf("== no game screen vocabulary in %s: its spoken words are left out\n", language.c_str());
        return;
    }
    // By noise level: the word decoded as its own answer, then as another word's (none
    // when every word says the same).
    struct Result {
        Outcome own[2], wrong[2];
    };
    std::vector<Result> results(words.size());
    const auto takenRight = [&](size_t k, int noise) {
        const Outcome& o = results[k].own[noise];
        return o.gotResult && o.text == words[k].text;
    };
    EachOnThreads(words.size(), threads, [&](Listener& listener, size_t k) {
        size_t other = (k + 1) % words.size();
        while (other != k && words[other].text == words[k].text) other = (other + 1) % words.size();
        for (int noise = 0; noise < 2; ++noise) {
            auto pcm = words[k].pcm;
            if (noise == 1) echogrid::bench::AddPinkNoise(pcm, 10.0, static_cast<uint32_t>(k + 1));
            Grammar g = cat.grammars[static_cast<size_t>(game)];
            g.phrases.push_back(words[k].text);
            g.likely = {words[k].text};
            results[k].own[noise] = listener.Decode(pcm, g, int(2 * k));
            MeasureSecond(listener, pcm, g, results[k].own[noise]);
            if (other == k) continue;
            Grammar wrong = cat.grammars[static_cast<size_t>(game)];
            wrong.phrases.push_back(words[other].text);
            wrong.likely = {words[other].text};
            results[k].wrong[noise] = listener.Decode(pcm, wrong, int(2 * k + 1));
            MeasureSecond(listener, pcm, wrong, results[k].wrong[noise]);
        }
    });
    std::printf("== %zu words said by people in %s (%s), each the selected word's answer on the game screen\n",
                words.size(), language.c_str(), (dir / language).c_str());
    for (int noise = 0; noise < 2; ++noise) {
        int right = 0, wrong = 0;
        for (size_t k = 0; k < words.size(); ++k)
            right += takenRight(k, noise), wrong += results[k].wrong[noise].gotResult;
        std::printf("%s %s: right %.1f %% (%d/%zu); said while another word is selected, taken %.1f %% (%d/%zu)\n",
                    language.c_str(), noise ? "10 dB" : "clean", 100.0 * right / double(words.size()), right,
                    words.size(), 100.0 * wrong / double(words.size()), wrong, words.size());
    }
    if (const char* path = std::getenv("BENCH_PHONES")) {
        // As the main set writes them (learn_phone_map.py), the language's file on its own.
        std::ofstream out(std::string(path) + "." + language);
        for (size_t k = 0; k < words.size(); ++k) {
            const std::string ipa = IpaColumns(language, words[k].text);
            for (int noise = 0; noise < 2; ++noise) {
                const auto& e = results[k].own[noise].evidence;
                if (e.phrasePhones.empty()) continue;
                out << language << "\tanswer\t" << 2 * noise << '\t' << words[k].text << '\t' << e.phrase << '\t'
                    << e.phrasePhones << '\t' << ipa << '\n';
            }
        }
    }
    if (const char* path = std::getenv("BENCH_FEATURES")) {
        // As the main set writes them (fit_accept.py), the language's file on its own: the
        // word as its own answer, then as another word's.
        std::ofstream out(std::string(path) + "." + language);
        const bool second = SecondMargins();
        WriteEvidenceHeader(out, second);
        for (size_t k = 0; k < words.size(); ++k) {
            for (int noise = 0; noise < 2; ++noise) {
                for (const bool own : {true, false}) {
                    const Outcome& o = own ? results[k].own[noise] : results[k].wrong[noise];
                    if (!o.measured) continue;
                    WriteEvidenceRow(out, language, own ? Kind::Answer : Kind::OutsideAnswer, 2 * noise,
                                     own && o.evidence.phrase == words[k].text, o.evidence, words[k].text, k, "real",
                                     second ? &o.secondMargin : nullptr);
                }
            }
        }
    }
    if (std::getenv("BENCH_MISSES") == nullptr) return;
    for (size_t k = 0; k < words.size(); ++k) {
        for (int noise = 0; noise < 2; ++noise) {
            const Outcome &own = results[k].own[noise], &wrong = results[k].wrong[noise];
            if (!takenRight(k, noise))
                std::printf("  miss [%s] %s \"%s\" -> %s\n", noise ? "10 dB" : "clean", words[k].file.c_str(),
                            words[k].text.c_str(), own.gotResult ? own.text.c_str() : "refused");
            if (wrong.gotResult)
                std::printf("  wrong answer taken [%s] %s \"%s\" as \"%s\"\n", noise ? "10 dB" : "clean",
                            words[k].file.c_str(), words[k].text.c_str(), wrong.text.c_str());
        }
    }
}

// Telephone prompts said by people: Asterisk's sound packages (asterisk-core-sounds-en-wav,
// asterisk-core-sounds-fr-wav for Canadian French, asterisk-prompt-fr-armelle for French
// from France). The only French sentences said by people on this machine, and its only
// numbers said by people in either language. 8 kHz, so nothing above 4 kHz reaches the model.
struct PromptVoice {
    const char* language;
    const char* folder;  // under gPromptsDir
    const char* package;
};
fs::path gPromptsDir = "/usr/share/asterisk/sounds";
constexpr std::array kPromptVoices = {
    PromptVoice{"en", "en_US_f_Allison", "asterisk-core-sounds-en-wav"},
    PromptVoice{"fr", "fr_CA_f_June", "asterisk-core-sounds-fr-wav"},
    PromptVoice{"fr", "fr", "asterisk-prompt-fr-armelle"},
};

std::vector<int16_t> PromptAudio(const fs::path& file) {
    std::vector<int16_t> pcm;
    if (!DecodeWithSox(file.string(), pcm) || pcm.size() < size_t(kRate) / 10) return {};
    AddRoom(pcm);
    return pcm;
}

// Each voice's prompts (its folder's own files, which are sentences and words of a
// telephone service, none a phrase of the game), outside speech on the game screen and on
// the screen with the fewest phrases; then its numbers 1 to 15 alone, on a vocabulary of
// those numbers as words and digits.
void TelephonePrompts(const Catalogue& cat, unsigned threads) {
    // Which prompts are tones, not speech: the English transcript list names them in brackets.
    std::set<std::string> tones;
    std::string list;
    if (RunCommand({"zcat", "/usr/share/doc/asterisk-core-sounds-en/core-sounds-en.txt.gz"}, &list)) {
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            if (const size_t colon = line.find(": ["); colon != std::string::npos) tones.insert(line.substr(0, colon));
    }
    std::set<fs::path> measured;  // "fr" may be an alternative's link to another voice's folder
    for (const PromptVoice& voice : kPromptVoices) {
        const fs::path dir = gPromptsDir / voice.folder;
        std::error_code ec;
        const fs::path real = fs::canonical(dir, ec);
        if (!ec && !measured.insert(real).second) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file(ec) && !tones.contains(e.path().stem().string())) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::printf("== no telephone prompts in %s (Debian package %s)\n", dir.c_str(), voice.package);
            continue;
        }
        const int game = GrammarOf(cat, voice.language, Kind::Outside);
        const int smallest = GrammarOf(cat, voice.language, Kind::OutsideSmall);
        if (game < 0 || smallest < 0) continue;
        const int screens[2] = {game, smallest};
        // By prompt, screen and noise level (game clean, smallest clean, game 10 dB, smallest 10 dB).
        std::vector<std::array<Outcome, 4>> outcomes(files.size());
        std::vector<char> heard(files.size(), 0);
        EachOnThreads(files.size(), threads, [&](Listener& listener, size_t k) {
            auto pcm = PromptAudio(files[k]);
            if (pcm.empty()) return;
            heard[k] = 1;
            for (int noise = 0; noise < 2; ++noise) {
                if (noise == 1) echogrid::bench::AddPinkNoise(pcm, 10.0, static_cast<uint32_t>(k + 1));
                for (int s = 0; s < 2; ++s) {
                    const Grammar& g = cat.grammars[static_cast<size_t>(screens[s])];
                    Outcome& o = outcomes[k][size_t(2 * noise + s)];
                    o = listener.Decode(pcm, g, screens[s]);
                    MeasureSecond(listener, pcm, g, o);
                }
            }
        });
        const int n = int(std::count(heard.begin(), heard.end(), 1));
        std::printf("== %d telephone prompts said by people in %s (%s), outside speech\n", n, voice.language,
                    dir.c_str());
        for (int noise = 0; noise < 2; ++noise) {
            int taken[2] = {0, 0};
            for (size_t k = 0; k < files.size(); ++k)
                for (int s = 0; s < 2; ++s) taken[s] += outcomes[k][size_t(2 * noise + s)].gotResult;
            std::printf("%s %s: taken on the game screen %.1f %% (%d/%d), on the smallest screen %.1f %% (%d/%d)\n",
                        voice.language, noise ? "10 dB" : "clean", 100.0 * taken[0] / std::max(1, n), taken[0], n,
                        100.0 * taken[1] / std::max(1, n), taken[1], n);
        }
        if (const char* path = std::getenv("BENCH_FEATURES")) {
            // As the main set writes them (fit_accept.py), each voice's file on its own.
            std::ofstream out(std::string(path) + ".prompts-" + voice.folder);
            const bool second = SecondMargins();
            WriteEvidenceHeader(out, second);
            for (size_t k = 0; k < files.size(); ++k) {
                for (size_t c = 0; c < 4; ++c) {
                    const Outcome& o = outcomes[k][c];
                    if (!o.measured) continue;
                    WriteEvidenceRow(out, voice.language, c % 2 ? Kind::OutsideSmall : Kind::Outside, c >= 2 ? 2 : 0,
                                     false, o.evidence, files[k].stem().string(), k, voice.folder,
                                     second ? &o.secondMargin : nullptr);
                }
            }
        }
        if (std::getenv("BENCH_MISSES") != nullptr)
            for (size_t k = 0; k < files.size(); ++k)
                for (size_t c = 0; c < 4; ++c)
                    if (outcomes[k][c].gotResult)
                        std::printf("  taken [%s, %s] %s as \"%s\"\n", c >= 2 ? "10 dB" : "clean",
                                    c % 2 ? "smallest" : "game", files[k].filename().c_str(),
                                    outcomes[k][c].text.c_str());

        // The numbers alone.
        const auto& words = std::string(voice.language) == "en" ? kNumbersEn : kNumbersFr;
        Grammar numbers{voice.language, {}};
        for (size_t i = 0; i < words.size(); ++i) {
            numbers.phrases.push_back(words[i]);
            numbers.phrases.push_back(std::to_string(i + 1));
        }
        std::vector<std::array<std::string, 2>> said(words.size());
        std::vector<char> found(words.size(), 0);
        EachOnThreads(words.size(), threads, [&](Listener& listener, size_t i) {
            fs::path file = dir / "digits" / (std::to_string(i + 1) + ".wav");
            std::error_code missing;
            if (!fs::exists(file, missing)) file.replace_extension(".gsm");
            auto pcm = PromptAudio(file);
            if (pcm.empty()) return;
            found[i] = 1;
            for (int noise = 0; noise < 2; ++noise) {
                if (noise == 1) echogrid::bench::AddPinkNoise(pcm, 10.0, static_cast<uint32_t>(i + 1));
                const auto out = listener.Decode(pcm, numbers, 0);
                said[i][size_t(noise)] = out.gotResult ? out.text : "refused";
            }
        });
        const int m = int(std::count(found.begin(), found.end(), 1));
        if (m == 0) continue;
        for (int noise = 0; noise < 2; ++noise) {
            int right = 0;
            std::string misses;
            for (size_t i = 0; i < words.size(); ++i) {
                if (!found[i]) continue;
                const std::string& out = said[i][size_t(noise)];
                if (out == words[i] || out == std::to_string(i + 1)) {
                    ++right;
                } else {
                    misses += " " + words[i] + " -> " + out + ";";
                }
            }
            std::printf("%s %s: numbers alone right %.1f %% (%d/%d);%s\n", voice.language, noise ? "10 dB" : "clean",
                        100.0 * right / m, right, m, misses.c_str());
        }
    }
}

int RealRecordings(const fs::path& content, const fs::path& dir, unsigned threads) {
    const auto recordings = LoadRecordings(dir);
    if (recordings.empty()) {
        std::fprintf(stderr, "--real: no recordings in %s (Debian package pocketsphinx-testdata)\n", dir.c_str());
        return 2;
    }
    bool fallback = false;
    const Catalogue cat = Build(content, false, &fallback);
    // One vocabulary per screen: the game screen's, built once per answer, counts once.
    std::vector<const Grammar*> screens;
    std::set<std::set<std::string>> seen;
    for (const auto& g : cat.grammars) {
        if (g.language != "en") continue;
        std::set<std::string> commands(g.phrases.begin(), g.phrases.end());
        for (const auto& p : g.likely) commands.erase(p);
        if (seen.insert(std::move(commands)).second) screens.push_back(&g);
    }
    // By recording and noise level (clean, 10 dB): screens where it was taken as outside
    // speech, and where it was taken right with its transcript among the phrases.
    struct Counts {
        int outsideTaken[2] = {0, 0}, right[2] = {0, 0};
        std::set<std::string> takenAs;
    };
    std::vector<Counts> counts(recordings.size());
    std::mutex mutex;
    EachOnThreads(screens.size(), threads, [&](Listener& listener, size_t s) {
        for (int noise = 0; noise < 2; ++noise) {
            for (size_t k = 0; k < recordings.size(); ++k) {
                auto pcm = recordings[k].pcm;
                if (noise == 1) echogrid::bench::AddPinkNoise(pcm, 10.0, static_cast<uint32_t>(k + 1));
                const auto out = listener.Decode(pcm, *screens[s], int(s));
                bool right = false;
                if (!recordings[k].transcript.empty()) {
                    Grammar with = *screens[s];
                    with.phrases.push_back(recordings[k].transcript);
                    const auto in = listener.Decode(pcm, with, int(screens.size() * (k + 1) + s));
                    right = in.gotResult && in.text == recordings[k].transcript;
                }
                std::lock_guard lock(mutex);
                counts[k].outsideTaken[noise] += out.gotResult;
                counts[k].right[noise] += right;
                if (out.gotResult) counts[k].takenAs.insert(out.text);
            }
        }
    });
    const int n = static_cast<int>(screens.size());
    std::printf("== %zu real recordings from %s on %d English screens' vocabularies, clean and at 10 dB\n",
                recordings.size(), dir.c_str(), n);
    std::printf("%-26s %-30s %-7s %-14s %-14s %s\n", "recording", "transcript", "seconds", "outside taken",
                "right with it", "taken as");
    int taken[2] = {0, 0}, right[2] = {0, 0}, transcribed = 0;
    for (size_t k = 0; k < recordings.size(); ++k) {
        const auto& r = recordings[k];
        const auto& c = counts[k];
        char outside[32], inside[32] = "-";
        std::snprintf(outside, sizeof outside, "%d, %d of %d", c.outsideTaken[0], c.outsideTaken[1], n);
        if (!r.transcript.empty()) std::snprintf(inside, sizeof inside, "%d, %d of %d", c.right[0], c.right[1], n);
        std::string as;
        for (const auto& t : c.takenAs) as += (as.empty() ? "\"" : ", \"") + t + "\"";
        const auto cut = [](const std::string& text, size_t width) {
            return text.size() <= width ? text : "..." + text.substr(text.size() - (width - 3));
        };
        std::printf("%-26s %-30s %-7.2f %-14s %-14s %s\n", cut(r.name, 26).c_str(),
                    (r.transcript.size() <= 30 ? r.transcript : r.transcript.substr(0, 27) + "...").c_str(),
                    double(r.pcm.size()) / kRate, outside, inside, as.c_str());
        for (int noise = 0; noise < 2; ++noise) taken[noise] += c.outsideTaken[noise], right[noise] += c.right[noise];
        transcribed += !r.transcript.empty();
    }
    for (int noise = 0; noise < 2; ++noise)
        std::printf("%s: outside speech taken %.1f %% (%d/%zu); with its transcript among the phrases, taken right "
                    "%.1f %% (%d/%d)\n", noise ? "10 dB" : "clean", 100.0 * taken[noise] / double(n * recordings.size()),
                    taken[noise], n * recordings.size(), 100.0 * right[noise] / std::max(1, n * transcribed),
                    right[noise], n * transcribed);
    // BENCH_WORDS_DIR: the words said by people from another folder laid out the same way
    // (a copy at another rate, say).
    const char* words = std::getenv("BENCH_WORDS_DIR");
    for (const std::string language : {"en", "fr"})
        SpokenAnswers(cat, words != nullptr ? fs::path(words) : gSpokenWordsDir, language, threads);
    TelephonePrompts(cat, threads);
    return 0;
}

// A 2-second utterance, a 200-phrase grammar, against pocketsphinx_continuous decoding the
// same WAV with the same grammar file and dictionary, with its own search settings and
// with the recogniser's phrase search settings.
int VersusContinuous(const fs::path& content, int runs) {
    bool fallback = false;
    const Catalogue cat = Build(content, false, &fallback);
    // The English phrases of every screen, as many as it takes to reach 200.
    Grammar g{"en", {}};
    std::set<std::string> seen;
    for (const auto& grammar : cat.grammars)
        if (grammar.language == "en")
            for (const auto& p : grammar.phrases)
                if (seen.insert(p).second) g.phrases.push_back(p);
    const std::string target = "go to column twelve";
    g.phrases.erase(std::remove(g.phrases.begin(), g.phrases.end(), target), g.phrases.end());
    g.phrases.resize(199);
    g.phrases.push_back(target);
    auto pcm = Synthesise(target, kVoicesEn[0]);
    pcm.resize(2 * kRate, 0);

    const fs::path dir = fs::temp_directory_path() / "echogrid-bench-recognition";
    fs::create_directories(dir);
    const std::string wav = (dir / "utterance.wav").string();
    const std::string silence = (dir / "silence.wav").string();
    SaveWavMono16(wav, pcm, kRate);
    SaveWavMono16(silence, std::vector<int16_t>(kRate / 10, 0), kRate);

    PocketSphinxRecognition::Options options = BenchOptions();
    options.grammarDumpPrefix = (dir / "grammar").string();
    PocketSphinxRecognition recogniser(options);
    bool done = false;
    std::string heard;
    recogniser.resultReceived.Add([&](const std::string& t) { heard = t, done = true; });
    recogniser.errorReceived.Add([&](const std::string& t) { heard = "error: " + t, done = true; });
    recogniser.SetGrammar(g.phrases);
    recogniser.WaitIdle();
    std::vector<double> whole, streamed;
    int right = 0;
    for (int i = 0; i < 2 * runs; ++i) {
        const bool stream = i % 2 == 1;
        done = false;
        recogniser.StartListening("Speak any");
        auto start = Clock::now();
        recogniser.PushAudio(pcm.data(), pcm.size());
        if (stream) {
            recogniser.WaitIdle();
            start = Clock::now();
        }
        recogniser.StopListening();
        while (!done) recogniser.Poll();
        (stream ? streamed : whole).push_back(Ms(Clock::now() - start));
        right += heard == target;
    }

    const std::string model = options.modelDir + "/" + options.acousticModel;
    std::string ourSearch;
    for (const auto& [name, value] : PocketSphinxRecognition::PhraseSearchSettings()) ourSearch += " " + name + " " + value;
    for (const auto& [name, value] : options.decoderSettings) ourSearch += " " + name + " " + value;
    const auto continuous = [&](const std::string& file, std::string* out, const std::string& settings = "") {
        const std::string command = "pocketsphinx_continuous -hmm " + model + " -dict " + options.grammarDumpPrefix +
                                    ".dict -fsg " + options.grammarDumpPrefix + ".fsg -dither yes -seed 1" + settings +
                                    " -infile " + file + " -logfn /dev/null 2>/dev/null";
        const auto start = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1.0;
        char buffer[512];
        std::string text;
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        const int status = pclose(pipe);
        if (out) *out = text;
        return status == 0 ? Ms(Clock::now() - start) : -1.0;
    };
    std::vector<double> withSpeech, empty, sameSearch, sameSearchEmpty;
    std::string printed, printedSame;
    for (int i = 0; i < runs; ++i) {
        withSpeech.push_back(continuous(wav, &printed));
        empty.push_back(continuous(silence, nullptr));
        sameSearch.push_back(continuous(wav, &printedSame, ourSearch));
        sameSearchEmpty.push_back(continuous(silence, nullptr, ourSearch));
    }
    if (withSpeech.front() < 0) {
        std::printf("pocketsphinx_continuous did not run (Debian package pocketsphinx)\n");
        return 1;
    }
    for (std::string* text : {&printed, &printedSame})
        while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
    const double ours = Median(whole);
    const double theirs = Median(withSpeech) - Median(empty);
    std::printf("200-phrase grammar, 2 s utterance \"%s\", %d runs:\n", target.c_str(), runs);
    std::printf("  PocketSphinxRecognition, audio pushed then StopListening -> resultReceived: median %.1f ms "
                "(%d/%d right)\n",
                ours, right, 2 * runs);
    std::printf("  PocketSphinxRecognition, audio decoded as it came, StopListening -> resultReceived: median %.2f ms\n",
                Median(streamed));
    std::printf("  pocketsphinx_continuous on the WAV: median %.1f ms, on 0.1 s of silence %.1f ms (start-up), "
                "decoding %.1f ms; it printed \"%s\"\n",
                Median(withSpeech), Median(empty), theirs, printed.c_str());
    std::printf("  ratio ours / pocketsphinx_continuous decoding: %.2f\n", ours / theirs);
    const double theirsSame = Median(sameSearch) - Median(sameSearchEmpty);
    std::printf("  pocketsphinx_continuous with the recogniser's search settings (%s): decoding %.1f ms; "
                "it printed \"%s\"\n",
                ourSearch.c_str() + 1, theirsSame, printedSame.c_str());
    std::printf("  ratio ours / pocketsphinx_continuous, same search settings: %.2f\n", ours / theirsSame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path content = fs::path(ECHOGRID_SOURCE_DIR) / "content";
    bool quick = false, calibrate = false, versus = false, recorded = false, diphones = false, real = false;
    fs::path realDir = "/usr/share/pocketsphinx/test/data";
    unsigned threads = std::max(1u, std::thread::hardware_concurrency() - 1);
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") quick = true;
        else if (a == "--calibrate") calibrate = true;
        else if (a == "--recorded") recorded = true;
        else if (a == "--diphones") diphones = true;
        else if (a == "--versus-continuous") versus = true;
        else if (a == "--real") real = true;
        else if (a == "--real-dir" && i + 1 < argc) real = true, realDir = argv[++i];
        else if (a == "--threads" && i + 1 < argc) threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a == "--vocabularies" && i + 1 < argc && std::string(argv[i + 1]).size() > 3 &&
                 std::string(argv[i + 1])[2] == '=') {
            const std::string value = argv[++i];
            std::string error;
            if (!echogrid::bench::ReadScreenVocabularies(value.substr(3), gGameVocabularies[value.substr(0, 2)], error)) {
                std::fprintf(stderr, "--vocabularies: %s\n", error.c_str());
                return 2;
            }
        }
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--calibrate] [--recorded] [--diphones] [--real] "
                                 "[--real-dir DIR] [--versus-continuous] [--threads N] [--runs N] [--content DIR] "
                                 "[--vocabularies LANG=DUMPS ...]\n", argv[0]);
            return 2;
        }
    }
    if (versus) return VersusContinuous(content, runs);
    if (real) return RealRecordings(content, realDir, threads);
#ifndef ECHOGRID_BENCH_FLITE
    if (recorded) {
        std::fprintf(stderr, "--recorded: built without flite (install flite1-dev and configure again)\n");
        return 2;
    }
#endif
    if (const char* tries = std::getenv("BENCH_TRY")) {
        // BENCH_TRY="fr:phrase|phrase": each phrase, the language's first voice, its game-screen grammar.
        bool fallback = false;
        const Catalogue cat = Build(content, false, &fallback);
        const std::string spec = tries;
        const std::string language = spec.substr(0, 2);
        Listener listener(BenchOptions());
        int g = 0;  // the game screen's, as the outside sentences have it
        for (const auto& item : cat.items)
            if (item.language == language && item.kind == Kind::Outside) g = item.grammar;
        Grammar grammar = cat.grammars[g];
        if (const char* only = std::getenv("BENCH_GRAMMAR")) grammar = {language, SplitBars(only)};
        // BENCH_TRY_VOICE=k: the main set's k-th voice of the language instead of its first.
        const auto& voices = language == "en" ? kVoicesEn : kVoicesFr;
        const char* tryVoice = std::getenv("BENCH_TRY_VOICE");
        const size_t voice =
            tryVoice != nullptr ? std::min(size_t(std::max(std::atoi(tryVoice), 0)), voices.size() - 1) : 0;
        int n = 0;
        for (const auto& phrase : SplitBars(spec.substr(3))) {
            const auto pcm = Synthesise(phrase, voices[voice]);
            if (std::getenv("BENCH_DUMP")) SaveWavMono16(std::string(std::getenv("BENCH_DUMP")) + std::to_string(n++) + ".wav", pcm, kRate);
            const auto out = listener.Decode(pcm, grammar, g);
            std::printf("%s -> %s%s\n", phrase.c_str(), out.gotResult ? "" : "error: ", out.text.c_str());
        }
        return 0;
    }
    if (const char* words = std::getenv("BENCH_PRONOUNCE")) {
        // BENCH_PRONOUNCE="fr:aller au mot suivant": each word's IPA and pronunciations.
        const std::string spec = words;
        const std::string language = spec.substr(0, 2);
        const std::string voice = espeak::MapVoice(language, 1, 1).voiceName;
        std::printf("phrase IPA: %s\n", espeak::PhonemesIpa(spec.substr(3), voice).c_str());
        for (const auto& w : pronunciation::Words(spec.substr(3))) {
            const auto ipa = espeak::PhonemesIpa(w, voice);
            std::printf("%s [%s]:", w.c_str(), ipa.c_str());
            for (const auto& v : pronunciation::IpaToPhoneVariants(ipa, language, pronunciation::PhoneSet::English, 4))
                std::printf(" | %s", v.c_str());
            std::printf("\n");
        }
        return 0;
    }
    // NaN: the recogniser's own (or BENCH_PENALTY's) for each language.
    std::vector<double> penalties = {std::nan("")};
    if (const char* list = std::getenv("BENCH_PENALTIES")) penalties = Numbers(list);
    return RunBenchmark(content, quick, calibrate, recorded, diphones, threads, penalties);
}
