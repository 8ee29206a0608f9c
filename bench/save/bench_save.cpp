// Whole-record save and load of a large user save (200 cached 9x9 grids, 50 progress
// records), against the floor of the same I/O done plainly.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/DiskFileSystem.h"
#include "platform/Services.h"
#include "save/SaveEnvelope.h"
#include "save/UserSave.h"

namespace {

using namespace echogrid;

// The disk backend's write minus the sync: temporary file, one write, close, rename.
class NoSyncFileSystem : public platform::DiskFileSystem {
public:
    using DiskFileSystem::DiskFileSystem;
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the old save in one step.
    platform::FileResult WriteFileAtomic(const std::string& path, const std::string& contents) override {
        const std::string target = platform::ResolvePath(DataFolder(), path);
        const std::string temp = target + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return platform::FileResult::Failure("open");
        // A short write counts as a failure just like -1, and the rename is then skipped, which
        // leaves the previous target as it was.
        const bool written = ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
        ::close(fd);
        if (!written || ::rename(temp.c_str(), target.c_str()) != 0) return platform::FileResult::Failure("write");
        return platform::FileResult::Success();
    }
};

// The folder is made on the first call and shared by all later ones, until main removes it.
// mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a pointer
// to a literal.
std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/echogrid-bench-save-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

void FillLargeRecord(UserSave& save) {
    save.saveFilename = "UserSave.dat";
    save.version = "1.0.0";
    save.firstTime = false;
    for (int g = 0; g < 200; ++g) {
        auto grid = std::make_shared<GridData>();
        grid->_id = 1000 + g;
        grid->_width = grid->_height = 9;
        grid->_difficulty = g % 3;
        grid->_maxTimer = 600;
        grid->_maxRevealedWords = 4;
        grid->_languageType = g % 2 ? ELang::English : ELang::French;
        grid->_versionNb = 3;
        // Grids come in pairs under one local id: g = 0 (French) and g = 1 (English) both get 1, g
        // = 2 and g = 3 get 2.
        grid->_localId = g / 2 + 1;
        for (int w = 0; w < 28; ++w) {
            const bool across = w < 14;
            // The literal is split after the escape because a hex escape takes in every hex digit
            // that follows, and the f of "finition" is one. The split in "fran" "ais" below is
            // there for the same reason.
            GridWordData word(w + 1, "r\xc3\xa9ponse" + std::to_string(w), "Une d\xc3\xa9" "finition assez longue, num\xc3\xa9ro " + std::to_string(w),
                              E_WordType::Noun, E_WordGender::Female, E_WordGrammaticalNumber::Singular,
                              across ? w % 9 : 0, across ? 0 : w % 9,
                              across ? E_WordDirection::Horizontal : E_WordDirection::Vertical,
                              {"homophone" + std::to_string(w)}, {"pluriel"});
            grid->_wordsDatas.push_back(std::move(word));
        }
        // Ten entries but nine different squares: b = 9 gives (0, 0) again, as b = 0 did. The
        // record needs bulk, not a playable grid.
        for (int b = 0; b < 10; ++b) grid->_blackSpotsDatas.push_back({b % 9, (b * 4) % 9});
        // The first 50 grids also get a progress record. It is made from the grid, so this must
        // come before the grid pointer is moved into the save below. Cell g is locked, so each
        // record differs and needs more than g cells.
        if (g < 50) {
            auto saved = std::make_shared<GridSavedData>(grid->CreateEmptySave());
            saved->_state = E_GridSavedState::OnGoing;
            saved->_elapsedTime = 100 + g;
            saved->_cellsSavedData[static_cast<size_t>(g)]._state = E_CellState::Locked;
            save.gamesSavedDatas.push_back(std::move(saved));
        }
        save.gridsRawDatas.push_back(std::move(grid));
    }
    for (int c = 0; c < 40; ++c)
        save.voiceCommandDatas.push_back(std::make_shared<VoiceCommandData>(
            E_VoiceCommand::Game_SelectLine, E_VoiceCommandType::AcceptedParameters,
            std::vector<std::string>{"ligne", "la ligne"}, std::vector<std::string>{"line"}, c));
    for (int t = 0; t < 30; ++t)
        save.localizedTextsDatas.push_back(
            std::make_shared<LocalizedTextData>("VOC_KEY_" + std::to_string(t), "Texte fran\xc3\xa7" "ais", "English text"));
}

// Puts a file system in place as the files service for as long as the object lives. files must
// stay declared before scope: the scope's initializer takes its address, and members are destroyed
// in reverse order, so the scope ends while files still exists.
template <class Files>
struct Installed {
    Files files{Folder()};
    platform::ServicesScope scope{[this] {
        platform::ServiceSet set;
        set.files = &files;
        return set;
    }()};
};

// Filled once and shared by reference, so the cost of building the record falls outside the timed
// loops as long as the first call comes before them.
UserSave& LargeRecord() {
    static UserSave save = [] {
        UserSave s;
        FillLargeRecord(s);
        return s;
    }();
    return save;
}

void BM_SaveWithoutSync(benchmark::State& state) {
    Installed<NoSyncFileSystem> installed;
    auto& save = LargeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save.Save());
    // The size is read after the loop, when the saves have put the file there.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(Folder() + "/UserSave.dat")));
}

// The envelope is built once before the loop, so only open, write, close and rename are timed.
// These are the calls NoSyncFileSystem makes, so the ratio to BM_SaveWithoutSync shows what a save
// costs beyond its I/O.
void BM_PlainWriteRename(benchmark::State& state) {
    const std::string bytes = SaveEnvelope::Wrap(LargeRecord().Serialize());
    const std::string target = Folder() + "/Plain.dat";
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Differs from BM_SaveWithoutSync only in the file system installed, which lets main subtract the
// two times to get the share of the sync.
void BM_SaveWithSync(benchmark::State& state) {
    Installed<platform::DiskFileSystem> installed;
    auto& save = LargeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save.Save());
}

void BM_LoadAndParse(benchmark::State& state) {
    Installed<platform::DiskFileSystem> installed;
    // Saving here first lets this benchmark run alone under a filter, without a file left by the
    // others.
    if (!LargeRecord().Save()) state.SkipWithError("save failed");
    for (auto _ : state) {
        UserSave loaded;
        loaded.saveFilename = "UserSave.dat";
        loaded.LoadFromFile();
        // Must match the 200 grids made by FillLargeRecord; otherwise a load that failed early
        // would be reported as a fast one.
        if (loaded.gridsRawDatas.size() != 200) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.gridsRawDatas.data());
    }
}

// Parses the serialized text from memory, with no file or envelope, as the base for the load
// ratio.
void BM_NlohmannParseOnly(benchmark::State& state) {
    const std::string text = LargeRecord().Serialize();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The five share one unit because main divides and subtracts their times and prints the difference
// as ms.
BENCHMARK(BM_SaveWithoutSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteRename)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);

// Keeps the median real time of each benchmark for the ratio checks.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With repetitions, the first run's time is stored and the median then overwrites it.
            // Without them no median is reported, so the single run's time stands in.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.function_name))
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    int status = 0;
    auto ratio = [&](const char* what, const char* a, const char* b, double limit) {
        // A benchmark left out by a filter has no entry, so its check is skipped and cannot fail
        // the run.
        if (!m.count(a) || !m.count(b)) return;
        const double r = m[a] / m[b];
        std::printf("%s: %s / %s = %.2f (limit %.1f) %s\n", what, a, b, r, limit, r <= limit ? "ok" : "OVER");
        // One ratio over its limit makes the exit code 1. With limit 3.0, 6 ms over 2 ms gives 3.0
        // and passes, while 7 ms gives 3.5 and fails.
        if (r > limit) status = 1;
    };
    ratio("save without sync vs plain write", "BM_SaveWithoutSync", "BM_PlainWriteRename", 3.0);
    ratio("load vs nlohmann parse", "BM_LoadAndParse", "BM_NlohmannParseOnly", 2.0);
    if (m.count("BM_SaveWithSync") && m.count("BM_SaveWithoutSync"))
        std::printf("sync share of a save: %.2f ms\n", m["BM_SaveWithSync"] - m["BM_SaveWithoutSync"]);
    std::printf("save file: %ju bytes\n", static_cast<uintmax_t>(std::filesystem::file_size(Folder() + "/UserSave.dat")));
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return status;
}
