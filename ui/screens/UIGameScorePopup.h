/*
 * Declares the end-of-grid popup, which gameplay code drives through IScorePopup. Init shows the
 * result, and PresentVocalScore speaks it as a separate step.
 */
#pragma once
// Over the finished grid: the three goals with their stars, the star sounds, the spoken
// summary, and the way back to the main menu.
#include "gameplay/GameplayPorts.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class Image;
class Label;
}  // namespace echogrid::engine::ui
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class GridHandler;

class UIGameScorePopup : public UIPopup, public IScorePopup {
public:
    // Seconds between showing the rows and the first star sound.
    static constexpr float kFirstStarDelay = 0.2f;
    // Seconds between two star sounds.
    static constexpr float kStarInterval = 0.4f;

    engine::SceneObject* _totalNavigationExtraCollider = nullptr;
    engine::ui::Image* _gridWordsBgImg = nullptr;
    engine::ui::Image* _gridWordsIconImg = nullptr;
    engine::ui::Label* _gridWordsLbl = nullptr;
    engine::ui::Image* _gridWordsStarImg = nullptr;
    engine::ui::Image* _elapsedTimeBgImg = nullptr;
    engine::ui::Image* _elapsedTimeIconImg = nullptr;
    engine::ui::Label* _elapsedTimeLbl = nullptr;
    engine::ui::Image* _elapsedTimeStarImg = nullptr;
    engine::ui::Image* _revealedWordsBgImg = nullptr;
    engine::ui::Image* _revealedWordsIconImg = nullptr;
    engine::ui::Label* _revealedWordsLbl = nullptr;
    engine::ui::Image* _revealedWordsStarImg = nullptr;
    toolkit::Button* _backBtn = nullptr;
    engine::ui::Image* _backBtnImg = nullptr;
    engine::ui::Label* _backBtnLbl = nullptr;
    engine::ui::Image* _speakBtnImg = nullptr;
    toolkit::Button* _speakBtn = nullptr;
    // Not owned. Set by Init, or by PresentVocalScore when that runs first; while it is null the
    // score counts as one star.
    GridHandler* _gridHandlerRef = nullptr;

    void Init() override;
    void PresentVocalScore() override;
    void OnClickBackBtn();
    void RefreshSkin();
    void RefreshTextsFont();
    void RefreshContent();
    void RefreshTexts();
    // Stars earned, as shown (1 to 3).
    int32_t StarsShown() const;

protected:
    void Awake() override;

private:
    // A coroutine that takes its flags by value, so they stay valid across its pauses even though
    // the caller has long returned.
    engine::Sequence PlayStarsSounds(bool secondStar, bool thirdStar);
};

}  // namespace echogrid
