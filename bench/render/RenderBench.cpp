// Drawing the 15 × 15 grid screen on SDL's software path (no display).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/render/GridScene.h"
#include "engine/Runtime.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"

namespace {

using namespace echogrid;

// Every frame drawn in full, with the texture caches warm: the cost of any redraw.
void BM_GridFrame(benchmark::State& state) {
    engine::Runtime runtime;
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    auto renderer = engine::render::SdlRenderer::CreateOffscreen(1080, 1920);
    engine::ui::SetTextMetrics(renderer.get());
    bench::GridScene scene = bench::BuildGridScene();
    engine::render::SceneDrawer drawer(*renderer);
    drawer.Draw();
    int second = 0;
    for (auto _ : state) {
        // A ticking timer, as on the game screen.
        scene.timer->SetText("00:" + std::to_string(10 + second++ % 50));
        drawer.Draw();
    }
    engine::ui::SetTextMetrics(nullptr);
}
BENCHMARK(BM_GridFrame)->Unit(benchmark::kMillisecond);

// The same frame with every cache cold (a new renderer each frame): what caching saves.
void BM_GridFrameColdCaches(benchmark::State& state) {
    engine::Runtime runtime;
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    bench::GridScene scene = bench::BuildGridScene();
    for (auto _ : state) {
        auto renderer = engine::render::SdlRenderer::CreateOffscreen(1080, 1920);
        engine::ui::SetTextMetrics(renderer.get());
        engine::render::SceneDrawer drawer(*renderer);
        drawer.Draw();
        engine::ui::SetTextMetrics(nullptr);
    }
}
BENCHMARK(BM_GridFrameColdCaches)->Unit(benchmark::kMillisecond);

// An idle frame: nothing changed, so nothing is drawn.
void BM_IdleFrameCheck(benchmark::State& state) {
    engine::Runtime runtime;
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    auto renderer = engine::render::SdlRenderer::CreateOffscreen(1080, 1920);
    bench::GridScene scene = bench::BuildGridScene();
    engine::render::SceneDrawer drawer(*renderer);
    drawer.Draw();
    for (auto _ : state) benchmark::DoNotOptimize(drawer.DrawIfChanged());
}
BENCHMARK(BM_IdleFrameCheck);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
