// A process killed at a random moment while it saves, again and again: the file on
// disk must always load whole, as the last record saved or the one being saved.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/DiskFileSystem.h"
#include "platform/Services.h"
#include "save/UserSave.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

// Record number k, big enough (about 20 KB) that a save takes a while.
void FillRecord(UserSave& save, int32_t k) {
    save.version = "v" + std::to_string(k);
    save.voiceCommandsVersionNb = k;
    save.localizedTextsVersionNb = k;
    save.gridsRawDatas.clear();
    for (int g = 0; g < 3; ++g) {
        auto grid = std::make_shared<GridData>();
        grid->_id = g;
        grid->_versionNb = k;
        for (int w = 0; w < 30; ++w) {
            GridWordData word;
            word._id = w;
            word._word = "mot" + std::to_string(k);
            word._definition = "definition " + std::to_string(k) + " of word " + std::to_string(w) +
                               " in a grid that is long enough to matter";
            grid->_wordsDatas.push_back(std::move(word));
        }
        save.gridsRawDatas.push_back(std::move(grid));
    }
}

// True when every field says the same k.
bool IsWholeRecord(const UserSave& save, int32_t& k) {
    k = save.voiceCommandsVersionNb;
    if (save.version != "v" + std::to_string(k) || save.localizedTextsVersionNb != k) return false;
    if (save.gridsRawDatas.size() != 3) return false;
    for (const auto& grid : save.gridsRawDatas) {
        if (grid->_versionNb != k || grid->_wordsDatas.size() != 30) return false;
        for (const auto& word : grid->_wordsDatas)
            if (word._word != "mot" + std::to_string(k)) return false;
    }
    return true;
}

// Writes one byte to `ready` as it starts its first save.
[[noreturn]] void SaveForever(const std::string& folder, int32_t firstK, int ready) {
    platform::DiskFileSystem disk(folder);
    platform::ServiceSet set;
    set.files = &disk;
    platform::Services::Install(set);
    UserSave save;
    save.saveFilename = "UserSave.dat";
    const char go = 1;
    (void)!::write(ready, &go, 1);
    for (int32_t k = firstK;; ++k) {
        FillRecord(save, k);
        save.Save();
    }
}

TEST(SaveCrash, KilledWhileSavingTheFileAlwaysLoadsWhole) {
    char pattern[] = "/tmp/echogrid-save-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;

    platform::DiskFileSystem disk(folder);
    platform::ServiceSet set;
    set.files = &disk;
    platform::ServicesScope scope(set);
    {
        UserSave first;
        first.saveFilename = "UserSave.dat";
        FillRecord(first, 0);
        ASSERT_TRUE(first.Save());
    }

    // Kill moments spread over about two saves from the first one's start, whatever this
    // build's speed and however long the child takes to get going.
    double saveMicros = 0;
    {
        UserSave probe;
        probe.saveFilename = "Probe.dat";
        FillRecord(probe, 1);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(probe.Save());
        saveMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 5;
    }
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMicros(0, static_cast<int>(2.5 * saveMicros) + 500);
    int32_t lastK = 0;
    int advanced = 0;
    constexpr int kKills = 200;
    for (int i = 0; i < kKills; ++i) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(folder, lastK + 1, ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "kill " << i;
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

        testing::LogCapture logs;
        UserSave loaded;
        loaded.saveFilename = "UserSave.dat";
        loaded.LoadFromFile();
        ASSERT_EQ(logs.Count(engine::LogLevel::Error), 0) << "kill " << i << ": " << logs.Lines().at(0).text;
        int32_t k = -1;
        ASSERT_TRUE(IsWholeRecord(loaded, k)) << "kill " << i;
        ASSERT_GE(k, lastK) << "kill " << i << ": an older record came back";
        if (k > lastK) ++advanced;
        lastK = k;
    }
    // Both outcomes must have happened for the test to mean anything.
    EXPECT_GT(advanced, 0);
    EXPECT_LT(advanced, kKills);
    size_t leftovers = 0;
    for (const auto& name : disk.List(folder)) leftovers += name.find(".tmp.") != std::string::npos;
    std::cout << "[ info ] " << leftovers << " temporary files left by killed saves; " << kKills << " kills, the file moved on " << advanced << " times, last record " << lastK
              << ", one save " << saveMicros << " us\n";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace echogrid
