#include "ui/screens/UINoticeCredits.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "ui/screens/GameServices.h"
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
    Speak();
}

void UITextScreen::Speak() const {
    // Read as every screen is in the full voice mode (or when asked): a blind player had
    // no other way to hear the notice or the credits. Line by line, without the markup.
    if (!screens::ShouldSpeak()) return;
    std::vector<std::string> lines;
    std::string text = Localization::GetText(TextKey());  // its tags already as label markup
    for (const char* tag : {"<b>", "</b>"})
        for (std::size_t at; (at = text.find(tag)) != std::string::npos;) text.erase(at, std::string_view(tag).size());
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string heading = titleKey.empty() ? std::string() : Localization::GetText(titleKey);
    // The notice's text opens with its own title.
    if (!heading.empty() && (lines.empty() || lines.front() != heading)) lines.insert(lines.begin(), heading);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) screens::NewSentence(lines[i]);
        else screens::AddSentence(lines[i]);
    }
    screens::ClearInstruction();
}

void UITextScreen::OnLocalize() {
    // An empty titleKey leaves the title's text as it is.
    if (title && !titleKey.empty()) title->SetText(Localization::GetText(titleKey));
    if (text) text->SetText(Localization::GetText(TextKey()));
}

}  // namespace echogrid
