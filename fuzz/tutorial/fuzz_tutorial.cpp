// Bytes as the tutorial steps file. Whatever is kept must be usable as it stands
// (names, anchors inside the screen, seconds in range); nothing may crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tutorial/TutoSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::string error;
    std::vector<std::string> warnings;
    auto steps = echogrid::ParseTutoSteps(bytes, &error, &warnings);
    if (!steps) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const echogrid::STuto& step : *steps) {
        if (!(step.seconds >= 0.0 && step.seconds <= echogrid::STuto::kMaxSeconds)) std::abort();
        for (const std::string& name : step.sceneObject)
            if (name.empty()) std::abort();
        for (const echogrid::TutoTemplateData& extra : step.templates) {
            if (extra.name.empty()) std::abort();
            for (int axis = 0; axis < 2; ++axis) {
                const float lo = extra.anchorMin[axis];
                const float hi = extra.anchorMax[axis];
                if (!(lo >= 0.0f && hi <= 1.0f && lo <= hi)) std::abort();
            }
            (void)extra.text.In(echogrid::ELang::English);
        }
    }
    return 0;
}
