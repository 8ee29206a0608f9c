/*
 * Turns Place values into anchored boxes and puts images, labels and buttons on them. The Make
 * functions all go through MakeBox and PlaceBox, so a single conversion from margins to size and
 * position serves every element built here. Labels also decide at creation whether their text is a
 * key to translate. The font helpers read the current settings at each call and keep no copy.
 */
#include "ui/screens/ScreenBuild.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "localization/OnLocalize.h"
#include "save/Tweakables.h"
#include "ui/toolkit/Button.h"

namespace echogrid::screens {

using engine::ui::Image;
using engine::ui::Label;
using engine::ui::RectTransform;

// Anchor (1, 0.5), size 250 x 120 and offset (-10, 0) give left -260, right 10, bottom -60 and top
// -60: a box spanning 260 to 10 units left of the parent's right edge, centred vertically.
Place Fixed(Vector2 anchor, Vector2 size, Vector2 offset) {
    Place p;
    p.anchorMin = anchor;
    p.anchorMax = anchor;
    // Margins carry the box around the anchor: the pivot follows the anchor.
    p.left = offset.x - size.x * anchor.x;
    p.bottom = offset.y - size.y * anchor.y;
    p.right = -(offset.x + size.x * (1 - anchor.x));
    p.top = -(offset.y + size.y * (1 - anchor.y));
    return p;
}

Place Stretch(float margin) { return Place{{0, 0}, {1, 1}, margin, margin, margin, margin}; }

void PlaceBox(RectTransform* box, const Place& place) {
    if (box == nullptr) return;
    box->SetAnchors(place.anchorMin, place.anchorMax);
    box->SetPivot({0.5f, 0.5f});
    // offsetMin = (left, bottom), offsetMax = (-right, -top)
    const Vector2 offsetMin{place.left, place.bottom};
    const Vector2 offsetMax{-place.right, -place.top};
    // The size delta is relative to the span between the anchors: Stretch(8) gives (-16, -16), 8
    // less on each side. The position is the mean of both offsets only because the pivot was set
    // to the centre above.
    box->SetSizeDelta(offsetMax - offsetMin);
    box->SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
}

SceneObject* MakeBox(SceneObject* parent, const std::string& name, const Place& place) {
    SceneObject* object = SceneObject::Create(name, parent);
    PlaceBox(object->AddComponent<RectTransform>(), place);
    return object;
}

RectTransform* BoxOf(SceneObject* object) { return object ? object->GetComponent<RectTransform>() : nullptr; }

Image* MakeImage(SceneObject* parent, const std::string& name, const Place& place, const std::string& sprite,
                 Color color) {
    SceneObject* object = MakeBox(parent, name, place);
    auto* image = object->AddComponent<Image>(color);
    image->SetSprite(sprite);
    return image;
}

Label* MakeLabel(SceneObject* parent, const std::string& name, const Place& place, const std::string& text,
                 float fontSize) {
    SceneObject* object = MakeBox(parent, name, place);
    // Button captions are text keys ("BTN_..."): shown in the current language, again after each change.
    const bool isKey = text.rfind(kButtonTextKeyPrefix, 0) == 0;
    auto* label = object->AddComponent<Label>(isKey ? Localization::GetText(text) : text);
    label->SetFontSize(fontSize);
    label->SetRaycastTarget(false);
    // The callback keeps a bare label pointer; it sits on the same object as the label. Plain text
    // gets no OnLocalize and stays as given.
    if (isKey) object->AddComponent<OnLocalize>(text, [label](const std::string& shown) { label->SetText(shown); });
    return label;
}

toolkit::Button* MakeButton(SceneObject* parent, const std::string& name, const Place& place, const std::string& text,
                            const std::string& sprite) {
    Image* image = MakeImage(parent, name, place, sprite);
    auto* button = image->sceneObject().AddComponent<toolkit::Button>();
    button->image = image;
    // ButtonLabel finds this child by the name "Label", so the two must change together. The label
    // takes no raycasts, which leaves touches to the button's image.
    Label* label = MakeLabel(&image->sceneObject(), "Label", Stretch(8), text);
    label->SetBold(true);
    return button;
}

Label* ButtonLabel(const toolkit::Button* button) {
    if (button == nullptr) return nullptr;
    SceneObject* child = button->sceneObject().FindChild("Label");
    return child ? child->GetComponent<Label>() : nullptr;
}

void SetShown(SceneObject* object, bool shown) {
    // Compares the object's own flag, not whether its parents are active, and skips SetActive when
    // nothing changes, so it can be called every frame.
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

namespace {
std::string FamilyOf(const std::string& path) {
    // Any path without "OpenDyslexic" in it, an empty one included, falls back to the default
    // family.
    return path.find("OpenDyslexic") != std::string::npos ? "OpenDyslexic" : engine::ui::kDefaultFont;
}
}  // namespace

// This and the plain family read two separate settings, so they can differ.
std::string CurrentFontFamily() { return FamilyOf(Tweakables::Instance().UI.CurrentFontPro()); }
std::string CurrentPlainFontFamily() { return FamilyOf(Tweakables::Instance().UI.CurrentFont()); }

void ApplyCurrentFont(Label* label) {
    if (label == nullptr) return;
    const std::string family = CurrentFontFamily();
    if (label->font() != family) label->SetFont(family);
}

}  // namespace echogrid::screens
