/*
 * Shows the result of a finished grid as three rows, each tinted by success or failure, and plays
 * one sound per star. Init binds the grid handler first, because the rows, texts and star count
 * are all read through it. RefreshContent then sets colours and stars, starts the sounds as a
 * timed sequence and fills the texts. PresentVocalScore is a separate entry that speaks the score
 * and can bind the handler itself. The back button leads out through the current menu.
 */
#include "ui/screens/UIGameScorePopup.h"

#include <cmath>
#include <cstdlib>

#include "ads/Pub.h"
#include "audio/SoundsFxHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "gameplay/TextTools.h"
#include "localization/Localization.h"
#include "model/GridData.h"
#include "save/Tools.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid {

namespace {
// Fills numbered placeholders in a localized text: values[0] replaces each "{0}", values[1] each
// "{1}". The passes run one after another on the same text, so a value that itself contained "{1}"
// would be replaced by the next pass.
std::string Format(const std::string& key, const std::vector<std::string>& values) {
    std::string text = Localization::GetText(key);
    for (std::size_t i = 0; i < values.size(); ++i)
        text = gameplay_text::ReplaceAll(std::move(text), "{" + std::to_string(i) + "}", values[i]);
    return text;
}
}  // namespace

void UIGameScorePopup::Awake() {
    if (_backBtn) _backBtn->OnClick().Add([this] { OnClickBackBtn(); });
}

void UIGameScorePopup::Init() {
    // Fetched again at each Init, and before RefreshContent, which takes the score from it.
    _gridHandlerRef = screens::Grid();
    RefreshSkin();
    RefreshContent();
}

int32_t UIGameScorePopup::StarsShown() const {
    const ScoreHandler* score = _gridHandlerRef ? _gridHandlerRef->ScoreHandler() : nullptr;
    // The words goal is met by finishing the grid, so the count starts at 1 even when there is no
    // score to read.
    if (score == nullptr) return 1;
    return 1 + (score->ElapsedTimeStarEarned() ? 1 : 0) + (score->RevealedWordStarEarned() ? 1 : 0);
}

void UIGameScorePopup::RefreshContent() {
    screens::SetShown(_totalNavigationExtraCollider, screens::NavigationMode() == ESpeechMode::Total);
    screens::SetShown(_speakBtn, screens::NavigationMode() != ESpeechMode::Sans);
    const auto& skin = UISkinSO::Current();
    for (engine::ui::Image* background : {_gridWordsBgImg, _elapsedTimeBgImg, _revealedWordsBgImg})
        if (background) background->SetSprite(skin.gameTopPartBgSpr);
    const ScoreHandler* score = _gridHandlerRef ? _gridHandlerRef->ScoreHandler() : nullptr;
    const bool second = score && score->ElapsedTimeStarEarned();
    const bool third = score && score->RevealedWordStarEarned();
    // A missed goal keeps its row in the failure colour and only hides the star. The tint depends
    // on the score, which is why it is set here and not in RefreshSkin.
    const auto row = [&](engine::ui::Image* background, engine::ui::Image* star, bool earned) {
        if (background) background->SetColor(earned ? skin._scoreSuccessColor : skin._scoreFailureColor);
        screens::SetShown(star, earned);
    };
    row(_gridWordsBgImg, _gridWordsStarImg, true);
    row(_elapsedTimeBgImg, _elapsedTimeStarImg, second);
    row(_revealedWordsBgImg, _revealedWordsStarImg, third);
    // Calling RefreshContent again replays the sounds; when only the wording changes, RefreshTexts
    // is enough.
    StartSequence(PlayStarsSounds(second, third));
    RefreshTexts();
}

// With all stars the sounds come at about 0.2, 0.6 and 1.0 seconds. If the second star is missed
// its pause is skipped too, so the third sounds at 0.6.
engine::Sequence UIGameScorePopup::PlayStarsSounds(bool secondStar, bool thirdStar) {
    co_await engine::WaitForSeconds(kFirstStarDelay);
    if (auto* sounds = screens::Sounds()) sounds->PlayStar(1);
    co_await engine::WaitForSeconds(kStarInterval);
    if (secondStar) {
        if (auto* sounds = screens::Sounds()) sounds->PlayStar(2);
        co_await engine::WaitForSeconds(kStarInterval);
    }
    if (thirdStar)
        if (auto* sounds = screens::Sounds()) sounds->PlayStar(3);
}

// These are the goals stored in the grid data (_maxTimer, _maxRevealedWords), not the player's own
// figures, which PresentVocalScore speaks.
void UIGameScorePopup::RefreshTexts() {
    const GridData* grid = _gridHandlerRef ? _gridHandlerRef->GridData() : nullptr;
    if (grid == nullptr) return;
    if (_gridWordsLbl) _gridWordsLbl->SetText(Format("SCORE_POPUP_WORDS", {std::to_string(grid->_wordsDatas.size())}));
    if (_elapsedTimeLbl)
        _elapsedTimeLbl->SetText(
            Format("SCORE_POPUP_TIME", {Tools::FormatTimeToStr(grid->_maxTimer)}));
    if (_revealedWordsLbl)
        _revealedWordsLbl->SetText(Format("SCORE_POPUP_REVEALED_WORDS", {std::to_string(grid->_maxRevealedWords)}));
    if (_backBtnLbl) _backBtnLbl->SetText(Localization::GetText("TO_GRID_SELECTION_BTN"));
}

void UIGameScorePopup::PresentVocalScore() {
    const ESpeechMode voice = screens::VoiceMode();
    if (voice != ESpeechMode::Total && voice != ESpeechMode::Partiel) return;
    GridHandler* grid = _gridHandlerRef ? _gridHandlerRef : screens::Grid();
    if (grid == nullptr) return;
    screens::ResetSentence();
    // Rounded down to whole seconds before the split: 125.9 becomes 125, giving 2 minutes and 5
    // seconds.
    const auto t = static_cast<int32_t>(std::floor(grid->ElapsedTime()));
    const int32_t minutes = t / 60;
    const int32_t seconds = std::abs(minutes * 60 - t);
    // Must be stored before StarsShown() runs below: that method reads the member, and with a null
    // handler it would report a single star.
    _gridHandlerRef = grid;
    screens::AddSentence(Format("VOC_ENTERING_SCORE_POPUP_2",
                                {std::to_string(minutes), std::to_string(seconds),
                                 std::to_string(grid->RevealedWordsNb()), std::to_string(StarsShown())}));
    screens::AddSentence(Localization::GetText("VOC_SCORE_POPUP_COMMANDS_DESC_1"));
}

void UIGameScorePopup::OnClickBackBtn() {
    auto* handler = UIHandler::Current();
    if (handler == nullptr || handler->currentUI == nullptr) return;
    // The video is asked for before leaving for the first menu; a menu without a pub goes straight
    // there.
    if (handler->currentUI->pub) handler->currentUI->pub->ShowVideo();
    handler->currentUI->FirstMenu(false);
}

void UIGameScorePopup::RefreshSkin() {
    RefreshTextsFont();
    const auto& skin = UISkinSO::Current();
    // The panel hides the game under it completely.
    if (auto* panel = GetComponent<engine::ui::Image>()) panel->SetColor(skin.wordWritingPopupBgColor);
    for (engine::ui::Label* label : {_gridWordsLbl, _elapsedTimeLbl, _revealedWordsLbl})
        if (label) label->SetColor(skin.gameTopPartFontColor);
    for (engine::ui::Image* icon : {_gridWordsIconImg, _elapsedTimeIconImg, _revealedWordsIconImg})
        if (icon) icon->SetColor(skin.gameTopPartFontColor);
    toolkit::Button::ChangeButtonColors(_backBtn, skin.resumeGameContinueBtnColor);
    if (_backBtnImg) {
        _backBtnImg->SetColor(skin.resumeGameContinueBtnColor);
        _backBtnImg->SetSprite(skin.resumeGameContinueBtnSpr);
    }
    if (_backBtnLbl) _backBtnLbl->SetColor(skin.buttonTextColor);
    toolkit::Button::ChangeButtonColors(_speakBtn, skin.voiceInputBtnColor);
    if (_speakBtnImg) {
        _speakBtnImg->SetSprite(skin.voiceInputBtnSpr);
        _speakBtnImg->SetColor(skin.voiceInputBtnColor);
    }
    // Only the sprite is set here; whether a star is visible is decided by RefreshContent.
    for (engine::ui::Image* star : {_gridWordsStarImg, _elapsedTimeStarImg, _revealedWordsStarImg})
        if (star) star->SetSprite(skin._starSpr);
}

void UIGameScorePopup::RefreshTextsFont() {
    screens::ApplyCurrentFont(_gridWordsLbl);
    for (engine::ui::Label* label : {_elapsedTimeLbl, _revealedWordsLbl, _backBtnLbl}) screens::ApplyCurrentFont(label);
}

}  // namespace echogrid
