/*
 * Turns pointer events and locking into a button's look and sounds. The enter, exit, down and up
 * handlers ignore a locked button, pass the event to Clickable, record the new state and then show
 * a colour, a sprite or a bounce. Those handlers choose the effect by hoverMode alone, while
 * SetInteractable goes by normalMode or inactiveMode. Colours and sprites land on the one image
 * that Setup finds if none was assigned.
 */
#include "ui/toolkit/Button.h"

#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "save/VelquinSettings.h"
#include "ui/toolkit/Cursor.h"

namespace echogrid::toolkit {

using engine::ui::PointerButton;
using engine::ui::PointerEventData;

const char* ToString(ECurrentActive state) {
    switch (state) {
        case ECurrentActive::Normal: return "Normal";
        case ECurrentActive::Hover: return "Hover";
        case ECurrentActive::Clicked: return "Clicked";
        case ECurrentActive::Inactive: return "Inactive";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "Unknown";
}

void Button::Awake() {
    Setup();
    // Reapplies the value the field already holds, so the first look matches it and listeners
    // already added are told of it.
    SetInteractable(interactable);
}

// Can run repeatedly: an assigned image is kept, and the normal sprite is captured only while
// empty, so a hover or pressed picture does not replace it later. Each run does stop a bounce in
// progress.
void Button::Setup() {
    if (image == nullptr) image = GetComponent<engine::ui::Image>();
    if (image != nullptr && normalSprite.empty()) normalSprite = image->sprite();
    tween_.Kill();
    tween_ = {};
}

// Gives the plain colour of the current state; callers pass it through Tinted before showing it.
Color Button::StateColor() const {
    switch (currentActive_) {
        case ECurrentActive::Normal: return normalColor;
        case ECurrentActive::Hover: return hoverColor;
        case ECurrentActive::Clicked: return clickedColor;
        case ECurrentActive::Inactive: return inactiveColor;
    }
    return normalColor;
}

void Button::ShowColor(Color c) {
    if (image != nullptr) image->SetColor(c);
}

void Button::ShowSprite(const std::string& sprite) {
    if (image != nullptr) image->SetSprite(sprite);
}

// Jumps to the first scale and then animates to the second, replacing any running bounce. Equal
// scales, as SetInteractable passes, simply put the button at that size. Does nothing when
// tweening is off or the object has no RectTransform.
void Button::Bounce(Vector2 from, Vector2 to, engine::tween::Ease ease) {
    if (!shouldTween) return;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) return;
    rect->SetLocalScale(from);
    tween_.Kill();
    tween_ = engine::tween::Scale(rect, to, kBounceSeconds).SetEase(ease);
}

// Repaints and notifies even when the value has not changed. Listeners are called last, so they
// find the state, the base class and the look already updated.
void Button::SetInteractable(bool value) {
    Setup();
    interactable = value;
    Clickable::SetInteractable(value);
    if (value) {
        currentActive_ = ECurrentActive::Normal;
        switch (normalMode) {
            case EMode::Color: ShowColor(Tinted(normalColor)); break;
            case EMode::Sprite: ShowSprite(normalSprite); break;
            case EMode::Bounce: Bounce(normalEndScale, normalEndScale, normalCurve); break;
            case EMode::None: break;
        }
    } else {
        currentActive_ = ECurrentActive::Inactive;
        switch (inactiveMode) {
            case EMode::Color: ShowColor(Tinted(inactiveColor)); break;
            case EMode::Sprite: ShowSprite(inactiveSprite); break;
            case EMode::Bounce: Bounce(inactiveEndScale, inactiveEndScale, inactiveCurve); break;
            case EMode::None: break;
        }
    }
    onInteractableChanged_.Invoke(value);
}

// In colour mode the current state's colour is painted again, so a hovered button starts from its
// hover colour and not its normal one. In modes other than sprite and colour only the flag
// changes.
void Button::SetIsComplete(bool value) {
    isComplete_ = value;
    if (completeMode == EMode::Sprite) {
        ShowSprite(value ? completeSprite : normalSprite);
    } else if (completeMode == EMode::Color) {
        ShowColor(Tinted(StateColor()));
    }
}

// Leaves completeMode as it was, so the complete look must be chosen separately.
void Button::ChangeModes(EMode newMode) {
    hoverMode = newMode;
    normalMode = newMode;
    clickedMode = newMode;
    inactiveMode = newMode;
}

// Keeps inactiveColor and does not repaint. The new colours appear at the next state change unless
// the caller also colours the image, as the skinning of the top buttons does.
void Button::ChangeButtonColors(Button* velquinButton, Color newColor) {
    if (velquinButton == nullptr) return;
    velquinButton->normalColor = newColor;
    velquinButton->hoverColor = newColor.WithAlpha(kHoverAlpha);
    velquinButton->clickedColor = newColor.WithAlpha(kClickedAlpha);
}

void Button::PlayClip(const std::string& clip, float volume) {
    auto* audio = AudioManager::Instance();
    // With no audio manager or an empty clip name the button stays silent, so a sound can be left
    // out of the settings.
    if (audio == nullptr || clip.empty()) return;
    audio->PlayOnEffectsChannel(clip, volume);
}

void Button::OnPointerEnter(const PointerEventData& data) {
    if (!interactable) return;
    Clickable::OnPointerEnter(data);
    currentActive_ = ECurrentActive::Hover;
    MyCursorSwitch::SetCursor(1);
    PlayClip(VelquinSettings::Instance().hover, kHoverVolume);
    switch (hoverMode) {
        case EMode::Sprite:
            if (!hoverSprite.empty()) ShowSprite(hoverSprite);
            break;
        case EMode::Color: ShowColor(Tinted(hoverColor)); break;
        case EMode::Bounce: Bounce(normalEndScale, hoverEndScale, hoverCurve); break;
        case EMode::None: break;
    }
}

void Button::OnPointerExit(const PointerEventData& data) {
    if (!interactable) return;
    Clickable::OnPointerExit(data);
    currentActive_ = ECurrentActive::Normal;
    MyCursorSwitch::SetCursor(0);
    switch (hoverMode) {
        case EMode::Sprite:
            // Undoes only what entering did: without a hover sprite the picture was not changed,
            // so there is nothing to restore.
            if (!hoverSprite.empty()) ShowSprite(normalSprite);
            break;
        case EMode::Color: ShowColor(Tinted(normalColor)); break;
        default: break;
    }
}

// Puts back the resting sprite or colour, so a button hidden while hovered or pressed does not
// reappear that way. A locked button keeps its inactive look.
void Button::OnDisable() {
    Clickable::OnDisable();
    if (!interactable) return;
    currentActive_ = ECurrentActive::Normal;
    switch (hoverMode) {
        case EMode::Sprite: ShowSprite(normalSprite); break;
        case EMode::Color: ShowColor(Tinted(normalColor)); break;
        default: break;
    }
}

void Button::OnPointerDown(const PointerEventData& data) {
    if (!interactable) return;
    Clickable::OnPointerDown(data);
    currentActive_ = ECurrentActive::Clicked;
    // The pressed look follows the hover mode, as the hover and release steps do.
    switch (hoverMode) {
        case EMode::Sprite:
            if (!clickedSprite.empty()) ShowSprite(clickedSprite);
            break;
        case EMode::Color: ShowColor(Tinted(clickedColor)); break;
        case EMode::Bounce: Bounce(normalEndScale, clickedEndScale, clickedCurve); break;
        case EMode::None: break;
    }
}

void Button::OnPointerUp(const PointerEventData& data) {
    if (!interactable) return;
    Clickable::OnPointerUp(data);
    // Releasing returns to the hover state and not to normal; it is OnPointerExit that brings back
    // the normal look.
    currentActive_ = ECurrentActive::Hover;
    switch (hoverMode) {
        case EMode::Sprite:
            if (!clickedSprite.empty()) ShowSprite(hoverSprite);
            break;
        case EMode::Color: ShowColor(Tinted(hoverColor)); break;
        default: break;
    }
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (data.button != PointerButton::Left || !sceneObject().activeInHierarchy() || !interactable) return;
    Clickable::OnPointerClick(data);
    // Tested again because the base call can run click handlers, and one of them may have locked
    // the button. No sound is played then.
    if (!interactable) return;
    const auto& settings = VelquinSettings::Instance();
    switch (sound) {
        case ESound::Click: PlayClip(settings.click, 1.0f); break;
        case ESound::Open: PlayClip(settings.open, 1.0f); break;
        case ESound::Close: PlayClip(settings.close, 1.0f); break;
        case ESound::None: break;
    }
}

}  // namespace echogrid::toolkit
