/*
 * Builds the widget trees of the menus and popups in code and hands the screen components pointers
 * to their parts. A builder makes an object, adds the screen component to it, then places boxes,
 * labels and buttons under it and stores them in the component's fields. The menus and popups are
 * left inactive, so showing them is up to the caller. Positions are shares of the parent plus
 * margins, and the orientation picks between two sets of numbers. Repeated buttons and panels are
 * kept as templates, functions that fill the root of a copy.
 */
#include "ui/screens/MenusBuilder.h"

#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "localization/OnLocalize.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGridChoice.h"
#include "ui/screens/UIGridSize.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UIResumeGame.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/FitText.h"

namespace echogrid::screens {

using engine::ui::Alignment;
using engine::ui::GridLayoutGroup;
using engine::ui::Image;
using engine::ui::Label;

namespace {

// Below the top bar of the layout (back, info and options buttons).
constexpr float kBelowTopBar = 190.0f;
constexpr float kMenuFont = 56.0f;

// The box hangs from the parent's top edge: both anchors are at height 1, so the top margin lowers
// its upper edge and the negative bottom margin puts its lower edge 130 units further down. With
// top = 190 the title covers 190 to 320 units below the edge.
Label* MenuTitle(SceneObject* parent, const std::string& name, float top) {
    Label* label = MakeLabel(parent, name, Place{{0, 1}, {1, 1}, 60, -(top + 130), 60, top}, "", kTitleFont);
    label->SetBold(true);
    label->SetWrap(true);
    return label;
}

GridLayoutGroup* Layout(SceneObject* object, GridLayoutGroup::Constraint constraint, int32_t count, Vector2 cell,
                        Vector2 spacing) {
    auto* layout = object->AddComponent<GridLayoutGroup>();
    layout->SetConstraint(constraint);
    layout->SetConstraintCount(count);
    layout->SetCellSize(cell);
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(Alignment::MiddleCenter);
    return layout;
}

SceneObject* Menu(SceneObject* parent, const std::string& name) {
    SceneObject* object = MakeBox(parent, name, Stretch());
    object->SetActive(false);
    return object;
}

// A wrapped text that shrinks from its size until its longest word and its lines fit its box.
Label* FitWrapped(Label* label) {
    label->SetWrap(true);
    auto* fit = label->sceneObject().AddComponent<toolkit::FitText>();
    fit->wrapped = true;
    fit->margin = 4;
    return label;
}

toolkit::Button* LabelledButton(SceneObject* parent, const std::string& name, const Place& place, float font = kMenuFont) {
    toolkit::Button* button = MakeButton(parent, name, place);
    if (Label* label = ButtonLabel(button)) {
        label->SetFontSize(font);
        FitWrapped(label);
    }
    return button;
}

// The label shows the key's text, again after every change of language.
void BindText(Label* label, const std::string& key) {
    if (label == nullptr) return;
    // The component sits on the label's own object, so the callback and the label it points to
    // belong together. On another object, the callback could outlive its label.
    label->sceneObject().AddComponent<OnLocalize>(key, [label](const std::string& text) { label->SetText(text); });
}

// A grid menu with its state title and its screen title.
template <class GridMenu>
GridMenu* TitledMenu(SceneObject* menus, const std::string& name) {
    // GridMenu needs the label fields title and title2. The second title starts 140 units under
    // the first, which is 130 high, so the pair ends 460 units below the top edge; the callers
    // start their content under that.
    SceneObject* object = Menu(menus, name);
    auto* menu = object->AddComponent<GridMenu>();
    menu->title = MenuTitle(object, "Title", kBelowTopBar);
    menu->title2 = MenuTitle(object, "Title2", kBelowTopBar + 140);
    menu->title2->SetBold(false);
    return menu;
}

// The root of a template copy made a button (skinned once its label exists).
toolkit::Button* TemplateButton(SceneObject& root) {
    root.AddComponent<engine::ui::RectTransform>();
    auto* image = root.AddComponent<Image>();
    auto* button = root.AddComponent<toolkit::Button>();
    button->image = image;
    return button;
}

}  // namespace

UIMenu* BuildMainMenu(SceneObject* menus, EOrientation orientation) {
    const bool portrait = orientation == EOrientation::Portrait;
    SceneObject* object = Menu(menus, "MainMenu");
    auto* menu = object->AddComponent<UIMotCroise>();
    menu->title = MenuTitle(object, "Title", kBelowTopBar);
    SceneObject* total = MakeBox(object, "MenuArea", Place{{0, 0}, {1, 1}, 40, 40, 40, kBelowTopBar + 150});
    menu->rectTotal = BoxOf(total);
    // The box holds the three cells and their gaps exactly: in portrait 3 * 330 + 2 * 60 = 1110
    // high, in landscape 3 * 450 + 2 * 50 = 1450 wide. A change to the cells or the spacing below
    // must change these numbers too.
    SceneObject* row = MakeBox(total, "Buttons", Fixed({0.5f, 0.5f}, portrait ? Vector2{800, 1110} : Vector2{1450, 450}));
    menu->rectButtons = BoxOf(row);
    if (portrait)
        Layout(row, GridLayoutGroup::Constraint::FixedColumnCount, 1, {800, 330}, {0, 60});
    else
        Layout(row, GridLayoutGroup::Constraint::FixedRowCount, 1, {450, 450}, {50, 0});
    // Pointers to members let one loop fill both fields of a button. The order must match names
    // below, or a button would be stored in another one's field.
    const std::pair<toolkit::Button* UIMotCroise::*, Label* UIMotCroise::*> buttons[] = {
        {&UIMotCroise::news, &UIMotCroise::newsText},
        {&UIMotCroise::current, &UIMotCroise::currentText},
        {&UIMotCroise::finished, &UIMotCroise::finishedText}};
    const char* names[] = {"NewGridsButton", "CurrentGridsButton", "FinishedGridsButton"};
    for (int i = 0; i < 3; ++i) {
        toolkit::Button* button = LabelledButton(row, names[i], Fixed({0, 1}, {100, 100}), kTitleFont);
        menu->*buttons[i].first = button;
        menu->*buttons[i].second = ButtonLabel(button);
    }
    return menu;
}

UIMenu* BuildSizeChoice(SceneObject* menus, EOrientation orientation) {
    const bool portrait = orientation == EOrientation::Portrait;
    auto* menu = TitledMenu<UISizeChoice>(menus, "SizeChoice");
    SceneObject* object = &menu->sceneObject();
    menu->grid = MakeBox(object, "Sizes", Place{{0, 0}, {1, 1}, 60, 220, 60, kBelowTopBar + 320});
    Layout(menu->grid, GridLayoutGroup::Constraint::FixedColumnCount, portrait ? 2 : 5, {380, 380}, {60, 60});
    // Only the recipe is stored here: the function builds one size button on the root it is given.
    // It captures nothing, so it stays valid after this method returns.
    menu->buttonTemplate = {"SizeButton", [](SceneObject& root) {
                                auto* sizeButton = root.AddComponent<UISizeButton>();
                                sizeButton->button = TemplateButton(root);
                                sizeButton->text = MakeLabel(&root, "Label", Stretch(8), "", 96);
                                sizeButton->text->SetBold(true);
                                UISizeChoice::ApplyButtonSkin(sizeButton->button);
                            }};
    return menu;
}

UIMenu* BuildGridChoice(SceneObject* menus, EOrientation orientation) {
    const bool portrait = orientation == EOrientation::Portrait;
    auto* menu = TitledMenu<UIGridChoice>(menus, "GridChoice");
    SceneObject* object = &menu->sceneObject();
    // The right margin of 90 keeps the scroll bar clear: the track runs from 70 to 30 units from
    // the right edge, so 20 units separate it from the viewport. Both use the same top and bottom
    // margins to line up.
    SceneObject* viewport = MakeBox(object, "Viewport", Place{{0, 0}, {1, 1}, 40, 220, 90, kBelowTopBar + 300});
    menu->gridContent = MakeBox(viewport, "Panels", Place{{0, 1}, {1, 1}, 0, -10, 0, 0});
    // High enough for the title and three rows of cells: in portrait 140 + 840 + 20 = 1000, in
    // landscape the rows need 510 of the 520 units left.
    const Vector2 panelSize = portrait ? Vector2{900, 1000} : Vector2{620, 680};
    // From the top: the content's height follows the panels, so centring would move them.
    Layout(menu->gridContent, GridLayoutGroup::Constraint::FixedColumnCount, portrait ? 1 : 2, panelSize, {40, 40})
        ->SetChildAlignment(Alignment::UpperCenter);
    auto* scroll = viewport->AddComponent<engine::ui::ScrollView>(BoxOf(viewport), BoxOf(menu->gridContent));
    scroll->SetHorizontal(false);
    scroll->SetFitContentToLayout(true);
    Image* track = MakeImage(object, "ScrollBar", Place{{1, 0}, {1, 1}, -70, 220, 30, kBelowTopBar + 300}, "rounded",
                             Color{1, 1, 1, 0.15f});
    menu->scrollBarHandle = MakeImage(&track->sceneObject(), "Handle", Place{{0, 0.5f}, {1, 1}}, "rounded");
    scroll->SetVerticalScrollbar(track->sceneObject().AddComponent<engine::ui::Scrollbar>(BoxOf(&menu->scrollBarHandle->sceneObject())));
    // Three columns must fit the panel's inner width: in portrait 3 * 260 + 2 * 30 = 840 of 860
    // units, in landscape 3 * 150 + 2 * 30 = 510 of 580. Change these together with panelSize.
    const float cell = portrait ? 260.0f : 150.0f;
    // cell is captured by value because the function is kept in the menu and can run after this
    // method has returned, when the local is gone.
    menu->panelTemplate = {"Panel", [cell](SceneObject& root) {
                               root.AddComponent<engine::ui::RectTransform>();
                               auto* panel = root.AddComponent<UIGridGrid>();
                               panel->panelImage = root.AddComponent<Image>(Color{1, 1, 1, 0.12f});
                               panel->panelTitleImage = MakeImage(&root, "PanelTitle", Place{{0, 1}, {1, 1}, 0, -120, 0, 0});
                               panel->panelName =
                                   MakeLabel(&panel->panelTitleImage->sceneObject(), "Name", Stretch(), "", kTitleFont);
                               panel->panelName->SetBold(true);
                               panel->grid = MakeBox(&root, "Grids", Place{{0, 0}, {1, 1}, 20, 20, 20, 140});
                               Layout(panel->grid, GridLayoutGroup::Constraint::FixedColumnCount, 3, {cell, cell},
                                      {30, 30})
                                   ->SetChildAlignment(Alignment::UpperCenter);
                           }};
    menu->buttonTemplate = {"GridButton", [](SceneObject& root) {
                                auto* gridButton = root.AddComponent<UIGridButton>();
                                gridButton->button = TemplateButton(root);
                                gridButton->num = MakeLabel(&root, "Label", Place{{0, 0.3f}, {1, 1}, 8, 0, 8, 8}, "", 80);
                                gridButton->num->SetBold(true);
                                for (int k = 0; k < 3; ++k) {
                                    // Three stars side by side, each 0.26 of the button's width
                                    // and 0.01 apart: they start at 0.10, 0.37 and 0.64, and the
                                    // last ends at 0.90, so the row is centred.
                                    const float left = 0.1f + 0.27f * static_cast<float>(k);
                                    Image* star = MakeImage(&root, "Star" + std::to_string(k),
                                                            Place{{left, 0.06f}, {left + 0.26f, 0.32f}}, "star",
                                                            UISkinSO::Current().gridButtonStarColor);
                                    star->SetPreserveAspect(true);
                                    // A touch on a star must reach the button behind it.
                                    star->SetRaycastTarget(false);
                                    gridButton->stars.push_back(&star->sceneObject());
                                }
                                UISizeChoice::ApplyButtonSkin(gridButton->button);
                            }};
    return menu;
}

UIMenu* BuildResumeGame(SceneObject* menus, EOrientation orientation) {
    const bool portrait = orientation == EOrientation::Portrait;
    SceneObject* object = Menu(menus, "ResumeGame");
    auto* menu = object->AddComponent<UIResumeGame>();
    // In portrait the title's two lines, then the objectives, hang from the top bar, and
    // the objectives take the height down to the picture: on a 4:3 screen (1663 units high,
    // the shortest) that is 149 units, on 16:9 229.
    constexpr float kTitleHeight = 166.0f;
    constexpr float kObjectivesTop = kBelowTopBar + kTitleHeight + 10;
    // The box from MenuTitle is replaced just below: in portrait it keeps its top edge but grows
    // from 130 to 166 units, in landscape it becomes a share of the right half.
    menu->_titleLbl = FitWrapped(MenuTitle(object, "Title", kBelowTopBar));
    // In landscape the title heads the right half, beside the picture.
    PlaceBox(BoxOf(&menu->_titleLbl->sceneObject()),
             portrait ? Place{{0, 1}, {1, 1}, 60, -(kBelowTopBar + kTitleHeight), 60, kBelowTopBar}
                      : Place{{0.52f, 0.70f}, {0.97f, 0.86f}});

    struct Objective {
        const char* name;
        Image* UIResumeGame::*bg;
        Image* UIResumeGame::*icon;
        Label* UIResumeGame::*label;
        const char* sprite;
    };
    const Objective objectives[] = {
        {"WordsObjective", &UIResumeGame::_gridWordsBgImg, &UIResumeGame::_gridWordsIconImg, &UIResumeGame::_gridWordsLbl, "check"},
        {"TimeObjective", &UIResumeGame::_timeBgImg, &UIResumeGame::_timeIconImg, &UIResumeGame::_timeLbl, "circle"},
        {"RevealsObjective", &UIResumeGame::_revealedWordsBgImg, &UIResumeGame::_revealedWordsIconImg,
         &UIResumeGame::_revealedWordsLbl, "star"}};
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        // In portrait the objectives are thirds of the width with 15 units inside each side, so
        // neighbours stand 30 apart. In landscape they are rows 0.11 high, one every 0.13: 0.56 to
        // 0.67, 0.43 to 0.54 and 0.30 to 0.41, between the title at 0.70 and the bottom part at
        // 0.29.
        const Place place = portrait ? Place{{f / 3, 0.69f}, {(f + 1) / 3, 1}, 15, 0, 15, kObjectivesTop}
                                     : Place{{0.52f, 0.56f - 0.13f * f}, {0.97f, 0.67f - 0.13f * f}, 0, 0, 0, 0};
        Image* bg = MakeImage(object, objectives[i].name, place, "rounded");
        bg->SetRaycastTarget(false);
        menu->*objectives[i].bg = bg;
        Image* icon = MakeImage(&bg->sceneObject(), "Icon", Fixed({0, 0.5f}, {70, 70}, {20, 0}), objectives[i].sprite);
        icon->SetPreserveAspect(true);
        menu->*objectives[i].icon = icon;
        menu->*objectives[i].label =
            FitWrapped(MakeLabel(&bg->sceneObject(), "Label", Place{{0, 0}, {1, 1}, 100, 0, 10, 0}, "", 40));
    }

    SceneObject* area = MakeBox(object, "GridArea",
                                portrait ? Place{{0.08f, 0.30f}, {0.92f, 0.68f}} : Place{{0.03f, 0.17f}, {0.48f, 0.84f}});
    menu->_gridRectTransform = BoxOf(area);
    // Starts with no size at the centre of the area. Unlike the grids made by Layout it gets no
    // constraint or cell size here, only its alignment.
    SceneObject* grid = MakeBox(area, "GridContainer", Fixed({0.5f, 0.5f}, {0, 0}));
    menu->_gridContainer = grid->AddComponent<GridLayoutGroup>();
    menu->_gridContainer->SetChildAlignment(Alignment::UpperLeft);

    // One place for two boxes: TotalNavigation and OnGoingButtons lie exactly on top of each
    // other, so only one of them should be shown at a time. Neither is hidden here.
    const Place bottom = portrait ? Place{{0, 0.11f}, {1, 0.28f}, 40, 0, 40, 0} : Place{{0.52f, 0.04f}, {0.97f, 0.29f}};
    SceneObject* totalPart = MakeBox(object, "TotalNavigation", bottom);
    menu->_totalNavigationContainer = totalPart;
    menu->_totalNavigationOnGoingGridLbl = MakeLabel(totalPart, "OnGoing", Stretch(), "", kTitleFont);
    Image* buttons = MakeImage(object, "OnGoingButtons", bottom, "rounded");
    menu->_onGoingBtnsContainer = &buttons->sceneObject();
    menu->_onGoingBtnsImg = buttons;
    menu->_onGoingGridLbl = MakeLabel(&buttons->sceneObject(), "OnGoing", Place{{0, 0.62f}, {1, 1}}, "", 48);
    menu->_continueBtn = LabelledButton(&buttons->sceneObject(), "ContinueButton", Place{{0, 0}, {0.5f, 0.62f}, 20, 20, 10, 0});
    menu->_continueBtnImg = menu->_continueBtn->image;
    menu->_continueBtnLbl = ButtonLabel(menu->_continueBtn);
    menu->_restartBtn = LabelledButton(&buttons->sceneObject(), "RestartButton", Place{{0.5f, 0}, {1, 0.62f}, 10, 20, 20, 0});
    menu->_restartBtnImg = menu->_restartBtn->image;
    menu->_restartBtnLbl = ButtonLabel(menu->_restartBtn);
    // The landscape anchor 0.255 is the middle of the grid area, (0.03 + 0.48) / 2, so the button
    // stands centred under the picture.
    toolkit::Button* speak =
        MakeSpeakButton(object, "ResumeSpeakButton",
                        portrait ? Fixed({0.5f, 0}, {240, 150}, {0, 30}) : Fixed({0.255f, 0}, {240, 150}, {0, 20}));
    menu->_speakBtn = speak;
    menu->_speakBtnImg = speak->image;
    return menu;
}

namespace {

// Popup needs the fields title and speakButton. The panel covers the whole parent and is returned
// hidden, with its choices still to be added by Choice.
template <class Popup>
Popup* ParamPanel(SceneObject* parent, const std::string& name, const std::string& titleKey) {
    Image* panel = MakeImage(parent, name, Stretch(), "rect", Color{0, 0, 0, 0.92f});
    SceneObject* object = &panel->sceneObject();
    auto* popup = object->AddComponent<Popup>();
    Label* title = MenuTitle(object, "Title", kBelowTopBar);
    popup->title = &title->sceneObject();
    // A fixed height: a share of a landscape screen is under the smallest touch height.
    popup->speakButton = MakeSpeakButton(object, name + "SpeakButton", Place{{0.38f, 0.02f}, {0.62f, 0.02f}, 0, 0, 0, -160});
    BindText(title, titleKey);
    object->SetActive(false);
    return popup;
}

// A column of choice buttons, each with its name and description keys.
// Under the title: it takes a bigger share of a landscape screen.
toolkit::Button* Choice(UIParamPopup* popup, bool portrait, int index, int count, const char* name, const char* key,
                        const char* desc) {
    // The column ends at 0.18 in portrait and at 0.17 in landscape, above the speak button of
    // ParamPanel. In landscape that is close: the button ends at 0.02 + 160 / 1080 = 0.168 on a
    // canvas 1080 high.
    const float areaTop = portrait ? 0.80f : 0.66f;
    const float areaHeight = portrait ? 0.62f : 0.49f;
    // Each choice takes an equal slice, from the top down. In portrait with three choices a slice
    // is 0.62 / 3 = 0.207, so index 0 spans 0.593 to 0.80. count must be above zero and the same
    // for all choices of a popup, or the slices do not line up.
    const float top = areaTop - areaHeight * static_cast<float>(index) / static_cast<float>(count);
    const float bottom = areaTop - areaHeight * static_cast<float>(index + 1) / static_cast<float>(count);
    toolkit::Button* button =
        LabelledButton(&popup->sceneObject(), name, Place{{0.08f, bottom}, {0.92f, top}, 0, 20, 0, 20}, kMenuFont);
    Label* label = ButtonLabel(button);
    // The name moves to the upper 0.45 of the button so that the description has the lower 0.55.
    // The label is used without a null check, which relies on the button coming from MakeButton.
    PlaceBox(BoxOf(&label->sceneObject()), Place{{0, 0.55f}, {1, 1}, 10, 0, 10, 10});
    BindText(label, key);
    Label* description = MakeLabel(&button->sceneObject(), "Description", Place{{0, 0}, {1, 0.55f}, 20, 10, 20, 0}, "", 38);
    description->SetWrap(true);
    BindText(description, desc);
    return button;
}

}  // namespace

void BuildOptionPopups(SceneObject* popupsObject, Popups* popups, EOrientation orientation) {
    const bool portrait = orientation == EOrientation::Portrait;
    // The order of creation matters: the option panel, its dim layer included, comes before the
    // parameter popups under the same parent, so those are drawn above it.
    Image* optionPanel = MakeImage(popupsObject, "Option", Stretch(), "rect", Color{0, 0, 0, 0.94f});
    SceneObject* optionObject = &optionPanel->sceneObject();
    auto* option = optionObject->AddComponent<UIOption>();
    option->title = MenuTitle(optionObject, "Title", kBelowTopBar);
    option->returnButton = LabelledButton(optionObject, "OptionReturnButton", Fixed({0, 1}, {210, 150}, {15, -10}), 44);
    BindText(ButtonLabel(option->returnButton), "VOC_RETURN");
    // The member names of these rows are easy to confuse: musicButton is the label that shows the
    // value, and musicBtn is the button itself.
    struct Row {
        const char* name;
        Label* UIOption::*rowName;
        Label* UIOption::*value;
        toolkit::Button* UIOption::*button;
    };
    const Row rows[] = {
        {"Music", &UIOption::music, &UIOption::musicButton, &UIOption::musicBtn},
        {"Sound", &UIOption::bruitage, &UIOption::bruitageButton, &UIOption::bruitageBtn},
        {"Vocal", &UIOption::vocal, &UIOption::vocalButton, &UIOption::vocalBtn},
        {"Lang", &UIOption::lang, &UIOption::langButton, &UIOption::langBtn},
        {"Dyslexia", &UIOption::dyslexia, &UIOption::dyslexiaButton, &UIOption::dyslexiaBtn},
    };
    // Portrait: six rows under the title. Landscape: two columns of three rows, the notice
    // and the credits sharing the last, so that every button stays large enough to touch.
    const int perColumn = portrait ? 6 : 3;
    // Together with perColumn this gives the row height: 0.80 / 6 = 0.133 of the screen in
    // portrait, (0.68 - 0.13) / 3 = 0.183 in landscape.
    const float areaTop = portrait ? 0.80f : 0.68f;
    const float areaBottom = portrait ? 0.0f : 0.13f;
    const float step = (areaTop - areaBottom) / static_cast<float>(perColumn);
    // Fills the first column from the top, then the second. In landscape i = 4 gives column 1 and
    // row 1, so the row spans 0.51 to 0.97 across and its top is at 0.68 - 0.183 = 0.497. In
    // portrait i stays below 6, so the column is 0.
    auto rowPlace = [&](int i) {
        const int column = i / perColumn;
        const float top = areaTop - step * static_cast<float>(i % perColumn);
        const float left = portrait ? 0.05f : (column == 0 ? 0.03f : 0.51f);
        const float right = portrait ? 0.95f : (column == 0 ? 0.49f : 0.97f);
        return Place{{left, top - step}, {right, top}, 0, 10, 0, 10};
    };
    for (int i = 0; i < 5; ++i) {
        SceneObject* row = MakeBox(optionObject, std::string(rows[i].name) + "Row", rowPlace(i));
        option->*rows[i].rowName = MakeLabel(row, "Name", Place{{0, 0}, {0.5f, 1}}, "", kMenuFont);
        toolkit::Button* button = LabelledButton(row, std::string(rows[i].name) + "Button", Place{{0.5f, 0}, {1, 1}, 10, 0, 0, 0});
        option->*rows[i].button = button;
        option->*rows[i].value = ButtonLabel(button);
    }
    SceneObject* lastRow = MakeBox(optionObject, "TextsRow", rowPlace(5));
    // In portrait the texts leave the last quarter of the row to the speak button. The row is 0.05
    // to 0.95 of the screen, so they end at 0.05 + 0.75 * 0.90 = 0.725, and the button starts at
    // 0.78.
    const float textsRight = portrait ? 0.75f : 1.0f;
    const Place noticePlace{{0, 0}, {textsRight / 2, 1}, 0, 0, 10, 0};
    const Place creditPlace{{textsRight / 2, 0}, {textsRight, 1}, 10, 0, 0, 0};
    // Landscape: in the top bar, where the layout has its own.
    option->speakButton = MakeSpeakButton(optionObject, "OptionSpeakButton",
                                          portrait ? Place{{0.78f, 0.0f}, {0.97f, step}, 0, 20, 0, 20}
                                                   : Fixed({1, 1}, {240, 150}, {-240, -10}));
    SceneObject* textsParent = lastRow;
    option->noticeBtn = LabelledButton(textsParent, "NoticeButton", noticePlace);
    option->noticeText = ButtonLabel(option->noticeBtn);
    option->creditBtn = LabelledButton(textsParent, "CreditButton", creditPlace);
    option->creditText = ButtonLabel(option->creditBtn);
    // Dims the options while the parameter popups are shown over them.
    Image* dim = MakeImage(optionObject, "ParamBackground", Stretch(), "rect", Color{0, 0, 0, 0.85f});
    // Created after the rows, so it is drawn over them; a control added to the option panel after
    // it would stay bright above it.
    option->background = &dim->sceneObject();
    option->background->SetActive(false);
    optionObject->SetActive(false);
    popups->option = option;

    auto* navigation = ParamPanel<UINavigationParam>(popupsObject, "NavigationParam", "VOC_Setings");
    navigation->sansButton = Choice(navigation, portrait, 0, 3, "NavigationSansButton", "SANS", "SANS_DESC");
    navigation->partielButton = Choice(navigation, portrait, 1, 3, "NavigationPartielButton", "PARTIEL", "PARTIEL_DESC");
    navigation->totalButton = Choice(navigation, portrait, 2, 3, "NavigationTotalButton", "TOTAL", "TOTAL_DESC");
    popups->navigationParam = navigation;
    auto* vocal = ParamPanel<UIVocalParam>(popupsObject, "VocalParam", "VOC_Setings2");
    vocal->sansButton = Choice(vocal, portrait, 0, 3, "VocalSansButton", "SANS", "SANS_DESC2");
    vocal->partielButton = Choice(vocal, portrait, 1, 3, "VocalPartielButton", "PARTIEL", "PARTIEL_DESC2");
    vocal->totalButton = Choice(vocal, portrait, 2, 3, "VocalTotalButton", "TOTAL", "TOTAL_DESC2");
    popups->vocalParam = vocal;
    auto* graph = ParamPanel<UIGraphParam>(popupsObject, "GraphParam", "VISUELS");
    // Two choices, so a slice is 0.62 / 2 = 0.31 in portrait. totalButton holds the aesthetic
    // choice here, and no partielButton is set.
    graph->sansButton = Choice(graph, portrait, 0, 2, "GraphSimplifiedButton", "SIMPLIFIE", "SIMPLIFIE_DESC");
    graph->totalButton = Choice(graph, portrait, 1, 2, "GraphAestheticButton", "ESTHETIC", "ESTHETIC_DESC");
    popups->graphParam = graph;

    // Despite its name the bar lies along the bottom: both anchors are at height 0 and the top
    // margin of -460 raises the upper edge by 460 units.
    SceneObject* bar = MakeBox(popupsObject, "TopParam", Place{{0, 0}, {1, 0}, 0, 0, 0, -460});
    auto* top = bar->AddComponent<UITopParam>();
    top->malvoyantButton = LabelledButton(bar, "MalvoyantButton", Place{{0, 0}, {0.4f, 1}, 30, 40, 15, 40});
    BindText(ButtonLabel(top->malvoyantButton), "PRESET_MALVOYANT");
    top->speakButton = MakeSpeakButton(bar, "TopParamSpeakButton", Place{{0.4f, 0}, {0.6f, 1}, 15, 60, 15, 60});
    top->nonVoyantButton = LabelledButton(bar, "NonVoyantButton", Place{{0.6f, 0}, {1, 1}, 15, 40, 30, 40});
    BindText(ButtonLabel(top->nonVoyantButton), "PRESET_NON_VOYANT");
    bar->SetActive(false);
    popups->topParam = top;
}

}  // namespace echogrid::screens
