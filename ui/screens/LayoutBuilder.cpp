/*
 * Builds the whole screen tree in code and stores pointers to the pieces in the components that
 * run them. BuildScreens makes the canvas and the UIHandler, then calls BuildLayout for each pair
 * of navigation mode and orientation. BuildLayout takes its measurements from GeometryFor and
 * passes them down to the game screen and its two popups, so the regions are decided in one place.
 * Layouts, game screen, popups and text screens are handed back inactive; showing them is left to
 * the components. The click handlers capture raw component pointers.
 */
#include "ui/screens/LayoutBuilder.h"

#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "localization/OnLocalize.h"
#include "ui/screens/ScreenAdsAdapters.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIGameScorePopup.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UINoticeCredits.h"
#include "ui/screens/MenusBuilder.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/FitText.h"
#include "ui/toolkit/PopupStack.h"
#include "ui/toolkit/WaitScreen.h"

namespace echogrid::screens {

using engine::ui::Alignment;
using engine::ui::GridLayoutGroup;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::RectTransform;

namespace {

// Several regions are measured down from this height: the grids, the landscape word popup, the
// voice input strip and the title and text of the text screens. Changing it moves them all
// together.
constexpr float kTopBar = 170.0f;
constexpr Vector2 kTopButton{150, 150};
constexpr Vector2 kTopBarButton{210, 150};
constexpr float kButtonFont = 44.0f;
// The height also sets the game screen's bottom row, whose top is 40 + 160 = 200 units up. The
// portrait full grid stops at 230, so a taller button needs a larger inset there.
constexpr Vector2 kWideButton{300, 160};
// The game screen's bottom row: Speak in the middle, Previous and Next a gap away on
// either side, in units, so the three never touch from 4:3 to 16:9.
constexpr float kRowSpeakWidth = 260.0f;
constexpr float kRowGap = 40.0f;
constexpr float kRowBottom = 40.0f;

// The regions that differ between the two orientations.
struct Geometry {
    bool portrait = true;
    Place fullGrid;
    Place reducedGrid;
    Place wordPopup;
    Place scorePopup;
    // Where the bottom row is centred (a fraction of the width) and how wide Previous and Next are.
    float bottomRowCentre = 0.5f;
    float sideButtonWidth = kWideButton.x;
    // Inside the word popup, distances from its top: the slots row and the keyboard.
    // Inside the touch form of the word popup.
    Place definition, slots, keyboardBackground, keyboard;
    // From here down the defaults are the portrait values. The portrait branch of GeometryFor
    // leaves them alone and the landscape branch replaces each of them.
    float bottomRowTop = 0.175f;  // fraction of the popup's height (portrait) or units (landscape)
    // Tells how to read bottomRowTop, so the two change together: 0.175 is a share of the popup's
    // height, while 160 read that way would put the row's top 160 popup heights up.
    bool bottomRowInUnits = false;
    float clueFont = kBodyFont;
    Vector2 repeatOffset{-25, -185};
    Vector2 repeatAnchor{1, 1};
    Vector2 repeatSize = kTopButton;
};

// Works in two steps: the orientation fills in every region, then the vocal mode overrides the
// grid and popup areas. Sans and Partiel get equal geometry here; BuildWordPopup makes the
// differences between them.
Geometry GeometryFor(EOrientation orientation, ESpeechMode navigation) {
    Geometry g;
    g.portrait = orientation == EOrientation::Portrait;
    if (g.portrait) {
        g.fullGrid = Place{{0, 0}, {1, 1}, 30, 230, 30, kTopBar + 90};
        // The grid's floor and the popup's ceiling share the 0.58 line and must move together. On
        // a 1920-unit screen the full grid is 1920 - 260 - 230 = 1430 high, and the reduced one
        // about 536 once the lower 58% goes to the popup.
        g.reducedGrid = Place{{0, 0.58f}, {1, 1}, 30, 10, 30, kTopBar + 90};
        g.wordPopup = Place{{0, 0}, {1, 0.58f}, 0, 0, 0, 0};
        g.scorePopup = Place{{0, 0.1f}, {1, 0.85f}, 40, 0, 40, 0};
        // 940 units wide: 70 free on either side of a 16:9 screen, the narrowest (1080).
        g.bottomRowCentre = 0.5f;
        g.sideButtonWidth = kWideButton.x;
        // Fractions of the popup: the same layout from 4:3 to 16:9 screens.
        g.definition = Place{{0, 0.72f}, {1, 1}, 190, 0, 190, 20};
        // The right inset of 190 leaves room for the clue button, which is 150 wide and set 25 in
        // from that side. The row's 57% to 70% band lies between the keyboard, ending at 55.5%,
        // and the clue text, starting at 72%.
        g.slots = Place{{0, 0.57f}, {1, 0.70f}, 40, 0, 190, 0};
        g.keyboardBackground = Place{{0, 0.19f}, {1, 0.555f}, 25, 0, 25, 0};
        g.keyboard = Place{{0, 0.19f}, {1, 0.555f}, 45, 20, 45, 20};
    } else {
        // Landscape: the grid on the left, the popup on the right with a tight vertical
        // budget so that the full keyboard (3 rows of 6) keeps keys near 48 dp.
        g.fullGrid = Place{{0, 0}, {0.42f, 1}, 30, 30, 15, kTopBar + 70};
        // The popup opens beside the grid, not below it, so the grid has the same area whether or
        // not a word is being written.
        g.reducedGrid = g.fullGrid;
        g.wordPopup = Place{{0.42f, 0}, {1, 1}, 15, 0, 0, kTopBar};
        g.scorePopup = Place{{0.2f, 0.05f}, {0.8f, 0.85f}, 0, 0, 0, 0};
        // Under the word popup's area, 860 units wide: on a 4:3 screen (1663 units, the
        // narrowest) it starts 37 right of the popup's left edge and ends 52 short of the side.
        g.bottomRowCentre = 0.71f;
        g.sideButtonWidth = 260.0f;
        // These four boxes stack in units from the popup's top: clue from 10 to 160, slots from
        // 165 to 285, keyboard background from 290. The keyboard takes what is left above the
        // button row. On a 1080-unit screen the popup is 910 high, so the keys get 910 - 293 - 170
        // = 447, or 149 for each of three rows before spacing.
        g.definition = Place{{0, 1}, {1, 1}, 190, -160, 190, 10};
        g.slots = Place{{0, 1}, {1, 1}, 190, -285, 40, 165};
        g.keyboardBackground = Place{{0, 0}, {1, 1}, 25, 168, 25, 290};
        g.keyboard = Place{{0, 0}, {1, 1}, 40, 170, 40, 293};
        g.bottomRowTop = 160;
        g.bottomRowInUnits = true;
        g.clueFont = 44;
        // In landscape the clue button moves to the left, beside the slots, whose left inset of
        // 190 makes room for its 25 offset and 150 width.
        g.repeatOffset = {25, -170};
        g.repeatAnchor = {0, 1};
        g.repeatSize = {150, 115};
    }
    // The vocal layout never shrinks the grid: its clue panel sits beside or below the
    // grid, clear of the speak button.
    if (navigation == ESpeechMode::Total) {
        if (g.portrait) {
            g.fullGrid = Place{{0, 0.40f}, {1, 1}, 30, 10, 30, kTopBar + 90};
            // Assigned again because the portrait branch gave the reduced grid a smaller area of
            // its own, and a copied Place does not follow later changes to fullGrid.
            g.reducedGrid = g.fullGrid;
            // The popup's floor at 12% is 230 units up on a 1920-unit screen, above the bottom
            // row's top at 200. Its ceiling at 40% is the line where the grid's area begins.
            g.wordPopup = Place{{0, 0.12f}, {1, 0.40f}, 0, 0, 0, 0};
        } else {
            // Landscape already uses one grid area, so just the popup's floor rises: a fifth of a
            // 1080-unit screen is 216, above the row's top at 200.
            g.wordPopup = Place{{0.42f, 0.2f}, {1, 1}, 15, 0, 0, kTopBar};
        }
    }
    return g;
}

// A box of the bottom row, from `from` to `to` units right of the row's centre.
Place InBottomRow(const Geometry& g, float from, float to) {
    // Both anchors are the same point, so the insets act as plain offsets from it: the right one
    // is negated because insets count inwards, and the negative top inset lifts the upper edge to
    // 200. In portrait, Next goes from 170 to 470 and Previous from -470 to -170.
    return Place{{g.bottomRowCentre, 0}, {g.bottomRowCentre, 0}, from, kRowBottom, -to, -(kRowBottom + kWideButton.y)};
}

// Keeps the box where it is while its pivot moves to its top centre.
void TopCentrePivot(RectTransform* box) {
    // The anchored position is that of the pivot, so moving the pivot alone would shift the box.
    // Adding the pivot's move times sizeDelta cancels the shift, for stretched boxes too. The
    // portrait full grid has insets 230 and 260, hence a sizeDelta height of -490; from a centred
    // pivot its y goes from -15 to -15 - 245 = -260, which is the top inset. The old pivot must be
    // read before SetPivot.
    const Vector2 pivot = box->pivot();
    box->SetPivot({0.5f, 1});
    box->SetAnchoredPosition(box->anchoredPosition() + Vector2{(0.5f - pivot.x), (1 - pivot.y)} * box->sizeDelta());
}

// One line that never runs past its button, in either language and font.
toolkit::Button* FitCaption(toolkit::Button* button) {
    // A button without a label passes through unchanged, and the button is returned so that the
    // call can wrap a maker. Each call adds another FitText component, so call it once per button.
    if (Label* label = ButtonLabel(button)) label->sceneObject().AddComponent<toolkit::FitText>()->margin = 4;
    return button;
}

// Stores the button's image through the reference, or null when there is no button, so the image
// field never keeps an older pointer.
SceneObject* ImageButtonPair(toolkit::Button* button, Image*& image) {
    image = button ? button->image : nullptr;
    return button ? &button->sceneObject() : nullptr;
}

// Builds both the vocal form and the touch form in every layout, whatever the navigation mode;
// this function does not choose which one shows. The mode decides just three things: the clue
// button, the slots' side insets and the fifth button of the bottom row.
UIGameWordWritingPopup* BuildWordPopup(SceneObject* parent, const Geometry& g, ESpeechMode navigation) {
    SceneObject* object = MakeBox(parent, "WordWritingPopup", g.wordPopup);
    auto* popup = object->AddComponent<UIGameWordWritingPopup>();

    // Fully vocal form: the clue and the band with what was heard.
    SceneObject* total = MakeBox(object, "TotalContainer", Stretch());
    popup->_totalContainer = BoxOf(total);
    MakeImage(total, "TotalBackground", Stretch(10), "rounded", Color{0, 0, 0, 0.85f})->SetRaycastTarget(false);
    popup->_totalDefinitionLbl = MakeLabel(total, "Definition", Place{{0, 0.35f}, {1, 1}, 40, 0, 40, 30}, "", kTitleFont);
    SceneObject* band = MakeBox(total, "PlayerInput", Place{{0, 0.05f}, {1, 0.32f}, 40, 0, 40, 0});
    popup->_totalPlayerInputContainer = BoxOf(band);
    popup->_totalPlayerInputBg = MakeImage(band, "Background", Stretch(), "rounded");
    popup->_totalPlayerInputLbl = MakeLabel(band, "Said", Stretch(10), "", kTitleFont);

    // Touch form: clue, slots, keyboard and the action buttons.
    SceneObject* touch = MakeBox(object, "SansPartielContainer", Stretch());
    popup->_sansPartielContainer = BoxOf(touch);
    popup->_backgroundImg = MakeImage(touch, "Background", Stretch(10), "rounded");
    popup->_changeOrientationBtn = MakeButton(touch, "OrientationButton", Fixed({0, 1}, kTopButton, {25, -25}), "BTN_ROTATE");
    ImageButtonPair(popup->_changeOrientationBtn, popup->_changeOrientationBtnImg);
    popup->_closeBtn = MakeButton(touch, "CloseButton", Fixed({1, 1}, kTopButton, {-25, -25}), "BTN_CLOSE");
    ImageButtonPair(popup->_closeBtn, popup->_closeBtnImg);
    ButtonLabel(popup->_closeBtn)->SetFontSize(kButtonFont);
    ButtonLabel(popup->_changeOrientationBtn)->SetFontSize(kButtonFont);
    FitCaption(popup->_closeBtn);
    FitCaption(popup->_changeOrientationBtn);
    popup->_sansPartialDefinitionLbl =
        MakeLabel(touch, "Definition", g.definition, "", g.clueFont);
    // The clue button's fields are assigned in Partiel alone. In the other modes this builder
    // leaves them as the popup component initialised them, so code that uses them must allow for
    // that.
    if (navigation == ESpeechMode::Partiel) {
        popup->_repeatDefinitionBtn =
            MakeButton(touch, "RepeatButton", Fixed(g.repeatAnchor, g.repeatSize, g.repeatOffset), "BTN_CLUE");
        ImageButtonPair(popup->_repeatDefinitionBtn, popup->_repeatDefinitionBtnImg);
        ButtonLabel(popup->_repeatDefinitionBtn)->SetFontSize(kButtonFont);
        FitCaption(popup->_repeatDefinitionBtn);
    }
    Place slotsPlace = g.slots;
    // Changes the local copy, not the shared geometry. On a 1080-unit wide portrait popup the
    // slots row grows from 1080 - 40 - 190 = 850 to 1000 units.
    if (navigation != ESpeechMode::Partiel) slotsPlace.left = slotsPlace.right = 40;  // no clue button beside
    SceneObject* slots = MakeBox(touch, "Slots", slotsPlace);
    popup->_charactersSlotsContainer = BoxOf(slots);
    popup->_charactersSlotsGridLayoutGroup = slots->AddComponent<GridLayoutGroup>();
    popup->_charactersSlotsGridLayoutGroup->SetChildAlignment(Alignment::MiddleCenter);
    // One fixed row keeps the letters of a word on a single line, however many slots are active.
    popup->_charactersSlotsGridLayoutGroup->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    popup->_charactersSlotsGridLayoutGroup->SetConstraintCount(1);
    // All the slots are made once, inactive, and pushed in index order, so entry i of
    // _charactersSlots is the object named "Slot" followed by i. kSlotObjects is therefore the
    // most letters the row can show without making more objects.
    for (int32_t i = 0; i < kSlotObjects; ++i) {
        // The slot's own image is transparent and serves as the button's image, while the
        // underline, background and letter are children that can be changed separately.
        Image* under = MakeImage(slots, "Slot" + std::to_string(i), Place{}, "rect", Color::Clear());
        auto* slot = under->sceneObject().AddComponent<UIGameWordWritingPopup_CharacterSlot>();
        slot->button = under->sceneObject().AddComponent<toolkit::Button>();
        slot->button->image = under;
        slot->button->ChangeModes(toolkit::EMode::None);
        slot->_bottomLineImg = MakeImage(&under->sceneObject(), "Underline", Stretch(), "underline");
        slot->_characterBackgroundImg = MakeImage(&under->sceneObject(), "Background", Stretch(), "rounded");
        slot->_characterLbl = MakeLabel(&under->sceneObject(), "Letter", Stretch(), "", kTitleFont);
        slot->_characterLbl->SetBold(true);
        popup->_charactersSlots.push_back(slot);
        under->sceneObject().SetActive(false);
    }
    popup->_keyboardBackgroundImg =
        MakeImage(touch, "KeyboardBackground", g.keyboardBackground, "rounded");
    popup->_keyboardBackgroundImg->SetRaycastTarget(false);
    SceneObject* keys = MakeBox(touch, "Keyboard", g.keyboard);
    popup->_keyboardKeysContainer = BoxOf(keys);
    popup->_keyboardKeysGridLayoutGroup = keys->AddComponent<GridLayoutGroup>();
    popup->_keyboardKeysGridLayoutGroup->SetChildAlignment(Alignment::MiddleCenter);
    // Like the slots, the keys are made once and left inactive, in index order. Eighteen of them
    // fill the three rows of six the landscape measurements are planned for. The key component
    // reuses the image and label MakeButton already made, so restyling either one also changes the
    // button.
    for (int32_t i = 0; i < kKeyObjects; ++i) {
        toolkit::Button* button = MakeButton(keys, "Key" + std::to_string(i), Fixed({0, 1}, {120, 120}), "");
        SceneObject* keyObject = &button->sceneObject();
        auto* key = keyObject->AddComponent<UIGameWordWritingPopup_KeyboardCharacter>();
        key->button = button;
        key->_rectTransform = BoxOf(keyObject);
        key->_canvasGroup = keyObject->AddComponent<engine::ui::CanvasGroup>();
        key->_backgroundImg = button->image;
        key->_characterLbl = ButtonLabel(button);
        key->_characterLbl->SetFontSize(kTitleFont);
        popup->_keyboardCharacters.push_back(key);
        keyObject->SetActive(false);
    }
    // Bottom row: previous, hint, shuffle, next (and speak in Partiel).
    const bool speak = navigation == ESpeechMode::Partiel;
    // A float so that the divisions below give fractions, and also the loop's limit: with 4
    // columns the speak entry of the table is never reached. Hint, at index 1, spans 0.25 to 0.5
    // of the width with four columns and 0.2 to 0.4 with five.
    const float columns = speak ? 5.0f : 4.0f;
    const std::pair<const char*, const char*> row[] = {
        {"PreviousButton", "BTN_PREVIOUS"}, {"HintButton", "BTN_HINT"}, {"ShuffleButton", "BTN_SHUFFLE"}, {"NextButton", "BTN_NEXT"},
        {"SpeakButton", "BTN_SPEAK"}};
    for (int i = 0; i < static_cast<int>(columns); ++i) {
        const float left = static_cast<float>(i) / columns;
        const float right = static_cast<float>(i + 1) / columns;
        // Portrait: a share of the popup, still the smallest touch height on a 4:3 screen.
        const Place place = g.bottomRowInUnits ? Place{{left, 0}, {right, 0}, 12, 12, 12, -g.bottomRowTop}
                                               : Place{{left, 0}, {right, g.bottomRowTop}, 12, 18, 12, 0};
        toolkit::Button* button = nullptr;
        // Speak goes through the same maker as the other push-to-talk buttons, and gets neither
        // the caption fitting nor the font size applied to its neighbours here.
        if (i == 4) {
            button = MakeSpeakButton(touch, row[i].first, place);
        } else {
            button = FitCaption(MakeButton(touch, row[i].first, place, row[i].second));
            ButtonLabel(button)->SetFontSize(kButtonFont);
        }
        Image* image = button->image;
        // The case numbers follow the order of the row table. Reordering the table without these
        // cases would attach the popup's fields to the wrong buttons.
        switch (i) {
            case 0: popup->_previousBtn = button; popup->_previousBtnImg = image; break;
            case 1: popup->_useHintBtn = button; popup->_useHintBtnImg = image; break;
            case 2: popup->_shuffleBtn = button; popup->_shuffleBtnImg = image; break;
            case 3: popup->_nextBtn = button; popup->_nextBtnImg = image; break;
            default: popup->_speakBtn = button; popup->_speakBtnImg = image; break;
        }
    }
    object->SetActive(false);
    return popup;
}

// The navigation mode is not passed in, so every layout gets the same score popup, including the
// full-size touch area meant for the vocal one. That area's object is handed to the popup as
// _totalNavigationExtraCollider so it can be switched separately.
UIGameScorePopup* BuildScorePopup(SceneObject* parent, const Geometry& g) {
    Image* panel = MakeImage(parent, "ScorePopup", g.scorePopup, "rounded", Color{0, 0, 0, 0.94f});
    SceneObject* object = &panel->sceneObject();
    auto* popup = object->AddComponent<UIGameScorePopup>();
    // In the vocal layout the whole screen answers a touch like the back button.
    toolkit::Button* extra = MakeButton(object, "TotalTouchArea", Stretch(), "", "rect");
    extra->image->SetColor(Color::Clear());
    extra->ChangeModes(toolkit::EMode::None);
    extra->OnClick().Add([popup] { popup->OnClickBackBtn(); });
    popup->_totalNavigationExtraCollider = &extra->sceneObject();
    // Each row points at the popup's own fields, so one loop builds three alike rows and fills
    // twelve fields. The addresses are used before this function returns and are not kept.
    struct Row {
        const char* name;
        Image** bg;
        Image** icon;
        Label** label;
        Image** star;
    };
    const Row rows[] = {
        {"WordsRow", &popup->_gridWordsBgImg, &popup->_gridWordsIconImg, &popup->_gridWordsLbl, &popup->_gridWordsStarImg},
        {"TimeRow", &popup->_elapsedTimeBgImg, &popup->_elapsedTimeIconImg, &popup->_elapsedTimeLbl,
         &popup->_elapsedTimeStarImg},
        {"RevealsRow", &popup->_revealedWordsBgImg, &popup->_revealedWordsIconImg, &popup->_revealedWordsLbl,
         &popup->_revealedWordsStarImg},
    };
    for (int i = 0; i < 3; ++i) {
        // Row tops fall at 0.95, 0.74 and 0.53 of the panel. Each row is 0.18 high, leaving 0.03
        // between neighbours, and the last ends at 0.35, above the buttons at the foot.
        const float top = 0.95f - static_cast<float>(i) * 0.21f;
        Image* bg = MakeImage(object, rows[i].name, Place{{0, top - 0.18f}, {1, top}, 30, 0, 30, 0}, "rounded");
        bg->SetRaycastTarget(false);
        *rows[i].bg = bg;
        *rows[i].icon = MakeImage(&bg->sceneObject(), "Icon", Fixed({0, 0.5f}, {90, 90}, {30, 0}), "circle");
        *rows[i].label = MakeLabel(&bg->sceneObject(), "Label", Place{{0, 0}, {1, 1}, 140, 0, 150, 0}, "", kBodyFont);
        (*rows[i].label)->SetWrap(true);
        *rows[i].star = MakeImage(&bg->sceneObject(), "Star", Fixed({1, 0.5f}, {120, 120}, {-20, 0}), "star");
        (*rows[i].star)->SetPreserveAspect(true);
    }
    // The negative top inset makes the button 170 high, from 30 to 200 units up, matching the
    // height of the speak button beside it.
    popup->_backBtn = FitCaption(MakeButton(object, "BackToMenuButton", Place{{0.05f, 0}, {0.68f, 0}, 0, 30, 0, -(30 + 170)}));
    popup->_backBtnImg = popup->_backBtn->image;
    popup->_backBtnLbl = ButtonLabel(popup->_backBtn);
    // A gap after the back button: two touch targets side by side must not touch.
    popup->_speakBtn = MakeSpeakButton(object, "SpeakButton", Fixed({0.84f, 0}, {190, 170}, {24, 30}));
    popup->_speakBtnImg = popup->_speakBtn->image;
    object->SetActive(false);
    return popup;
}

// Assembles the game screen from the shared geometry and builds its two popups last, as children
// of the same object. The navigation mode affects just the word popup here: the screen's own
// Previous, Speak and Next are made in every mode.
UIGame* BuildGame(SceneObject* parent, const Geometry& g, ESpeechMode navigation) {
    SceneObject* object = MakeBox(parent, UIMode::kGameMenuName, Stretch());
    auto* game = object->AddComponent<UIGame>();
    // The timer and the revealed-words counter mirror each other about the middle: their positions
    // are 320 apart and each is 280 wide, which leaves 40 between them.
    game->_timerBgImg = MakeImage(object, "TimerBackground", Fixed({0.5f, 1}, {280, 130}, {-160, -20}), "rounded");
    game->_timerLbl = MakeLabel(&game->_timerBgImg->sceneObject(), "Timer", Stretch(), "00:00", kTitleFont);
    game->_revealedWordsBgImg =
        MakeImage(object, "RevealedBackground", Fixed({0.5f, 1}, {280, 130}, {160, -20}), "rounded");
    game->_revealedWordsLbl = MakeLabel(&game->_revealedWordsBgImg->sceneObject(), "Revealed", Stretch(), "0", kTitleFont);
    // A strip 70 units high, from 180 to 250 below the top edge. The portrait grids start at 260,
    // just under it.
    game->_voiceInputResultLbl =
        MakeLabel(object, "VoiceInput", Place{{0, 1}, {1, 1}, 40, -(kTopBar + 80), 40, kTopBar + 10}, "", 40);
    // This box and the reduced one draw nothing. They mark out the two areas the grid can occupy,
    // for UIGame to read.
    SceneObject* full = MakeBox(object, "FullSizeGrid", g.fullGrid);
    game->_fullSizeGridRectTransform = BoxOf(full);
    SceneObject* reduced = MakeBox(object, "ReducedSizeGrid", g.reducedGrid);
    game->_reducedSizeGridRectTransform = BoxOf(reduced);
    // Positions of the grid are the top centre of its area: the grid hangs from there.
    for (RectTransform* area : {game->_fullSizeGridRectTransform, game->_reducedSizeGridRectTransform})
        TopCentrePivot(area);
    // The container has no size yet, so moving its pivot to the top leaves its position unchanged.
    // Nothing here gives it a size or puts it in one of the two areas.
    SceneObject* grid = MakeBox(object, "GridContainer", Fixed({0.5f, 0.5f}, {0, 0}));
    TopCentrePivot(BoxOf(grid));
    game->_gridContainer = grid->AddComponent<GridLayoutGroup>();
    game->_gridContainer->SetChildAlignment(Alignment::UpperLeft);
    Image* fx = MakeImage(object, "CheckCross", g.fullGrid, "check");
    fx->SetRaycastTarget(false);
    fx->SetPreserveAspect(true);
    game->_gridCheckCrossImg = fx;
    game->_gridCheckCrossCanvasGroup = fx->sceneObject().AddComponent<engine::ui::CanvasGroup>();
    // Alpha 0 hides the mark while its object stays active. Since it covers the whole grid area,
    // raycasts are turned off on both the image and the group; otherwise an unseen image could
    // take the touches meant for the cells.
    game->_gridCheckCrossCanvasGroup->SetAlpha(0);
    game->_gridCheckCrossCanvasGroup->SetBlocksRaycasts(false);

    // Distance from the row's centre to the near edge of Previous and Next: 130 + 40 = 170. Adding
    // the side button's width gives the row's half width, 470 in portrait and 430 in landscape.
    const float inner = kRowSpeakWidth / 2 + kRowGap;
    game->_previousBtn = FitCaption(
        MakeButton(object, "PreviousButton", InBottomRow(g, -(inner + g.sideButtonWidth), -inner), "BTN_PREVIOUS"));
    game->_previousBtnImg = game->_previousBtn->image;
    game->_nextBtn =
        FitCaption(MakeButton(object, "NextButton", InBottomRow(g, inner, inner + g.sideButtonWidth), "BTN_NEXT"));
    game->_nextBtnImg = game->_nextBtn->image;
    game->_speakBtn =
        MakeSpeakButton(object, "SpeakButton", InBottomRow(g, -kRowSpeakWidth / 2, kRowSpeakWidth / 2));
    game->_speakBtnImg = game->_speakBtn->image;

    game->_wordWritingPopup = BuildWordPopup(object, g, navigation);
    game->_scorePopup = BuildScorePopup(object, g);
    object->SetActive(false);
    return game;
}

// Top must be a component with _button and _backgroundImg fields. It is added to the button's own
// object, so hiding that object hides the button and its behaviour together.
template <class Top>
Top* TopButton(SceneObject* parent, const std::string& name, const Place& place, const std::string& text) {
    toolkit::Button* button = FitCaption(MakeButton(parent, name, place, text));
    auto* top = button->sceneObject().AddComponent<Top>();
    top->_button = button;
    top->_backgroundImg = button->image;
    return top;
}

// A full-screen text with its title and a back button, over the menus and the options.
template <class Screen>
Screen* BuildTextScreen(SceneObject* parent, const std::string& name, const std::string& titleKey) {
    Image* panel = MakeImage(parent, name, Stretch(), "rect", Color{0, 0, 0, 0.97f});
    auto* screen = panel->sceneObject().AddComponent<Screen>();
    // The side insets of 250 keep the title clear of the back button, which is 210 wide and set 15
    // in from the left. The same inset on the right keeps the title centred on the screen.
    screen->title = MakeLabel(&panel->sceneObject(), "Title", Place{{0, 1}, {1, 1}, 250, -(kTopBar + 10), 250, 10},
                              "", kTitleFont);
    screen->title->SetBold(true);
    // The key is stored and not looked up here: both labels start empty, and filling them is left
    // to the screen component.
    screen->titleKey = titleKey;
    screen->text = MakeLabel(&panel->sceneObject(), "Text", Place{{0, 0}, {1, 1}, 60, 60, 60, kTopBar + 40}, "",
                             kBodyFont);
    screen->text->SetAlignment(Alignment::UpperLeft);
    toolkit::Button* back = MakeButton(&panel->sceneObject(), "TextReturnButton", Fixed({0, 1}, kTopBarButton, {15, -10}),
                                       "BTN_BACK");
    ButtonLabel(back)->SetFontSize(kButtonFont);
    FitCaption(back);
    back->OnClick().Add([screen] { screen->Return(); });
    screen->backButton = back;
    panel->sceneObject().SetActive(false);
    return screen;
}

}  // namespace

// Unlike the layouts and popups, the cell is returned active. The outline image belongs to the
// cell's root object and doubles as the button's image.
UIGameGridCell* MakeGridCell(SceneObject* parent, int32_t x, int32_t y) {
    Image* outline = MakeImage(parent, "Cell_" + std::to_string(x) + "_" + std::to_string(y), Fixed({0, 1}, {100, 100}),
                               "rounded_outline", Color{0.5f, 0.5f, 0.5f, 1});
    SceneObject* object = &outline->sceneObject();
    auto* cell = object->AddComponent<UIGameGridCell>();
    cell->cellOutlineImg = outline;
    // Inset by 3 units a side so the outline shows around it as a border: a 100-unit cell has a
    // 94-unit body. The body ignores raycasts, leaving touches to the outline behind it.
    cell->cellImg = MakeImage(object, "Body", Stretch(3), "rect");
    cell->cellImg->SetRaycastTarget(false);
    cell->characterLbl = MakeLabel(object, "Letter", Stretch(), "", UIGameGridCell::kLetterSize);
    cell->characterLbl->SetBold(true);
    cell->button = object->AddComponent<toolkit::Button>();
    cell->button->image = outline;
    cell->button->ChangeModes(toolkit::EMode::None);
    return cell;
}

// Creates one complete layout with its own menus, popups and top buttons, so nothing made here is
// shared with another layout. The UIMode on the root collects the pointers to them.
SceneObject* BuildLayout(SceneObject* parent, ESpeechMode navigation, EOrientation orientation) {
    const Geometry g = GeometryFor(orientation, navigation);
    SceneObject* root = MakeBox(parent, UIHandler::LayoutName(orientation, navigation), Stretch());
    auto* mode = root->AddComponent<UIMode>();
    mode->background = MakeImage(root, "Background", Stretch(), "rect");
    mode->background->SetRaycastTarget(false);

    SceneObject* menus = MakeBox(root, "Menus", Stretch());
    // The main menu must be pushed first: the native ad is attached further down to whatever
    // menuList.front() returns.
    mode->menuList.push_back(BuildMainMenu(menus, orientation));
    mode->menuList.push_back(BuildSizeChoice(menus, orientation));
    mode->menuList.push_back(BuildGridChoice(menus, orientation));
    mode->menuList.push_back(BuildResumeGame(menus, orientation));
    mode->menuList.push_back(BuildGame(menus, g, navigation));

    mode->returnButton = TopButton<UIReturn>(root, "ReturnButton", Fixed({0, 1}, kTopBarButton, {15, -10}), "BTN_BACK");
    mode->infoButton = TopButton<UIInfo>(root, "InfoButton", Fixed({0, 1}, kTopBarButton, {240, -10}), "BTN_INFO");
    mode->optionButton =
        TopButton<UIButtonOption>(root, "OptionButton", Fixed({1, 1}, kTopBarButton, {-15, -10}), "BTN_OPTIONS");
    // The list's type is written out because the three pointers have different types, from which
    // the compiler cannot deduce a common element type.
    for (UITopButton* top : std::initializer_list<UITopButton*>{mode->returnButton, mode->infoButton, mode->optionButton})
        ButtonLabel(top->_button)->SetFontSize(kButtonFont);

    // In the top bar, left of the options: the menus it serves keep their whole height,
    // on 4:3 screens too.
    mode->uispeakButton =
        &MakeSpeakButton(root, "LayoutSpeakButton", Fixed({1, 1}, {240, 150}, {-240, -10}))->sceneObject();
    // The button is made in every mode and hidden in Sans, so uispeakButton always points to an
    // object.
    SetShown(mode->uispeakButton, navigation != ESpeechMode::Sans);

    SceneObject* popupsObject = MakeBox(root, "Popups", Stretch());
    mode->popups = popupsObject->AddComponent<Popups>();
    BuildOptionPopups(popupsObject, mode->popups, orientation);
    mode->notice = BuildTextScreen<UINotice>(root, "Notice", "LEGAL_NOTICE");
    mode->credit = BuildTextScreen<UICredit>(root, "Credits", "CREDITS");

    // The native ad shows on the main menu, where there is room for it.
    mode->pub = BuildPub(root, &mode->menuList.front()->sceneObject(), g.portrait);
    // Unlike the background, this transparent image keeps receiving raycasts, so once activated it
    // covers the layout and takes its touches. It starts inactive to leave the layout usable.
    Image* block = MakeImage(root, "Block", Stretch(), "rect", Color::Clear());
    mode->block = &block->sceneObject();
    mode->block->SetActive(false);
    root->SetActive(false);
    return root;
}

UIHandler* BuildScreens(const ScreensWiring& wiring) {
    SceneObject* root = SceneObject::Create("Screens");
    root->AddComponent<engine::ui::RectTransform>();
    // The 0.5 weighs width and height equally, which keeps the canvas area at 1080 x 1920 square
    // units whatever the screen's shape. A 4:3 landscape screen therefore measures about 1663 x
    // 1247 units, and a 16:9 one 1920 x 1080. The measurements in GeometryFor rest on these sizes.
    root->AddComponent<engine::ui::Canvas>(Vector2{1080, 1920}, 0.5f);
    root->AddComponent<engine::ui::InputReceiver>();
    SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    SceneObject::Create("UIManager")->AddComponent<toolkit::UIManager>();

    SceneObject* handlerObject = MakeBox(root, "UIHandler", Stretch());
    auto* handler = handlerObject->AddComponent<UIHandler>();
    handler->gridHandler = wiring.gridHandler;
    handler->voiceCommandHandler = wiring.voiceCommandHandler;

    // Pairs each navigation mode with the UIHandler field that receives its layout, so the loops
    // below can assign through a pointer to member. A new mode needs an entry in both this table
    // and the landscape one.
    const std::pair<ESpeechMode, SceneObject* UIHandler::*> byNavigation[] = {
        {ESpeechMode::Sans, &UIHandler::sansPortrait}, {ESpeechMode::Partiel, &UIHandler::partielPortrait},
        {ESpeechMode::Total, &UIHandler::totalPortrait}};
    const std::pair<ESpeechMode, SceneObject* UIHandler::*> byNavigationLandscape[] = {
        {ESpeechMode::Sans, &UIHandler::sansPaysage}, {ESpeechMode::Partiel, &UIHandler::partielPaysage},
        {ESpeechMode::Total, &UIHandler::totalPaysage}};
    for (const auto& [navigation, field] : byNavigation)
        handler->*field = BuildLayout(handlerObject, navigation, EOrientation::Portrait);
    for (const auto& [navigation, field] : byNavigationLandscape)
        handler->*field = BuildLayout(handlerObject, navigation, EOrientation::Landscape);

    // The loading panel and the message panel are children of the handler's object, beside the six
    // layouts, so one copy of each serves every mode and orientation.
    Image* loadingPanel = MakeImage(handlerObject, "Loading", Stretch(), "rect", Color::Black());
    auto* wait = loadingPanel->sceneObject().AddComponent<toolkit::WaitScreen>();
    wait->text = MakeLabel(&loadingPanel->sceneObject(), "LoadingText", Fixed({0.5f, 0.5f}, {800, 200}), "", kTitleFont);
    // The animation adds its dots to the phrase, so the phrase, not the label, follows the language.
    wait->text->sceneObject().AddComponent<OnLocalize>("LOADING", [wait](const std::string& shown) { wait->phrase = shown; });
    wait->version = MakeLabel(&loadingPanel->sceneObject(), "Version", Fixed({0.5f, 0}, {800, 120}, {0, 60}), "", 40);
    handler->loading = &loadingPanel->sceneObject();
    handler->loading->SetActive(false);

    Image* messagePanel = MakeImage(handlerObject, "MessagePopup", Stretch(), "rect", Color{0, 0, 0, 0.95f});
    auto* message = messagePanel->sceneObject().AddComponent<UIMessage>();
    message->_messageLbl = MakeLabel(&messagePanel->sceneObject(), "Message", Stretch(80), "", kTitleFont);
    toolkit::Button* close = MakeButton(&messagePanel->sceneObject(), "MessageCloseButton",
                                        Fixed({0.5f, 0}, {400, 170}, {0, 80}), "BTN_OK");
    FitCaption(close);
    message->_closeBtn = close;
    close->OnClick().Add([message] { message->ClosePopup(); });
    handler->messagePopup = message;
    // Outside the layouts: they follow a change of language as roots of their own.
    Localization::RegisterScreenRoot(loadingPanel->sceneObject());
    Localization::RegisterScreenRoot(messagePanel->sceneObject());
    messagePanel->sceneObject().SetActive(false);
    return handler;
}

}  // namespace echogrid::screens
