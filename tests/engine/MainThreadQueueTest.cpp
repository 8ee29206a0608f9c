/*
 * Checks that closures posted from worker threads run on the thread that drives the frames, and
 * that frame hooks run once per frame. RunFrames drains the queue, so nothing posted has an effect
 * before the next frame. The plain counters and vectors need no lock, because only the draining
 * thread touches them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::MainThreadQueue;

using MainThread = EngineTest;

TEST_F(MainThread, ClosuresFromWorkersRunOnTheMainThreadAtTheNextFrame) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> seen;  // touched on the main thread only
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i)
                MainThreadQueue::Post([&, w, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    // Packs worker and index into one number: worker 2, item 37 gives 2037, and
                    // 2037 / 1000 gives back 2. This holds while a worker posts fewer than 1000
                    // items.
                    seen.push_back(w * 1000 + i);
                });
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_TRUE(seen.empty());
    RunFrames(1);
    ASSERT_EQ(seen.size(), 400u);
    EXPECT_TRUE(allOnMain);
    for (int w = 0; w < 4; ++w) {  // each worker's order is kept
        std::vector<int> mine;
        for (int v : seen)
            if (v / 1000 == w) mine.push_back(v);
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    }
}

TEST_F(MainThread, PostDuringDrainWaitsAndHooksRunEachFrame) {
    int later = 0;
    MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { ++later; }); });
    int polls = 0;
    engine::SubscriptionToken token = MainThreadQueue::AddFrameHook([&] { ++polls; });
    MainThreadQueue::AddFrameHook([] { throw std::runtime_error("backend fault"); });
    RunFrames(1);
    // The outer closure ran in this frame, but what it posted waits for the next drain, so a
    // closure that posts again cannot keep one frame busy forever.
    EXPECT_EQ(later, 0);
    RunFrames(1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "backend fault"), 2);
    EXPECT_TRUE(MainThreadQueue::RemoveFrameHook(token));
    RunFrames(1);
    EXPECT_EQ(polls, 2);
}

TEST_F(MainThread, ConcurrentPostAndDrain) {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread worker([&] {
        while (!stop) {
            MainThreadQueue::Post([&] { ++ran; });
            ++posted;
        }
    });
    for (int i = 0; i < 200; ++i) RunFrames(1);
    stop = true;
    worker.join();
    // Runs what was posted after the last of the 200 frames; without it ran could fall short of
    // posted.
    RunFrames(1);
    EXPECT_EQ(ran, posted.load());
}

}  // namespace
}  // namespace echogrid::testing
