/*
 * Runs the SDL-backed window and platform services on SDL's dummy drivers, so no display is
 * needed. Input tests push events into SDL's queue and let the window's pump pass them to the UI,
 * where a button counts its clicks. Other tests cover redrawing on change, saved pictures,
 * orientation, the choice of renderer and the microphone permission. Environment variables steer
 * SDL and the engine, so they are set before the code that reads them runs.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Clickable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/backends/SdlDevice.h"
#include "platform/backends/SdlPermissions.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace echogrid::testing {
namespace {

using namespace engine;

// A window on SDL's display-less video driver, with a canvas and a button at the
// lower-left quarter of the screen.
class SdlWindowTest : public EngineTest {
protected:
    void SetUp() override {
        // SDL picks its video driver when the video subsystem starts, so this must come before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = render::SdlWindow::Open("test", 300, 600);
        ASSERT_NE(window, nullptr);
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<ui::Canvas>();
        root->AddComponent<ui::InputReceiver>();
        SceneObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        auto* box = SceneObject::Create("button", root)->AddComponent<ui::RectTransform>();
        // Anchors from 0 to one half with no extra size make the button span x 0 to 150 and, in
        // window pixels counted from the top, y 300 to 600.
        box->SetAnchors({0, 0}, {0.5f, 0.5f});
        box->SetSizeDelta({0, 0});
        box->sceneObject().AddComponent<ui::Image>();
        box->sceneObject().AddComponent<ui::Clickable>()->onClick.Add([this] { ++clicks; });
    }
    void TearDown() override {
        // The fixture's own teardown goes first, then the window, and SDL's video last, since a
        // window must be destroyed while the video subsystem still runs.
        EngineTest::TearDown();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // SDL copies the event into its queue, so the address of a parameter is good enough.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        // Stands for a real mouse; SDL marks mouse events made from touches with
        // SDL_TOUCH_MOUSEID.
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window: 0.1 and 0.9 mean x 30 and y 540 in a
    // 300 x 600 window.
    static SDL_Event Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 42;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    std::unique_ptr<render::SdlWindow> window;
    int clicks = 0;
};

TEST_F(SdlWindowTest, MouseTouchAndBackKeyReachTheUi) {
    EXPECT_EQ(ui::Canvas::ScreenSize(), (ui::Vector2{300, 600}));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 550));
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 550));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 50));  // outside the button
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 50));
    Push(Finger(SDL_FINGERDOWN, 0.1f, 0.9f));
    Push(Finger(SDL_FINGERUP, 0.1f, 0.9f));
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_ESCAPE;
    Push(back);
    // The events wait in SDL's queue until it is pumped. The mouse at (50, 550) and the finger hit
    // the button, the mouse at (250, 50) misses it: two clicks.
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(clicks, 2);
    RunFrames(1);
    EXPECT_TRUE(ui::Input::BackKeyDown());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // A quit event turns the result to false, which tells the caller to stop.
    EXPECT_FALSE(window->PumpEvents());
}

TEST_F(SdlWindowTest, IdleWindowDrawsNothing) {
    EXPECT_TRUE(window->DrawIfNeeded());
    RunFrames(3);
    // Events left over from opening the window are handled here and must not ask for a redraw.
    window->PumpEvents();
    EXPECT_FALSE(window->DrawIfNeeded());
    SceneObject::Find("button")->GetComponent<ui::Image>()->SetColor(ui::Color::Black());
    EXPECT_TRUE(window->DrawIfNeeded());
}

TEST_F(SdlWindowTest, AWindowFrameCanBeSavedAsPng) {
    ASSERT_TRUE(window->DrawIfNeeded());
    const std::string shot = (std::filesystem::temp_directory_path() / "echogrid_window_frame.png").string();
    ASSERT_TRUE(window->renderer().SavePng(shot));
    SDL_Surface* back = IMG_Load(shot.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 300);
    EXPECT_EQ(back->h, 600);
    SDL_FreeSurface(back);
}

TEST_F(SdlWindowTest, DeviceOrientationSwapsTheWindowAndReportsTheNewSize) {
    platform::SdlDevice device(window->window(), "1.2.3");
    EXPECT_EQ(device.ScreenWidth(), 300);
    EXPECT_EQ(device.ScreenHeight(), 600);
    EXPECT_EQ(device.Orientation(), platform::ScreenOrientation::Portrait);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    device.screenResized.Add([&](int32_t w, int32_t h) { sizes.emplace_back(w, h); });
    device.SetOrientation(platform::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(device.Orientation(), platform::ScreenOrientation::LandscapeLeft);
    // Fatal, because the next line reads sizes[0].
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(600, 300));
    device.SetOrientation(platform::ScreenOrientation::LandscapeLeft);  // already so
    device.OnWindowResized(600, 300);                                 // the window's own event, same size
    // Neither repeating the orientation nor reporting an unchanged size may notify the listeners
    // again.
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(device.ApplicationVersion(), "1.2.3");
    EXPECT_EQ(device.Platform(), platform::PlatformKind::Linux);
    // A file URL is refused with a warning instead of being opened.
    EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a web address"));
}

TEST_F(SdlWindowTest, ASoftwareWindowDrawsWithSdlsSoftwareRenderer) {
    // Assignment alone would open the second window while the first still exists.
    window.reset();
    window = render::SdlWindow::Open("software", 200, 100, render::WindowRenderer::Software);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->renderer().software());
    EXPECT_TRUE(window->DrawIfNeeded());
}

TEST(WindowRendererTest, ChosenByTheEnvironmentAndAutoWhenUnknown) {
    const std::pair<const char*, render::WindowRenderer> cases[] = {
        {nullptr, render::WindowRenderer::Auto},
        {"auto", render::WindowRenderer::Auto},
        {"software", render::WindowRenderer::Software},
        {"accelerated", render::WindowRenderer::Accelerated},
        {"gpu", render::WindowRenderer::Auto},
    };
    LogCapture log;
    for (const auto& [value, expected] : cases) {
        if (value != nullptr) setenv("ECHOGRID_RENDERER", value, 1);
        else unsetenv("ECHOGRID_RENDERER");
        EXPECT_EQ(render::WindowRendererFromEnvironment(), expected) << (value ? value : "unset");
    }
    // The environment belongs to the whole process, so later tests must not inherit the last
    // value.
    unsetenv("ECHOGRID_RENDERER");
    EXPECT_EQ(log.Count(LogLevel::Warning, "ECHOGRID_RENDERER 'gpu'"), 1);
    // The second count shows that the known values and the unset variable log no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(SdlDeviceTest, LocaleAndPlatformNames) {
    EXPECT_EQ(platform::FormatLocale("fr", "FR"), "fr-FR");
    EXPECT_EQ(platform::FormatLocale("en", nullptr), "en");
    // Without a language there is no locale, even if the country is known.
    EXPECT_EQ(platform::FormatLocale(nullptr, "US"), "");
    EXPECT_EQ(platform::PlatformFromName("Mac OS X"), platform::PlatformKind::MacOS);
    EXPECT_EQ(platform::PlatformFromName("Haiku"), platform::PlatformKind::Other);
}

TEST(SdlPermissionsTest, MicrophoneFollowsCaptureDevicesAndRequestsAnswerAtPoll) {
    int devices = 0;
    // The device count comes from a callback that reads the local variable, so the test can plug
    // in a microphone later.
    platform::SdlPermissions permissions([&] { return devices; });
    EXPECT_FALSE(permissions.HasPermission(platform::kRecordAudioPermission));
    std::vector<std::pair<std::string, bool>> answers;
    permissions.permissionResult.Add([&](const std::string& p, bool granted) { answers.emplace_back(p, granted); });
    permissions.RequestPermission(platform::kRecordAudioPermission);
    // The answer is held back until Poll, so listeners are not called from inside the request.
    EXPECT_TRUE(answers.empty());
    permissions.Poll();
    devices = 1;  // a microphone is plugged in
    permissions.RequestPermission(platform::kRecordAudioPermission);
    permissions.Poll();
    const std::string mic = platform::kRecordAudioPermission;
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{mic, false}, {mic, true}}));

    // With SDL's own count, on the display-less audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlPermissions real;
    // SDL's argument 1 asks for recording devices. Comparing with SDL's own count makes the test
    // hold on machines with and without a microphone, and a negative count means no permission.
    EXPECT_EQ(real.HasPermission(mic), SDL_GetNumAudioDevices(1) > 0);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace echogrid::testing
