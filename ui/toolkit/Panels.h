#pragma once
// Widgets of the scene layouts: a tab bar, a foldable menu, a sliding panel and a
// sliding log line.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {
class Label;
class RectTransform;
}  // namespace echogrid::engine::ui

namespace echogrid::toolkit {

class Button;

enum class EHAlign : int32_t { left = 0, center = 1, right = 2 };
enum class EVAlign : int32_t { up = 0, middle = 1, down = 2 };

// Buttons as tabs: the selected one carries the completed mark and is drawn on top.
class UITab : public engine::Component {
public:
    bool reverse = false;
    std::vector<Button*> tabs;
    int32_t index = 0;

    virtual void Init();
    virtual void OnChange(int32_t /*newIndex*/) {}
    // Out-of-range indices are ignored.
    void SelectTab(int32_t newIndex);

protected:
    void Start() override { Init(); }

private:
    bool subscribed_ = false;
};

// Shows or hides its content, and re-lays out its parent.
class OpenMenu : public engine::Component {
public:
    engine::ui::RectTransform* parent = nullptr;
    std::vector<engine::SceneObject*> childs;

    bool Active() const { return active_; }
    void SetActive(bool value) { Apply(value, true); }
    void Switch() { SetActive(!active_); }
    void Open() { SetActive(true); }

    // Initial state, applied without sound when the object starts.
    bool active = true;

protected:
    void Start() override { Apply(active, false); }

private:
    void Apply(bool value, bool withSound);
    bool active_ = true;
};

// A panel that slides in from an edge by its anchors and anchored position.
class SlidingMenu : public engine::Component {
public:
    EHAlign horizontalPos = EHAlign::center;
    EVAlign verticalPos = EVAlign::middle;
    float tweenDuration = 0.3f;
    engine::tween::Ease ease = engine::tween::Ease::OutBounce;

    bool IsOpen() const { return isOpen_; }
    void SetIsOpen(bool value) { Move(value, true); }
    void OnSwitch() { SetIsOpen(!isOpen_); }
    void OnOpen() { SetIsOpen(true); }
    void OnClose() { SetIsOpen(false); }

    bool isOpen = true;  // initial state, applied without animation at start

    // The anchored position the panel rests at when open or closed.
    engine::ui::Vector2 Target(bool open) const;

protected:
    void Start() override { Move(isOpen, false); }

private:
    void Move(bool open, bool animate);
    bool isOpen_ = true;
    engine::tween::Tween tween_;
};

// A line that slides in, stays a second and slides out again.
class LogPopup : public engine::Component {
public:
    engine::ui::Label* logText = nullptr;
    engine::ui::Vector2 startPos{0, 0};
    engine::ui::Vector2 endPos{0, 0};

    engine::tween::TweenSequence Log(const std::string& text);
};

}  // namespace echogrid::toolkit
