#pragma once
// The themed button of every screen: four looks (normal, hover, pressed, inactive) by
// colour, sprite or a bounce of the scale, a "completed" mark that tints or replaces the
// look, a click event and a UI sound after the click.
#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Clickable.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {
class Image;
}

namespace echogrid::toolkit {

using engine::ui::Color;
using engine::ui::Vector2;

enum class EMode : int32_t { None = 0, Color = 1, Sprite = 2, Bounce = 3 };
enum class ECurrentActive : int32_t { Normal = 0, Hover = 1, Clicked = 2, Inactive = 3 };
enum class ESound : int32_t { None = 0, Click = 1, Open = 2, Close = 3 };

const char* ToString(ECurrentActive state);

class Button : public engine::ui::Clickable {
public:
    static constexpr float kHoverAlpha = 0.78f;
    static constexpr float kClickedAlpha = 0.59f;
    static constexpr float kBounceSeconds = 0.4f;
    static constexpr float kHoverVolume = 0.8f;

    bool interactable = true;
    ESound sound = ESound::None;
    bool separate = false;
    EMode mode = EMode::Color;

    EMode normalMode = EMode::Color;
    Color normalColor{1, 1, 1, 1};
    std::string normalSprite;
    engine::tween::Ease normalCurve = engine::tween::Ease::OutQuad;
    Vector2 normalEndScale{1, 1};

    EMode hoverMode = EMode::Color;
    Color hoverColor{1, 1, 1, kHoverAlpha};
    std::string hoverSprite;
    engine::tween::Ease hoverCurve = engine::tween::Ease::OutQuad;
    Vector2 hoverEndScale{1.1f, 1.1f};

    EMode clickedMode = EMode::Color;
    Color clickedColor{1, 1, 1, kClickedAlpha};
    std::string clickedSprite;
    engine::tween::Ease clickedCurve = engine::tween::Ease::OutQuad;
    Vector2 clickedEndScale{1.1f, 1.1f};

    EMode inactiveMode = EMode::Color;
    Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
    std::string inactiveSprite;
    engine::tween::Ease inactiveCurve = engine::tween::Ease::OutQuad;
    Vector2 inactiveEndScale{1, 1};

    EMode completeMode = EMode::Color;
    Color completeColor{1, 1, 1, 1};
    std::string completeSprite;

    // The button's picture; its own object's image when left empty.
    engine::ui::Image* image = nullptr;
    bool shouldTween = true;

    engine::Event<>& OnClick() { return onClick; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) override;
    // Raised by every SetInteractable with the new value, so that a behaviour on the
    // same object (hold to talk) is locked with the looks.
    engine::Event<bool>& OnInteractableChanged() { return onInteractableChanged_; }
    bool IsComplete() const { return isComplete_; }
    void SetIsComplete(bool value);
    ECurrentActive currentActive() const { return currentActive_; }
    void ChangeModes(EMode newMode);

    // Normal colour newColor, hover newColor at alpha 0.78, pressed at alpha 0.59; the
    // displayed colour changes at the next state change.
    static void ChangeButtonColors(Button* velquinButton, Color newColor);

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Setup();
    Color Tinted(Color c) const { return isComplete_ ? c * completeColor : c; }
    Color StateColor() const;
    void ShowColor(Color c);
    void ShowSprite(const std::string& sprite);
    void Bounce(Vector2 from, Vector2 to, engine::tween::Ease ease);
    void PlayClip(const std::string& clip, float volume);

    bool isComplete_ = false;
    ECurrentActive currentActive_ = ECurrentActive::Normal;
    engine::tween::Tween tween_;
    engine::Event<bool> onInteractableChanged_;
};

}  // namespace echogrid::toolkit
