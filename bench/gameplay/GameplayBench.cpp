// A whole game of the sample grid through the handlers, saving to a real data folder,
// against the saves alone; and the selection of the next word with its keyboard deal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "gameplay/GridHandler.h"
#include "gameplay/SampleGrid.h"
#include "gameplay/WordWritingHandler.h"
#include "platform/DiskFileSystem.h"
#include "platform/Services.h"
#include "save/Tweakables.h"

namespace {

using namespace echogrid;
using Clock = std::chrono::steady_clock;

// Counts the whole-record saves the game makes.
class CountingFiles : public platform::IFileSystem {
public:
    // Keeps only a reference, so the wrapped file system must outlive this object.
    explicit CountingFiles(platform::IFileSystem& inner) : inner_(inner) {}
    std::string DataFolder() const override { return inner_.DataFolder(); }
    platform::FileResult ReadFile(const std::string& path) override { return inner_.ReadFile(path); }
    platform::FileResult WriteFileAtomic(const std::string& path, const std::string& contents) override {
        // Counted before the call is forwarded, so a write that fails counts too. The other
        // operations pass through uncounted.
        ++writes;
        return inner_.WriteFileAtomic(path, contents);
    }
    bool Exists(const std::string& path) const override { return inner_.Exists(path); }
    platform::FileResult Rename(const std::string& from, const std::string& to) override {
        return inner_.Rename(from, to);
    }
    platform::FileResult Remove(const std::string& path) override { return inner_.Remove(path); }
    platform::FileResult CreateFolder(const std::string& path) override { return inner_.CreateFolder(path); }
    std::vector<std::string> List(const std::string& folder) const override { return inner_.List(folder); }

    int writes = 0;

private:
    platform::IFileSystem& inner_;
};

// Reports the game menu as the one shown, whatever happens during the game; the whole-game
// benchmark passes it to the grid handler as its menu port.
class GameMenu : public IShownMenu {
public:
    std::string ShownMenuName() const override { return std::string(kGameMenuName); }
};

// Each call makes a new, uniquely named folder, which the caller has to remove.
std::filesystem::path FreshDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "echogrid-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// Puts both handlers on one scene object and keeps plain pointers to them, which it does not
// delete. Both benchmarks create the Runtime first and keep the Tweakables alive longer than this.
struct Handlers {
    explicit Handlers(Tweakables& tweakables, ESpeechMode mode) {
        engine::SceneObject* object = engine::SceneObject::Instantiate("GameManager", [](engine::SceneObject& o) {
            o.AddComponent<GridHandler>();
            o.AddComponent<WordWritingHandler>();
        });
        grid = object->GetComponent<GridHandler>();
        writing = object->GetComponent<WordWritingHandler>();
        grid->SetTweakables(&tweakables);
        // One mode serves for both navigation and voice, so a benchmark cannot mix them.
        tweakables.save.navigationMode = mode;
        tweakables.save.voiceMode = mode;
    }
    GridHandler* grid = nullptr;
    WordWritingHandler* writing = nullptr;
};

void Wait(engine::Runtime& runtime, double seconds) {
    // Advances the runtime by ticks instead of sleeping: 5.0 seconds are ten ticks. A length that
    // is no multiple of 0.5 is rounded up, so 0.7 takes two.
    for (double t = 0; t < seconds; t += 0.5) runtime.Tick(0.5);
}

void TypeAnswer(WordWritingHandler& writing, const GridWordData& word) {
    for (int32_t i = 0; i < word.Length(); ++i) {
        // Slot i belongs to letter i of the word. Locked slots are skipped so that their letters
        // are not typed a second time, which matters when hints came first.
        if (writing.CharactersSlots()[static_cast<std::size_t>(i)].state == E_CharacterState::LockedSlot) continue;
        const std::string letter = word.GetCharacterAt(i);
        for (WordAvailableCharacterData& key : writing.KeyboardCharacters()) {
            // Only available keys qualify, so a key that is no longer available is passed over
            // when a letter occurs twice in the word.
            if (key.state == E_CharacterState::Available && key.character == letter) {
                writing.OnClickKeyboardCharacter(&key);
                // One click per slot; without the break, every available key with the same letter
                // would be pressed.
                break;
            }
        }
    }
}

// Plays the grid to its end, answering in turn by voice, keyboard, hints then keyboard,
// a reveal, and a homophone or the bare grid format; returns the words answered.
int PlayWholeGame(engine::Runtime& runtime, GridHandler& grid, WordWritingHandler& writing) {
    grid.ResumeTime();
    // The only explicit selection. Later words have to be chosen by the handlers themselves, while
    // the answer is handled or during the ticks that follow it.
    grid.SelectNextWord(true);
    int answered = 0;
    while (grid.HasWordToBeFound()) {
        GridWordData* word = grid.CurrentWordData();
        // Each turn must begin on an unanswered word. Anything else means the game did not move
        // on, and the run is worthless.
        if (word == nullptr || word->_state != E_WordState::NotFound) std::abort();
        // The count of answers picks the method, so the mix is the same in every game: the seventh
        // word has answered == 6, and 6 % 5 = 1 means the keyboard.
        switch (answered % 5) {
            case 0: writing.TestCurrentWord(word->_word, true); break;
            case 1: TypeAnswer(writing, *word); break;
            case 2:
                writing.UseHint(false);
                // A hint may already settle the word, so the state is read again before the second
                // hint and before typing. Typing is also left out while the inputs are locked.
                if (word->_state == E_WordState::NotFound) writing.UseHint(false);
                if (word->_state == E_WordState::NotFound && !writing.AllInputsLocked()) TypeAnswer(writing, *word);
                break;
            case 3: writing.UseRevealWord(true); break;
            default:
                writing.TestCurrentWord(word->_homophones.empty() ? word->_upperCaseWord : word->_homophones.front(), true);
                break;
        }
        ++answered;
        Wait(runtime, 5.0);
        // Stops a game that never runs out of words from looping for ever.
        if (answered > 200) std::abort();
    }
    return answered;
}

void BM_WholeSampleGame(benchmark::State& state) {
    if (!CreateSampleGrid()) {
        state.SkipWithError("the sample grid is missing from this build");
        return;
    }
    // Summed over all iterations of one repetition and divided only at the end, so longer games
    // weigh more in the averages.
    double gameSeconds = 0, saveSeconds = 0;
    int words = 0, saves = 0;
    for (auto _ : state) {
        // Setup and cleanup stay out of the library's own time. That time still covers the game
        // and the separate saves together; the counters tell them apart.
        state.PauseTiming();
        const std::filesystem::path folder = FreshDataFolder();
        {
            // Within this block, objects are destroyed in reverse order: the handlers before the
            // tweakables and runtime, and the file system last. The block closes before the folder
            // is removed.
            platform::DiskFileSystem disk(folder.string());
            CountingFiles files(disk);
            platform::ServiceSet set;
            set.files = &files;
            platform::ServicesScope scope(set);
            engine::Runtime runtime;
            // The same seed in each iteration makes the games draw the same random sequence, so
            // their times can be compared.
            engine::Random::Seed(7);
            Tweakables tweakables;
            Handlers handlers(tweakables, ESpeechMode::Partiel);
            GameMenu menu;
            handlers.grid->SetPorts({nullptr, nullptr, nullptr, &menu});
            state.ResumeTiming();

            const auto start = Clock::now();
            // No grid is passed here, unlike in the 15 by 15 benchmark; the record checked after
            // the game is that of grid 1.
            handlers.grid->Init(nullptr);
            const int answered = PlayWholeGame(runtime, *handlers.grid, *handlers.writing);
            const auto played = Clock::now();
            // Copied before the loop below, whose own saves go through the same file system and
            // must not extend the loop's bound.
            const int gameSaves = files.writes;
            // The saves alone: the same number of whole-record saves of the same record.
            for (int i = 0; i < gameSaves; ++i) tweakables.save.Save();
            const auto saved = Clock::now();

            state.PauseTiming();
            // An unfinished game would have written fewer saves and answered fewer words, so its
            // figures are not accepted.
            if (tweakables.save.GetGridSavedData(1)->_state != E_GridSavedState::Finished) std::abort();
            gameSeconds += std::chrono::duration<double>(played - start).count();
            saveSeconds += std::chrono::duration<double>(saved - played).count();
            words += answered;
            saves += gameSaves;
        }
        std::filesystem::remove_all(folder);
        // The timer must be running again when the iteration ends, because the next one starts by
        // pausing it.
        state.ResumeTiming();
    }
    // Seconds to microseconds per word: 0.02 s over 10 words gives 2000.
    state.counters["us_per_word"] = 1e6 * gameSeconds / words;
    state.counters["saves_alone_us_per_word"] = 1e6 * saveSeconds / words;
    // The game's time includes its own saves, so 1.25 means that everything besides saving adds a
    // quarter to the cost of the saves.
    state.counters["ratio"] = gameSeconds / saveSeconds;
    state.counters["saves_per_game"] = static_cast<double>(saves) / static_cast<double>(state.iterations());
    state.counters["words_per_game"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeSampleGame)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// 15 by 15: across words of 7 letters on even lines, down words of 7 letters on even
// columns, crossing on every even cell; letters from one function so crossings agree.
std::shared_ptr<GridData> Grid15() {
    auto grid = std::make_shared<GridData>();
    grid->_id = 915;
    grid->_width = grid->_height = 15;
    grid->_maxTimer = 900;
    grid->_maxRevealedWords = 6;
    grid->_languageType = ELang::French;
    // Depends on the cell alone, so both words through a cell get the same letter. Cell (2, 4)
    // gives 14 + 12 = 26, and 26 % 26 = 0, an 'A'.
    const auto letter = [](int x, int y) { return static_cast<char>('A' + (x * 7 + y * 3) % 26); };
    int32_t id = 1;
    for (int x = 0; x < 15; x += 2) {
        for (int y0 : {0, 8}) {
            std::string text;
            for (int y = y0; y < y0 + 7; ++y) text += letter(x, y);
            grid->_wordsDatas.emplace_back(id++, text, "clue", E_WordType::None, E_WordGender::None,
                                           E_WordGrammaticalNumber::None, x, y0, E_WordDirection::Horizontal);
        }
    }
    for (int y = 0; y < 15; y += 2) {
        for (int x0 : {0, 8}) {
            std::string text;
            for (int x = x0; x < x0 + 7; ++x) text += letter(x, y);
            grid->_wordsDatas.emplace_back(id++, text, "clue", E_WordType::None, E_WordGender::None,
                                           E_WordGrammaticalNumber::None, x0, y, E_WordDirection::Vertical);
        }
    }
    for (int x = 0; x < 15; ++x) {
        for (int y = 0; y < 15; ++y) {
            // Marks exactly the cells no word covers: 49 with both coordinates odd, and 8 each on
            // the middle line and middle column between two words. That makes 65 of 225, leaving
            // 160 letters.
            if ((x % 2 == 1 && y % 2 == 1) || (x == 7 && y % 2 == 0) || (y == 7 && x % 2 == 0)) {
                grid->_blackSpotsDatas.push_back({x, y});
            }
        }
    }
    return grid;
}

void BM_SelectNextWordAndDeal15(benchmark::State& state) {
    const std::filesystem::path folder = FreshDataFolder();
    {
        platform::DiskFileSystem disk(folder.string());
        platform::ServiceSet set;
        set.files = &disk;
        platform::ServicesScope scope(set);
        engine::Runtime runtime;
        Tweakables tweakables;
        Handlers handlers(tweakables, ESpeechMode::Sans);
        handlers.grid->Init(Grid15());
        // After SkipWithError the timed loop runs no iteration, so a refused grid is never
        // selected from.
        if (handlers.grid->GridData() == nullptr) state.SkipWithError("the 15 by 15 grid was refused");
        for (auto _ : state) {
            // No word is answered between selections, so each iteration works on a grid with all
            // words still to be found.
            handlers.grid->SelectNextWord(true);
            benchmark::DoNotOptimize(handlers.writing->KeyboardCharacters().data());
        }
        // Checked once, outside the timing. The null test keeps a refused grid from having its
        // error replaced by this one.
        if (handlers.grid->GridData() != nullptr && handlers.writing->KeyboardCharacters().size() != 18u) {
            state.SkipWithError("unexpected keyboard");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SelectNextWordAndDeal15)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
