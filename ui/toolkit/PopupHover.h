#pragma once
// A text bubble shown while the pointer is over an element (the debug console's hints).
// Bubbles live under one shared object "PopupHover" of the first canvas.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/PointerHandler.h"
#include "ui/toolkit/Panels.h"

namespace echogrid::engine::ui {
class Label;
class RectTransform;
}  // namespace echogrid::engine::ui

namespace echogrid::toolkit {

enum class EPopupPos : int32_t { staticOffset = 0, pointerEnter = 1, followMouse = 2 };

class PopupHover : public engine::Component, public engine::ui::PointerHandler {
public:
    static constexpr const char* kSharedParentName = "PopupHover";
    static constexpr float kPadding = 16.0f;

    bool interactable = true;
    EPopupPos pos = EPopupPos::staticOffset;
    engine::ui::Vector2 offset{0, 0};
    EHAlign pivotH = EHAlign::center;
    EVAlign pivotV = EVAlign::middle;
    float maxWidth = 1200.0f;
    int32_t fontSize = 20;
    std::string KEY;

    const std::string& Content() const { return content_; }
    void SetContent(const std::string& value);
    const std::string& KEY_prop() const { return KEY; }
    void SetKEY_prop(const std::string& key);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    engine::SceneObject* bubble() const { return bubble_.Get(); }
    // The bubble's centre for a wanted point: moved by the pivot, kept on the screen.
    engine::ui::Vector2 ReposLocaly(engine::ui::Vector2 position);

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Measure();

    // Weak: the bubble lives under another canvas, which may go first.
    engine::WeakRef<engine::SceneObject> bubble_;
    engine::WeakRef<engine::ui::Label> texts_[2];
    std::string content_;
    bool alreadyDraw_ = false;
};

}  // namespace echogrid::toolkit
