/*
 * Animates a loading label by a countdown in Update, and fills a version label once at the start,
 * then hides it.
 */
#include "ui/toolkit/WaitScreen.h"

#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "platform/Services.h"

namespace echogrid::toolkit {

void WaitScreen::Start() {
    if (version == nullptr) return;
    const auto* device = platform::Services::Current().device;
    version->SetText("Version " + (device ? device->ApplicationVersion() : std::string()));
    version->sceneObject().SetActive(false);
}

void WaitScreen::Update() {
    timer -= static_cast<float>(engine::Time::deltaTime());
    if (timer > 0.0f) return;
    // With the default values, point 3 and timer 0, the first frame wraps to 0 and shows the
    // phrase without dots.
    point = point >= 3 ? 0 : point + 1;
    if (text != nullptr) text->SetText(phrase + std::string(static_cast<std::size_t>(point), '.'));
    timer = waitTime;
}

}  // namespace echogrid::toolkit
