#include <gtest/gtest.h>


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/Espeak.h"
#include "platform/backends/PcmAudio.h"
#include "platform/backends/PocketSphinxRecognition.h"
#include "platform/backends/Pronunciation.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/backends/BackendsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace echogrid::platform {
namespace {

using namespace std::chrono_literals;
using testing::PollUntil;

// Several phrases share a word, such as "line three" and "line seven" or "next word" and "previous
// word", so a match on one word alone is not enough to pick the right one.
const std::vector<std::string> kCommands = {
    "line three", "line seven", "column twelve", "column two", "next word", "previous word",
    "reveal word", "give a hint", "size nine", "size eleven", "shuffle", "repeat the clue",
    "main menu", "options", "crossword", "gridlock", "Echogrid", "quizzical", "yes", "no",
};

// A synthesised utterance with a quarter second of silence around it, as a microphone hears it.
std::vector<int16_t> Say(const std::string& text, const char* code = "en-EN") {
    // Rendering at the recogniser's own rate means the samples can go to PushAudio as they are;
    // the WAV test covers conversion.
    auto pcm = espeak::RenderToPcm(text, espeak::MapVoice(code, 1.0f, 1.0f), PocketSphinxRecognition::kSampleRate);
    const size_t pad = PocketSphinxRecognition::kSampleRate / 4;
    pcm.insert(pcm.begin(), pad, 0);
    pcm.insert(pcm.end(), pad, 0);
    return pcm;
}

struct Heard {
    std::vector<std::string> results;
    std::vector<std::string> errors;
    size_t offThread = 0;  // notifications that came on another thread than Listen's
};

class SpeechRecognition : public ::testing::Test {
protected:
    void SetUp() override { testing::UseDummyAudio(); }

    static PocketSphinxRecognition::Options Pushed() {
        PocketSphinxRecognition::Options options;
        options.input = PocketSphinxRecognition::AudioInput::Pushed;
        return options;
    }

    void Listen(PocketSphinxRecognition& recogniser) {
        const auto caller = std::this_thread::get_id();
        recogniser.resultReceived.Add([this, caller](const std::string& text) {
            heard.results.push_back(text);
            heard.offThread += std::this_thread::get_id() != caller;
        });
        recogniser.errorReceived.Add([this, caller](const std::string& text) {
            heard.errors.push_back(text);
            heard.offThread += std::this_thread::get_id() != caller;
        });
    }

    // One utterance from start to the notification that ends it, pushed at once or in
    // pieces of `piece` samples as a microphone gives it.
    void Utter(PocketSphinxRecognition& recogniser, const std::vector<int16_t>& pcm, size_t piece = 0) {
        const size_t before = heard.results.size() + heard.errors.size();
        recogniser.StartListening("Speak any");
        if (piece == 0) piece = std::max<size_t>(pcm.size(), 1);
        for (size_t at = 0; at < pcm.size(); at += piece)
            recogniser.PushAudio(pcm.data() + at, std::min(piece, pcm.size() - at));
        recogniser.StopListening();
        WaitForOneMore(recogniser, before);
    }

    // A press of the speak button on the microphone, held for `held`.
    void Press(PocketSphinxRecognition& recogniser, std::chrono::milliseconds held) {
        const size_t before = heard.results.size() + heard.errors.size();
        recogniser.StartListening("Speak any");
        std::this_thread::sleep_for(held);
        recogniser.StopListening();
        WaitForOneMore(recogniser, before);
    }

    void WaitForOneMore(PocketSphinxRecognition& recogniser, size_t before) {
        ASSERT_TRUE(PollUntil([&] { recogniser.Poll(); },
                              [&] { return heard.results.size() + heard.errors.size() > before; }, 30s));
    }

    // Waits for a result, `during` called halfway through the audio, with the utterance under way.
    void UtterAround(PocketSphinxRecognition& recogniser, const std::vector<int16_t>& pcm,
                     const std::function<void()>& during) {
        const size_t before = heard.results.size();
        recogniser.StartListening("Speak any");
        recogniser.PushAudio(pcm.data(), pcm.size() / 2);
        during();
        recogniser.PushAudio(pcm.data() + pcm.size() / 2, pcm.size() - pcm.size() / 2);
        recogniser.StopListening();
        ASSERT_TRUE(PollUntil([&] { recogniser.Poll(); }, [&] { return heard.results.size() > before; }, 30s));
    }

    Heard heard;
};

TEST(Pronunciation, WordsAreLowerCaseAndSplitAtPunctuation) {
    // Digits stay as a word, and a hyphen inside a word is kept, while spaces, the comma and the
    // exclamation mark separate words or vanish.
    EXPECT_EQ(pronunciation::Words("  Column 12, NEXT-word! "),
              (std::vector<std::string>{"column", "12", "next-word"}));
    // The typographic apostrophe becomes a plain one and does not split the word. Accented letters
    // survive.
    EXPECT_EQ(pronunciation::Words("L’Indice élevé"), (std::vector<std::string>{"l'indice", "élevé"}));
    // Bytes that are not valid UTF-8 yield no word at all.
    EXPECT_TRUE(pronunciation::Words(std::string("\xff\xfe", 2)).empty());
}

TEST(Pronunciation, IpaMapsOntoTheModelPhones) {
    struct Case {
        const char* ipa;
        const char* language;
        const char* phones;
    };
    // In the IPA input an underscore separates sounds and a space separates words; stress marks
    // and word breaks leave no trace in the output. One sound may become two phones: French ɲ
    // gives N Y and ɛ̃ gives AA N. Symbols without a mapping are dropped, so the last case ends up
    // empty.
    const Case cases[] = {
        {"l_ˈaɪ_n θ_ɹ_ˈiː", "en", "L AY N TH R IY"},
        {"dʒ_ˈɔɪ", "en", "JH OY"},
        {"h_ˈɛɹ", "en", "HH EH R"},
        {"l_ˈi_ɲ t_ʁ_w_ˈa", "fr", "L IY N Y T R W AA"},
        {"b_ɔ̃_ʒ_ˈu_ʁ", "fr", "B OW JH UW R"},
        {"ɛ̃_d_ˈi_s", "fr", "AA N D IY S"},
        {"ɛ̃_n ɛ̃_d_ˈi_s", "fr", "AA N AA N D IY S"},  // liaison n after a nasal vowel: one N
        {"l_ˈy_n", "fr", "L IY N"},
        {"l_e-_z", "fr", "L IY Z"},
        {"?_ʔ_☃", "en", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pronunciation::IpaToModelPhones(c.ipa, c.language), c.phones) << c.ipa;
}

TEST(Pronunciation, VariantsAreCheapestFirstDistinctAndWithinTheModel) {
    using pronunciation::PhoneSet;
    // The last argument is the limit on variants. This word has enough alternatives to fill all
    // four places.
    const auto suivant = pronunciation::IpaToPhoneVariants("s_y_i_v_ˈɑ̃", "fr", PhoneSet::English, 4);
    ASSERT_EQ(suivant.size(), 4u);
    EXPECT_EQ(suivant[0], "S IY V AO");  // y and i both heard as IY: one IY
    // A set drops duplicates, so a size of 4 means that all four variants differ.
    EXPECT_EQ(std::set<std::string>(suivant.begin(), suivant.end()).size(), 4u);
    // rfind with position 0 is a prefix test: every variant has to begin with the phone S.
    for (const auto& v : suivant) EXPECT_EQ(v.rfind("S ", 0), 0u) << v;

    // A sound with a single choice gives a single pronunciation, whatever the limit.
    EXPECT_EQ(pronunciation::IpaToPhoneVariants("t_ˈɛ_s_t", "en", PhoneSet::English, 8),
              (std::vector<std::string>{"T EH S T"}));
    // A limit of 0 gives an empty list, not one default pronunciation.
    EXPECT_TRUE(pronunciation::IpaToPhoneVariants("t_ˈɛ_s_t", "en", PhoneSet::English, 0).empty());
    // A model without JH: the next choice is taken.
    const std::set<std::string> noJh = {"B", "OW", "N", "ZH", "SH", "UW", "R", "AO", "UH", "HH"};
    // The extra set names the phones the model has. The sound ʒ gave JH in the table above;
    // without it SH is taken, although ZH is in the set too, so the ranking of choices decides.
    EXPECT_EQ(pronunciation::IpaToPhoneVariants("b_ɔ̃_ʒ_ˈu_ʁ", "fr", PhoneSet::English, 1, noJh).front(),
              "B OW SH UW R");
    // Choices with figures cost by how often they were heard, not by rank: the r dropped
    // or heard as HH comes before a rarer vowel.
    EXPECT_EQ(pronunciation::IpaToPhoneVariants("ʁ_ˈa", "fr", PhoneSet::English, 4),
              (std::vector<std::string>{"R AA", "AA", "HH AA", "G AA"}));
    // "un" may be heard as AA at a word's start only: "aucun" ending in AA is "total".
    const auto un = pronunciation::IpaToPhoneVariants("ˈœ̃", "fr", PhoneSet::English, 3);
    // Here the vowel is both the start and the whole of the word, so AA is allowed and ranks
    // second.
    EXPECT_EQ(un, (std::vector<std::string>{"ER", "AA", "ER N"}));
    for (const auto& v : pronunciation::IpaToPhoneVariants("o_k_ˈœ̃", "fr", PhoneSet::English, 8))
        EXPECT_EQ(v.find("AA"), std::string::npos) << v;
    // French IPA onto a French model's phones.
    EXPECT_EQ(pronunciation::IpaToPhoneVariants("l_ˈi_ɲ t_ʁ_w_ˈa", "fr", PhoneSet::French, 1).front(),
              "ll ii gn tt rr ww aa");
}

TEST(Pronunciation, DictionaryPhonesAreEveryPhoneUsed) {
    const testing::TempFolder folder;  // its own: suites may run side by side
    const std::string path = folder / "phones.dict";
    {
        std::ofstream out(path);
        out << "line L AY N\nline(2) L AY N AH\n\nrow R OW # a comment\n";
    }
    EXPECT_EQ(pronunciation::DictionaryPhones(path), (std::set<std::string>{"AH", "AY", "L", "N", "OW", "R"}));
    std::remove(path.c_str());
    EXPECT_TRUE(pronunciation::DictionaryPhones(path).empty());
}

TEST(Pronunciation, TheCompactDictionaryFindsAWordAndItsAlternatesWhateverTheirOrder) {
    const testing::TempFolder folder;
    const std::string path = folder / "compact.dict";
    {
        std::ofstream out(path);
        out << "row R OW # a comment\nline L AY N\nlin L IH N\nzed Z EH D\nline(2) L AY N AH\n\nlines L AY N Z\n";
    }
    pronunciation::PronouncingDictionary dictionary;
    ASSERT_TRUE(dictionary.Load(path));
    EXPECT_EQ(dictionary.Lookup("line"), (std::vector<std::string>{"L AY N", "L AY N AH"}));
    EXPECT_EQ(dictionary.Lookup("row"), std::vector<std::string>{"R OW"});
    EXPECT_EQ(dictionary.Lookup("lines"), std::vector<std::string>{"L AY N Z"});
    EXPECT_TRUE(dictionary.Lookup("li").empty());
    EXPECT_TRUE(dictionary.Lookup("").empty());
    std::remove(path.c_str());
    EXPECT_FALSE(pronunciation::PronouncingDictionary().Load(path));
}

TEST_F(SpeechRecognition, SynthesisedCommandsComeBackThroughTheGrammar) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    const std::vector<std::string> spoken = {"line three", "next word", "column twelve", "reveal word",
                                             "size nine", "crossword", "Echogrid"};
    // Each phrase is a full utterance on the same recogniser, so this also checks that nothing
    // carries over from one to the next.
    for (const auto& phrase : spoken) Utter(recogniser, Say(phrase));
    EXPECT_EQ(heard.results, spoken);  // written as the grammar gave them, "Echogrid" included
    // The message after << is evaluated only when the check fails, and then the list has a front
    // element; on success front() is not called on an empty list.
    EXPECT_TRUE(heard.errors.empty()) << heard.errors.front();
}

TEST_F(SpeechRecognition, WavFileAtAnotherRateIsConverted) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    const testing::TempFolder folder;
    const std::string path = folder / "column_two.wav";
    const int nativeRate = espeak::SampleRate();
    ASSERT_TRUE(SaveWavMono16(path, espeak::RenderToPcm("column two", espeak::MapVoice("en-EN", 1, 1), nativeRate),
                              nativeRate));
    recogniser.StartListening("Speak any");
    ASSERT_TRUE(recogniser.PushWavFile(path));
    recogniser.StopListening();
    ASSERT_TRUE(PollUntil([&] { recogniser.Poll(); }, [&] { return !heard.results.empty(); }, 30s));
    EXPECT_EQ(heard.results.front(), "column two");
    std::remove(path.c_str());

    std::string error;
    EXPECT_FALSE(recogniser.PushWavFile(path, &error));
    EXPECT_NE(error.find("cannot read WAV file"), std::string::npos) << error;

    // A header claiming 1 Hz: months of audio at 16 kHz, which overflowed the converter.
    const std::string slow = folder / "one_hertz.wav";
    ASSERT_TRUE(SaveWavMono16(slow, std::vector<int16_t>(150000, 0), 1));
    EXPECT_FALSE(recogniser.PushWavFile(slow, &error));
    EXPECT_NE(error.find("unsupported sample rate 1 Hz"), std::string::npos) << error;
}

TEST_F(SpeechRecognition, FrenchWordsThroughEspeakPhonemes) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    recogniser.SetRecognitionLanguage("fr-FR");
    recogniser.SetGrammar({"ligne trois", "colonne douze", "mot suivant", "révéler le mot", "indice"});
    // The French voice is needed here as well as the French language setting; the default voice of
    // Say would speak the words as English.
    Utter(recogniser, Say("mot suivant", "fr-FR"));
    Utter(recogniser, Say("colonne douze", "fr-FR"));
    EXPECT_EQ(heard.results, (std::vector<std::string>{"mot suivant", "colonne douze"}));
}

TEST_F(SpeechRecognition, GrammarChangedDuringAnUtteranceAppliesToTheNextOne) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    recogniser.SetGrammar({"next word", "line three"});
    // As screens hand it over, through the interface.
    UtterAround(recogniser, Say("next word"), [&] {
        static_cast<ISpeechRecognition&>(recogniser).SetVocabulary({"shuffle", "column twelve"});
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(heard.results.front(), "next word");

    Utter(recogniser, Say("column twelve"));
    ASSERT_EQ(heard.results.size(), 2u) << (heard.errors.empty() ? "" : heard.errors.back());
    EXPECT_EQ(heard.results[1], "column twelve");
}

// The words a grid will offer, handed over as it opens (here during an utterance, so after
// it): selecting them later no longer switches espeak-ng's voice from the player's to the
// British one and back, which each new word not prepared does.
TEST_F(SpeechRecognition, PreparedAnswersCostNoVoiceSwitchWhenSelected) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    recogniser.SetRecognitionLanguage("en-US");
    const auto select = [&](const std::string& answer) {
        recogniser.SetGrammar({"next word", "line three", answer}, {answer});
        recogniser.WaitIdle();
        Say("the clue");  // read in the player's voice
    };
    select("garden");
    const std::vector<std::string> prepared = {"pelican", "harbour", "lantern", "meadow"};
    UtterAround(recogniser, Say("next word"),
                [&] { static_cast<ISpeechRecognition&>(recogniser).PrepareWords(prepared); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(heard.results.front(), "next word");
    recogniser.WaitIdle();
    Say("the clue");

    size_t loads = espeak::VoiceLoads();
    for (const auto& word : prepared) select(word);
    EXPECT_EQ(espeak::VoiceLoads(), loads);
    Utter(recogniser, Say("meadow"));
    EXPECT_EQ(heard.results.back(), "meadow");

    loads = espeak::VoiceLoads();
    const std::vector<std::string> unprepared = {"thimble", "saucer", "orchard", "quarry"};
    for (const auto& word : unprepared) select(word);
    EXPECT_GE(espeak::VoiceLoads(), loads + 2 * unprepared.size());
}

TEST_F(SpeechRecognition, ACommandThatCannotBeUndoneNeedsAHigherRuleScore) {
    // Said clearly, both are taken at the usual bar. With a bar no score reaches, only the
    // phrase handed as costly is refused, and the log says what it lacked.
    for (const double bar : {PocketSphinxRecognition::Options{}.costlyPhraseLogit, 1e6}) {
        auto options = Pushed();
        options.costlyPhraseLogit = bar;
        PocketSphinxRecognition recogniser(options);
        heard = {};
        Listen(recogniser);
        static_cast<ISpeechRecognition&>(recogniser).SetVocabulary(kCommands, {}, {"reveal word"});
        testing::LogCapture log;
        Utter(recogniser, Say("reveal word"));
        Utter(recogniser, Say("next word"));
        if (bar < 1e6) {
            EXPECT_EQ(heard.results, (std::vector<std::string>{"reveal word", "next word"}))
                << (heard.errors.empty() ? "" : heard.errors.front());
        } else {
            EXPECT_EQ(heard.results, (std::vector<std::string>{"next word"}));
            EXPECT_EQ(heard.errors, (std::vector<std::string>{"What was heard is not in the vocabulary"}));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                     "\"reveal word\" refused, rule score ")) << log.Lines().size();
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "a command that cannot be undone needs"));
        }
    }
}

TEST_F(SpeechRecognition, WithTheQuietTailHeldBackTheWordsStillComeBack) {
    // Words opening on the first sample and words with a long button hold after them.
    auto options = Pushed();
    options.quietTailMs = 150;
    PocketSphinxRecognition recogniser(options);
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    auto atOnce = espeak::RenderToPcm("column twelve", espeak::MapVoice("en-EN", 1.0f, 1.0f),
                                      PocketSphinxRecognition::kSampleRate);
    auto held = Say("reveal word");
    held.insert(held.end(), 2 * PocketSphinxRecognition::kSampleRate, 0);
    Utter(recogniser, atOnce);
    Utter(recogniser, held);
    EXPECT_EQ(heard.results, (std::vector<std::string>{"column twelve", "reveal word"}))
        << (heard.errors.empty() ? "" : heard.errors.front());
}

TEST_F(SpeechRecognition, AListeningHeldPastItsLongestEndsInAnErrorAndTheNextIsHeard) {
    // A speak button stuck down: nothing of that listening is taken, however it is pushed,
    // and the listenings on either side of it are heard as usual.
    constexpr size_t kRate = PocketSphinxRecognition::kSampleRate;
    auto options = Pushed();
    options.longestListeningMs = 3000;
    PocketSphinxRecognition recogniser(options);
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    testing::LogCapture log;
    auto justUnder = Say("column twelve");
    ASSERT_LT(justUnder.size(), 3 * kRate);
    justUnder.resize(3 * kRate, 0);  // exactly the longest
    Utter(recogniser, justUnder);
    auto held = Say("next word");
    held.resize(5 * kRate, 0);
    const auto after = Say("line three");
    held.insert(held.end(), after.begin(), after.end());  // said once it is past
    Utter(recogniser, held, 512);
    Utter(recogniser, Say("line three"));
    EXPECT_EQ(heard.results, (std::vector<std::string>{"column twelve", "line three"}));
    EXPECT_EQ(heard.errors, (std::vector<std::string>{"The speak button was held down for longer than 3.0 s"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "listening for longer than 3.0 s; the rest is not heard"), 1);
}

TEST_F(SpeechRecognition, FailuresAreReportedAsErrors) {
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    // If this call reported anything, the exact error list at the end would hold a fourth entry.
    recogniser.StopListening();  // accepted without a listening, and silent
    Utter(recogniser, Say("next word"));  // no vocabulary yet
    recogniser.SetGrammar(kCommands);
    // One second of zero samples with a vocabulary set, so silence is the only reason left to
    // fail.
    Utter(recogniser, std::vector<int16_t>(PocketSphinxRecognition::kSampleRate, 0));
    recogniser.SetGrammar({"?!", ""});  // nothing sayable: the previous phrases are gone too
    Utter(recogniser, Say("next word"));
    EXPECT_TRUE(heard.results.empty());
    EXPECT_EQ(heard.errors, (std::vector<std::string>{"Speech recognition has no vocabulary to listen for",
                                                      "Only silence was heard",
                                                      "Speech recognition has no vocabulary to listen for"}));
}

// No model, or one without its mixture weights (on which pocketsphinx ends the process).
TEST_F(SpeechRecognition, MissingModelGivesAnErrorNotACrash) {
    namespace fs = std::filesystem;
    const PocketSphinxRecognition::Options defaults;
    const testing::TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path copy = scratch.Path();
    testing::LinkModelWithout(fs::path(defaults.modelDir) / defaults.acousticModel, copy / defaults.acousticModel,
                              {"sendump"});
    fs::create_symlink(fs::path(defaults.modelDir) / defaults.dictionary, copy / defaults.dictionary);
    struct Case {
        std::string modelDir;
        const char* error;
    };
    for (const Case& c : {Case{"/nonexistent/model", "no acoustic model"},
                          Case{copy.string(), "has no sendump"}}) {
        SCOPED_TRACE(c.modelDir);
        heard = {};
        testing::LogCapture log;
        auto options = Pushed();
        options.modelDir = c.modelDir;
        PocketSphinxRecognition recogniser(options);
        Listen(recogniser);
        recogniser.SetGrammar({"next word"});
        Utter(recogniser, Say("next word"));
        ASSERT_EQ(heard.errors.size(), 1u);
        EXPECT_NE(heard.errors[0].find(c.error), std::string::npos) << heard.errors[0];
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Speech recognition is unavailable"));
    }
}

TEST_F(SpeechRecognition, AMeanTransformThatDoesNotFitIsLoggedAndTheModelUsedAsItIs) {
    std::ifstream shipped(PocketSphinxRecognition::DefaultMeanTransform());
    std::vector<std::string> tokens;
    for (std::string t; shipped >> t;) tokens.push_back(t);
    ASSERT_GT(tokens.size(), 100u);
    const auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) out += p + " ";
        return out;
    };
    auto twoClasses = tokens, shortStream = tokens, notNumber = tokens;
    twoClasses[0] = "2";
    shortStream[2] = "12";
    notNumber[40] = "nan";
    struct Case {
        std::string contents;  // empty: no file at all
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"", "cannot be read"},
        {join({tokens.begin(), tokens.begin() + long(tokens.size() / 2)}), "does not fit the model's streams"},
        {join(twoClasses), "one class for the model's 3 streams"},
        {join(shortStream), "stream 0 is not 13 long"},
        {join(notNumber), "holds \"nan\""},
    };
    const testing::TempFolder folder;
    const std::string path = folder / "transform.mllr";
    for (const auto& c : cases) {
        std::remove(path.c_str());
        if (!c.contents.empty()) std::ofstream(path) << c.contents;
        testing::LogCapture log;
        auto options = Pushed();
        options.meanTransform = path;
        PocketSphinxRecognition recogniser(options);
        heard = {};
        Listen(recogniser);
        recogniser.SetGrammar(kCommands);
        Utter(recogniser, Say("column twelve"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.reason)) << c.reason;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the acoustic model is used as it is")) << c.reason;
        EXPECT_EQ(heard.results, std::vector<std::string>{"column twelve"}) << c.reason;
    }
    std::remove(path.c_str());

    testing::LogCapture log;  // the shipped one is taken
    PocketSphinxRecognition recogniser(Pushed());
    heard = {};
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    Utter(recogniser, Say("column twelve"));
    EXPECT_EQ(heard.results, std::vector<std::string>{"column twelve"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "means moved by"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "mean transform"), 0);
}

TEST_F(SpeechRecognition, DummyMicrophoneHearsSilence) {
    PocketSphinxRecognition recogniser;  // microphone input, on SDL's dummy driver
    Listen(recogniser);
    recogniser.SetGrammar({"next word"});
    Press(recogniser, 200ms);
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_TRUE(heard.results.empty());
    EXPECT_EQ(heard.errors[0], "Only silence was heard");
}

TEST_F(SpeechRecognition, AMicrophoneLostIsOpenedAgainAtTheNextPress) {
    // SDL's disk driver reads the microphone from a file, and silence once it is read
    // through; a device opened again starts it over. SDL cannot unplug one here, so the
    // second press is told that the first one's device is gone.
    const testing::TempFolder folder;
    const std::string file = folder / "microphone.raw";
    {
        auto pcm = Say("next word");
        pcm.resize(pcm.size() + PocketSphinxRecognition::kSampleRate / 2, 0);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * sizeof(int16_t)));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    PocketSphinxRecognition::Options options;  // microphone input
    std::vector<uint32_t> asked;
    options.captureLost = [&](uint32_t device) { return asked.push_back(device), asked.size() == 1; };
    PocketSphinxRecognition recogniser(options);
    Listen(recogniser);
    recogniser.SetGrammar(kCommands);
    testing::LogCapture log;
    for (int press = 0; press < 3; ++press) Press(recogniser, 3s);  // past the file's end
    // Not asked before anything was open; the third press keeps the device opened again.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(heard.results, (std::vector<std::string>{"next word", "next word"}));
    EXPECT_EQ(heard.errors, (std::vector<std::string>{"Only silence was heard"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the microphone is gone; it is opened again"), 1);
}

TEST_F(SpeechRecognition, NoCaptureDeviceGivesAnError) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    PocketSphinxRecognition recogniser;  // microphone input
    Listen(recogniser);
    recogniser.SetGrammar({"next word"});
    Press(recogniser, 0ms);
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_EQ(heard.errors[0].rfind("No microphone", 0), 0u) << heard.errors[0];
}

// Phrases come from the catalogue and the grids, which come over the network: whatever
// they hold, the vocabulary is built from the sayable ones, with a warning for the rest.
TEST_F(SpeechRecognition, OddPhrasesAreLeftOutOrSaidAndTheOthersStillHeard) {
    std::string longPhrase;
    for (int i = 0; i < 300; ++i) longPhrase += "word" + std::to_string(i) + " ";
    const std::vector<std::string> odd = {std::string("ab\xff\xfe\xc3(cd", 9), std::string("nu\0ll", 5),
                                          "\xf0\x9f\x98\x80 smile", "\x01\x02\x1b[31m", "שלום", "日本語",
                                          std::string(200, 'z'), longPhrase, "123456789012345678901234567890",
                                          "%s %n %x", "'''", "\t\n", "l'l'l'l"};
    PocketSphinxRecognition recogniser(Pushed());
    Listen(recogniser);
    testing::LogCapture log;
    for (const auto& [code, phrase] : {std::pair{"en-EN", "next word"}, std::pair{"fr-FR", "mot suivant"}}) {
        recogniser.SetRecognitionLanguage(code);
        recogniser.PrepareWords(odd);
        auto phrases = odd;
        phrases.push_back(phrase);
        recogniser.SetGrammar(phrases, odd, odd);
        Utter(recogniser, Say(phrase, code));
    }
    EXPECT_EQ(heard.results, (std::vector<std::string>{"next word", "mot suivant"}))
        << (heard.errors.empty() ? "" : heard.errors.front());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "The phrase \"'''\" cannot be recognised; it is left out"));
}

// The game calls the recogniser from its main thread in whatever order the player's
// presses and the screens make: every call, in a seeded random order, beside the worker.
// Each release of a listening under way gets exactly one answer, on the calling thread,
// and every phrase heard is one of a vocabulary handed over; nothing hangs or crashes, even
// when the recogniser is let go in the middle of a listening.
TEST_F(SpeechRecognition, CallsInAnyOrderGetOneAnswerForEachReleaseOnTheCallingThread) {
    const std::vector<std::vector<std::string>> vocabularies = {
        {"next word", "line three", "column two"}, {"shuffle", "reveal word", "main menu"},
        {"mot suivant", "ligne trois", "colonne deux"}};
    std::set<std::string> phrases;
    for (const auto& v : vocabularies) phrases.insert(v.begin(), v.end());
    const std::vector<std::vector<int16_t>> audio = {Say("next word"), Say("shuffle"), Say("ligne trois", "fr-FR")};
    auto recogniser = std::make_unique<PocketSphinxRecognition>(Pushed());
    Listen(*recogniser);
    std::mt19937 random(20270103);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    bool listening = false;
    size_t releases = 0;
    for (int step = 0; step < 400; ++step) {
        switch (pick(9)) {
        case 0: {
            const auto& v = vocabularies[pick(vocabularies.size())];
            const std::string likely = v[pick(v.size())];
            recogniser->SetGrammar(v, {likely});
            break;
        }
        case 1:
            if (pick(4) == 0) recogniser->SetRecognitionLanguage(pick(2) == 0 ? "fr-FR" : "en-EN");
            break;
        case 2: recogniser->PrepareWords({"pelican", "harbour"}); break;
        case 3:
            recogniser->StartListening("Speak any");
            listening = true;
            break;
        case 4:
        case 5: {
            const auto& pcm = audio[pick(audio.size())];
            const size_t from = pick(pcm.size()), count = 1 + pick(pcm.size() - from);
            recogniser->PushAudio(pcm.data() + from, count);
            break;
        }
        case 6:
            recogniser->StopListening();
            releases += listening;
            listening = false;
            break;
        case 7: recogniser->Poll(); break;
        default:
            if (pick(8) == 0) recogniser->WaitIdle();
        }
    }
    recogniser->StopListening();
    releases += listening;
    ASSERT_TRUE(PollUntil([&] { recogniser->Poll(); },
                          [&] { return heard.results.size() + heard.errors.size() >= releases; }, 60s));
    recogniser->WaitIdle();
    recogniser->Poll();
    EXPECT_EQ(heard.results.size() + heard.errors.size(), releases);
    EXPECT_GT(releases, 10u);
    EXPECT_EQ(heard.offThread, 0u);
    for (const auto& text : heard.results) EXPECT_TRUE(phrases.contains(text)) << text;

    // Let go while a listening is under way, audio queued behind it.
    recogniser->StartListening("Speak any");
    recogniser->PushAudio(audio[0].data(), audio[0].size());
    recogniser.reset();
}

}  // namespace
}  // namespace echogrid::platform
