#pragma once
// Small helpers to build screens in code: boxes anchored in their parent, images,
// labels and toolkit buttons with a label. Sizes are canvas units (the canvas is about
// 1080 wide in portrait and 1080 high in landscape).
#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {
class Image;
class Label;
class RectTransform;
}  // namespace echogrid::engine::ui

namespace echogrid::toolkit {
class Button;
}

namespace echogrid::screens {

using engine::SceneObject;
using engine::ui::Color;
using engine::ui::Rect;
using engine::ui::Vector2;

// Anchors as fractions of the parent, then margins inward (left, bottom, right, top).
struct Place {
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    float left = 0, bottom = 0, right = 0, top = 0;
};
// A fixed size at an anchor point of the parent, moved by offset.
Place Fixed(Vector2 anchor, Vector2 size, Vector2 offset = {0, 0});
Place Stretch(float margin = 0);

// Smallest touch target, 48 dp at the smallest supported screen (a third of a canvas
// unit per pixel at 360 x 640).
inline constexpr float kMinTouch = 144.0f;
inline constexpr float kBodyFont = 52.0f;
inline constexpr float kTitleFont = 64.0f;

SceneObject* MakeBox(SceneObject* parent, const std::string& name, const Place& place);
engine::ui::RectTransform* BoxOf(SceneObject* object);
void PlaceBox(engine::ui::RectTransform* box, const Place& place);
engine::ui::Image* MakeImage(SceneObject* parent, const std::string& name, const Place& place,
                             const std::string& sprite = "rect", Color color = Color::White());
engine::ui::Label* MakeLabel(SceneObject* parent, const std::string& name, const Place& place,
                             const std::string& text = "", float fontSize = kBodyFont);
// A button with its image on its own object and a child label named "Label".
// A label or button text starting with this is a text key, not the text itself.
inline constexpr const char* kButtonTextKeyPrefix = "BTN_";
toolkit::Button* MakeButton(SceneObject* parent, const std::string& name, const Place& place,
                            const std::string& text = "", const std::string& sprite = "rounded");
// The label of a button made by MakeButton (null for others).
engine::ui::Label* ButtonLabel(const toolkit::Button* button);

void SetShown(SceneObject* object, bool shown);
template <class T>
void SetShown(T* component, bool shown) {
    if (component != nullptr) SetShown(&component->sceneObject(), shown);
}

// The font family of the current settings ("Roboto" or "OpenDyslexic").
std::string CurrentFontFamily();
// The family of the plain text blocks (notice, credits).
std::string CurrentPlainFontFamily();
// The label takes the current font unless it already has it.
void ApplyCurrentFont(engine::ui::Label* label);

}  // namespace echogrid::screens
