/*
 * Implements the message popup, the back, info and options buttons at the top, and the speak
 * button with its drawn microphone. The top buttons share one click hookup and one skinning
 * helper, and pass their clicks to the layout that UIHandler holds as current. MakeSpeakButton
 * assembles its button from parts and leaves the colours to UISpeakButtonFace, which then watches
 * the current skin and font each frame.
 */
#include "ui/screens/UISmallScreens.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/FitText.h"

namespace echogrid {

// The text is stored before Init because Init reads it from _messageContent, both to show it and
// to speak it.
void UIMessage::OpenPopup(const std::string& message) {
    sceneObject().SetActive(true);
    _messageContent = message;
    Init();
}

void UIMessage::ClosePopup() { sceneObject().SetActive(false); }

// Can run again while the popup is open, since it derives everything from _messageContent, the
// current skin and the current font.
void UIMessage::Init() {
    screens::ApplyCurrentFont(_messageLbl);
    if (_messageLbl) _messageLbl->SetText(_messageContent);
    // Made white on white: the only control of the popup, coloured as the menus' buttons.
    const auto& skin = UISkinSO::Current();
    screens::SkinButton(_closeBtn, skin.motCroiseButtonColor, skin.motCroiseButton);
    if (auto* caption = screens::ButtonLabel(_closeBtn)) screens::ApplyCurrentFont(caption);
    // No voice mode is chosen yet at a first start (None), when the one message there is
    // the call for a first connection: a blind player must hear it, as the first run's
    // parameter steps speak then.
    const ESpeechMode voice = screens::VoiceMode();
    if ((voice == ESpeechMode::Total || voice == ESpeechMode::None) && !_messageContent.empty())
        screens::NewSentence(_messageContent);
}

// An empty content means no message has been given yet, so there is nothing to refresh.
void UIMessage::OnLocalize() {
    if (!_messageContent.empty()) Init();
}

// Subclasses supply only OnClick; the virtual call inside the lambda picks the right one at the
// moment of the press.
void UITopButton::Awake() {
    if (_button) _button->OnClick().Add([this] { OnClick(); });
}

namespace {
// Colours the button's states and its background image alike, so that the two agree; the caption
// takes the text colour common to the skin's buttons.
void SkinTopButton(toolkit::Button* button, engine::ui::Image* image, Color color, const std::string& sprite) {
    toolkit::Button::ChangeButtonColors(button, color);
    if (image) {
        image->SetSprite(sprite);
        image->SetColor(color);
    }
    if (auto* label = screens::ButtonLabel(button)) label->SetColor(UISkinSO::Current().buttonTextColor);
}
}  // namespace

void UIReturn::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.backBtnColor, skin.backBtnSpr);
}
void UIReturn::OnClick() {
    if (auto* mode = Mode()) mode->Return(false);
}

// Uses the back button's colour and picture, as the skin has no entries for an info button.
void UIInfo::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.backBtnColor, skin.backBtnSpr);
}
void UIInfo::OnClick() {
    if (auto* mode = Mode()) mode->Info();
}

void UIButtonOption::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.optionsBtnColor, skin.optionsBtnSpr);
}
void UIButtonOption::OnClick() {
    if (auto* mode = Mode()) mode->Option();
}
// The timer is resumed only when the current layout says the game menu is showing; from another
// menu the button is just hidden.
void UIButtonOption::Return() {
    screens::SetShown(&sceneObject(), false);
    auto* mode = Mode();
    if (mode && mode->IsGameMenu())
        if (auto* grid = screens::Grid()) grid->ResumeTime();
}

// Looked up at each call and not stored, so a click goes to whichever layout is current by then.
// Null when there is no handler, which the callers check.
UIMode* UITopButton::Mode() const {
    auto* handler = UIHandler::Current();
    return handler ? handler->currentUI : nullptr;
}

void UISpeakButtonFace::OnEnable() { Refresh(); }

// Comparing addresses is enough to notice another skin, because Load gives the same object for the
// same name while it stays cached. The kept pointer is only compared, never read through.
void UISpeakButtonFace::Update() {
    if (&UISkinSO::Current() != skin_ || screens::CurrentFontFamily() != font_) Refresh();
}

void UISpeakButtonFace::Refresh() {
    const UISkinSO& skin = UISkinSO::Current();
    // Recorded even if parts are missing, otherwise Update would call Refresh again on each frame.
    skin_ = &skin;
    font_ = screens::CurrentFontFamily();
    if (button) {
        // Has to come before the image is coloured, since that colour is read back from the
        // button's own state colours.
        toolkit::Button::ChangeButtonColors(button, skin.voiceInputBtnColor);
        if (button->image) {
            button->image->SetSprite(skin.voiceInputBtnSpr);
            // A locked button keeps its inactive look.
            button->image->SetColor(button->Interactable() ? button->normalColor : button->inactiveColor);
        }
    }
    for (engine::ui::Image* part : icon)
        if (part) part->SetColor(skin.buttonTextColor);
    if (caption) {
        caption->SetColor(skin.buttonTextColor);
        screens::ApplyCurrentFont(caption);
    }
}

namespace screens {

namespace {
constexpr float kSpeakCaptionFont = 44.0f;
// Canvas units: the microphone above the caption, together 124 high, so any button of
// the smallest touch height holds both.
constexpr Vector2 kMicSize{48, 66};
}  // namespace

// The image, the toolkit button, the voice component and the face all sit on one object, which is
// how SpeakBehaviourOf can find the voice component from the button alone.
toolkit::Button* MakeSpeakButton(SceneObject* parent, const std::string& name, const Place& place) {
    engine::ui::Image* image = MakeImage(parent, name, place, UISkinSO::Current().voiceInputBtnSpr);
    SceneObject* object = &image->sceneObject();
    auto* button = object->AddComponent<toolkit::Button>();
    button->image = image;
    button->sound = toolkit::ESound::None;  // the voice component plays the one button sound on press
    auto* speak = object->AddComponent<UISpeakButton>();
    // The captured component lives on the same object as the button, so both go together.
    button->OnInteractableChanged().Add([speak](bool value) { speak->SetInteractable(value); });

    // Raises the centre by 2 + 66 / 2 = 35, which puts the lower edge of the microphone 2 units
    // above the middle of the button and leaves the lower half to the caption.
    SceneObject* mic = MakeBox(object, "Microphone", Fixed({0.5f, 0.5f}, kMicSize, {0, 2 + kMicSize.y / 2}));
    struct Part {
        const char* name;
        Place place;
        const char* shape;
        float radius;
    };
    // Places are fractions of the microphone box. The stem runs from 0.1 to 0.4, overlapping the
    // base (up to 0.12) and the head (from 0.38) so that no gap shows. The head is 0.56 of the
    // width, so a radius of 0.28 of it rounds its ends fully: 13.44 for 26.88 units.
    const Part parts[] = {
        {"Head", Place{{0.22f, 0.38f}, {0.78f, 1}}, "rounded", kMicSize.x * 0.28f},
        {"Stem", Place{{0.44f, 0.1f}, {0.56f, 0.4f}}, "rect", 0},
        {"Base", Place{{0.1f, 0}, {0.9f, 0.12f}}, "rounded", 3},
    };
    auto* face = object->AddComponent<UISpeakButtonFace>();
    for (const Part& part : parts) {
        engine::ui::Image* piece = MakeImage(mic, part.name, part.place, part.shape);
        piece->SetCornerRadius(part.radius);
        // The pieces lie over the button and must not catch the press meant for it.
        piece->SetRaycastTarget(false);
        face->icon.push_back(piece);
    }
    face->caption = MakeLabel(object, "Label", Place{{0, 0.5f}, {1, 0.5f}, 10, -60, 10, 6}, "BTN_SPEAK",
                              kSpeakCaptionFont);
    face->caption->SetBold(true);
    face->caption->sceneObject().AddComponent<toolkit::FitText>()->margin = 4;
    face->button = button;
    // Called by hand because the button, caption and icon were filled in after the component was
    // added; an earlier OnEnable would have found them empty.
    face->Refresh();
    return button;
}

// A null button gives null too, so the caller needs to check only the result.
UISpeakButton* SpeakBehaviourOf(const toolkit::Button* button) {
    return button ? button->sceneObject().GetComponent<UISpeakButton>() : nullptr;
}

}  // namespace screens

}  // namespace echogrid
