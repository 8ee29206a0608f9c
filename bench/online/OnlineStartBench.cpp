// A start's requests against the local back office, through the real curl client and the
// content synchronisation: wall time from the first post to the last callback.
//   warm start: every cache current, the four requests only (check + three versions);
//   cold start: empty caches, the four requests then the three downloads.
// Unpaced, frames run back to back, each waiting for socket activity (at most 1 ms): the
// network and the client, not a frame rate. At 60 fps, each frame starts on a 16.7 ms
// beat: what the player waits for, since answers are seen at the next frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "online/DatabaseHandler.h"
#include "online/GridsCatalogHandler.h"
#include "online/OnlineContentManager.h"
#include "platform/backends/CurlHttpClient.h"
#include "platform/doubles/FakePlatform.h"
#include "save/UserSave.h"
#include "tests/online/BackOfficeProcess.h"

namespace {

using namespace echogrid;
using Clock = std::chrono::steady_clock;

struct Bench {
    Bench() : scope(WithCurl()) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        std::string why;
        started = backOffice.Start(ECHOGRID_BACKOFFICE_EXE, std::string(ECHOGRID_SOURCE_DIR) + "/content", &why);
        if (!started) std::fprintf(stderr, "back office not started: %s\n", why.c_str());
        engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
        auto* services = engine::SceneObject::Create("OnlineServices");
        database = services->AddComponent<DatabaseHandler>();
        database->backOfficeBaseUrl = backOffice.BaseUrl();
        database->Init();
        catalog = services->AddComponent<GridsCatalogHandler>(&save);
        save.saveFilename = "UserSave.dat";
    }

    platform::ServiceSet WithCurl() {
        platform::ServiceSet set = fakes.Set();
        set.http = &curl;
        return set;
    }

    void EmptyCaches() { save.ResetStateBeforeLoadingSave(); }

    // One launch; returns seconds from the first post to the last of the start's callbacks.
    double Start(Clock::duration framePeriod = Clock::duration::zero()) {
        VoiceCommandsHandler voice(&save);
        OnlineLocalizedTextsHandler texts(&save);
        OnlineContentManager manager(&save);
        manager.SetServices({catalog, &voice, &texts, nullptr});
        const auto begin = Clock::now();
        manager.LoadGridsVoiceCommandsAndTexts(save.voiceCommandDatas, save.localizedTextsDatas);
        auto last = begin;
        auto nextFrame = begin + framePeriod;
        while (!(manager.LoadingComplete() && manager.ActiveServerConnection()) ||
               curl.InFlightCount() != 0) {
            if (framePeriod == Clock::duration::zero()) {
                curl.Wait(std::chrono::milliseconds(1));
            } else {
                std::this_thread::sleep_until(nextFrame);
                nextFrame += framePeriod;
            }
            const auto now = Clock::now();
            runtime.Tick(std::chrono::duration<double>(now - last).count());
            last = now;
            if (now - begin > std::chrono::seconds(10)) return -1.0;
        }
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }

    engine::Runtime runtime;
    testing::FakePlatform fakes;
    platform::CurlHttpClient curl;
    platform::ServicesScope scope;
    testing::BackOfficeProcess backOffice;
    bool started = false;
    UserSave save;
    DatabaseHandler* database = nullptr;
    GridsCatalogHandler* catalog = nullptr;
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void Report(benchmark::State& state, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return;
    state.counters["median_ms"] = samples[samples.size() / 2] * 1e3;
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10] * 1e3;
}

void RunStarts(benchmark::State& state, bool cold, Clock::duration framePeriod = Clock::duration::zero()) {
    Bench& bench = Shared();
    if (!bench.started) {
        state.SkipWithError("back office not started");
        return;
    }
    if (!cold) {
        bench.EmptyCaches();
        bench.Start();  // fills the caches once
    }
    std::vector<double> samples;
    for (auto _ : state) {
        if (cold) bench.EmptyCaches();
        const double seconds = bench.Start(framePeriod);
        if (seconds < 0) {
            state.SkipWithError("a start did not finish within 10 s");
            return;
        }
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    Report(state, std::move(samples));
}

void BM_WarmStartFourRequests(benchmark::State& state) { RunStarts(state, false); }
void BM_ColdStartWithDownloads(benchmark::State& state) { RunStarts(state, true); }
constexpr auto k60Fps = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
void BM_WarmStartAt60Fps(benchmark::State& state) { RunStarts(state, false, k60Fps); }
void BM_ColdStartAt60Fps(benchmark::State& state) { RunStarts(state, true, k60Fps); }

BENCHMARK(BM_WarmStartFourRequests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ColdStartWithDownloads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_WarmStartAt60Fps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ColdStartAt60Fps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
