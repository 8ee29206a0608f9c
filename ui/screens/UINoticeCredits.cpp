#include "ui/screens/UINoticeCredits.h"

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UISkinSO.h"

namespace echogrid {

void UITextScreen::Return() { sceneObject().SetActive(false); }

void UITextScreen::OnEnable() {
    Listener::OnEnable();
    screens::ApplyCurrentFont(title);
    if (text) text->SetFont(screens::CurrentPlainFontFamily());
    // Built before any skin is chosen, it was a white button with a white caption.
    const auto& skin = UISkinSO::Current();
    screens::SkinButton(backButton, skin.backBtnColor, skin.backBtnSpr);
}

void UITextScreen::OnLocalize() {
    if (title && !titleKey.empty()) title->SetText(Localization::GetText(titleKey));
    if (text) text->SetText(Localization::GetText(TextKey()));
}

}  // namespace echogrid
