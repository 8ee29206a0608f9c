// CPU share of an idle game window: the 15 × 15 grid screen on display, the frame loop
// running at 60 frames per second (events, Tick, draw when changed) for N seconds.
// Prints the process CPU time over the wall time. Uses whatever SDL video driver is set
// (x11 under Xvfb, or dummy).
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/render/GridScene.h"
#include "engine/Runtime.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/EventSystem.h"

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace echogrid;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    engine::Runtime runtime;
    auto window = engine::render::SdlWindow::Open("EchoGrid idle", 540, 960);
    if (!window) return 1;
    bench::BuildGridScene();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    window->DrawIfNeeded();

    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    engine::RunRealTime(runtime, [&] {
        window->PumpEvents();
        window->DrawIfNeeded();
        ++frames;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() < seconds;
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("video driver %s, %lld frames in %.2f s, %lld drawn, CPU %.3f s = %.2f %% of one core\n",
                SDL_GetCurrentVideoDriver(), static_cast<long long>(frames), wall,
                static_cast<long long>(window->drawer().framesDrawn()), cpu, 100.0 * cpu / wall);
    return 0;
}
