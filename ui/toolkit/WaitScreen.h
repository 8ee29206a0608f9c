#pragma once
// The animated loading label: "Loading" followed by 0, 1, 2 then 3 dots, one more every
// half second, and the application version on a second label (hidden).
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace echogrid::engine::ui {
class Label;
}

namespace echogrid::toolkit {

class WaitScreen : public engine::Component {
public:
    engine::ui::Label* text = nullptr;
    std::string phrase = "Loading";
    float waitTime = 0.5f;
    engine::ui::Label* version = nullptr;
    int32_t point = 3;
    float timer = 0.0f;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace echogrid::toolkit
