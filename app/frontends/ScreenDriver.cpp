/*
 * Reads the current screens into JSON or plain text, and clicks on them through the event system.
 * Both readers take their texts from ReadingOrder, which lays out the canvas, drops covered labels
 * and caches its result until the UI change count moves. PressButton and TapCell find their target
 * by name or position and hand it to Click, which sends pointer events only if a hit test at the
 * target's centre leads back to it. Clicks and reading share ScreenCentre, so both judge an object
 * by the same point. Everything is looked up afresh from the current UIHandler and UIGame, either
 * of which may be null.
 */
#include "app/frontends/ScreenDriver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "model/GridData.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIGameScorePopup.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIMenu.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid::frontends {

using engine::SceneObject;
using engine::ui::Label;
using engine::ui::RectTransform;
using nlohmann::ordered_json;

namespace {

// Null while no UIHandler is current; ReadingOrder then gives an empty list and PressButton a
// reason.
SceneObject* ScreensRoot() {
    UIHandler* handler = UIHandler::Current();
    return handler ? handler->sceneObject().root() : nullptr;
}

// The walk starts at the object itself, so an object bearing the name counts as being under it.
bool Under(const SceneObject* object, const std::string& name) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o->name() == name) return true;
    return false;
}

GridHandler* Grid() {
    UIHandler* handler = UIHandler::Current();
    return handler ? handler->LiveGridHandler() : nullptr;
}

engine::ui::Rect WorldRect(const SceneObject& object) {
    const auto* box = object.GetComponent<RectTransform>();
    return box ? box->WorldRect() : engine::ui::Rect{};
}

// Visible texts and buttons, top to bottom, then left to right.
struct Item {
    engine::ui::Rect rect;
    std::string text;
    bool button = false;
};

// Drawing order of every graphic, to tell a label from one drawn over it.
std::map<const engine::ui::Graphic*, std::size_t> DrawOrder(const engine::ui::Canvas& canvas) {
    std::map<const engine::ui::Graphic*, std::size_t> order;
    const auto items = engine::ui::CollectDrawList(canvas);
    // A higher index is drawn later and so lies on top; Covered relies on this when it compares
    // two positions.
    for (std::size_t i = 0; i < items.size(); ++i) order[items[i].graphic] = i;
    return order;
}

// Something that catches the pointer is drawn over the middle of the label.
bool Covered(const Label& label, const engine::ui::Canvas& canvas,
             const std::map<const engine::ui::Graphic*, std::size_t>& order) {
    // Only the label's centre is tested. With a button's background at 4 and its label at 5, a hit
    // on the background leaves the label readable; a hit on a panel at 9 hides it. If either
    // graphic is not in the draw list, the label counts as uncovered.
    const auto hit = engine::ui::EventSystem::Raycast(ScreenCentre(label.sceneObject(), canvas));
    if (hit.object == nullptr) return false;
    const auto* graphic = hit.object->GetComponent<engine::ui::Graphic>();
    const auto self = order.find(&label);
    const auto over = order.find(graphic);
    return self != order.end() && over != order.end() && over->second > self->second;
}

// The last reading order, and the UI change count it was read at: hit-testing every
// label is the dearest part of reading the screen, and an idle screen does not change.
struct ReadCache {
    // Only compared with the current root, never followed, so it may point to a screen that is
    // gone.
    const SceneObject* root = nullptr;
    uint64_t version = 0;
    std::vector<Item> items;
};

std::vector<Item> ReadingOrder() {
    // Kept between calls, so DumpState and ScreenAsText share one reading while nothing changes.
    static ReadCache cache;
    std::vector<Item> items;
    SceneObject* root = ScreensRoot();
    if (root == nullptr) return items;
    auto* canvas = root->GetComponent<engine::ui::Canvas>();
    // Layout comes before the version is taken: what it changes is then part of the reading, and
    // does not void the cache on the next call.
    if (canvas) canvas->UpdateLayout();
    // Taken before reading: a change made while reading (another canvas laid out by a
    // hit test) makes the next call read again.
    const uint64_t version = engine::ui::UiChanges::Version();
    if (cache.root == root && cache.version == version) return cache.items;
    const auto order = canvas ? DrawOrder(*canvas) : std::map<const engine::ui::Graphic*, std::size_t>{};
    for (Label* label : root->GetComponentsInChildren<Label>()) {
        if (!label->isActiveAndEnabled() || label->text().empty()) continue;
        // Texts inside the grid stay out of the list, because DumpState reports cells on their own
        // and ScreenAsText draws them as a table.
        if (Under(&label->sceneObject(), "GridContainer")) continue;
        if (canvas && Covered(*label, *canvas, order)) continue;
        const SceneObject* parent = label->sceneObject().parent();
        // Only the direct parent is looked at; a label nested deeper inside a button is listed as
        // plain text.
        const bool inButton = parent && parent->GetComponent<toolkit::Button>() != nullptr;
        items.push_back({WorldRect(label->sceneObject()), label->text(), inButton});
    }
    // Tops are rounded to bands of 40 units, and a larger y comes first. Tops at 810 and 790 give
    // 20.25 and 19.75, both band 20, so x decides between them; 770 gives band 19 and comes after
    // both. Comparing bands, not the distance between two tops, keeps the order consistent as
    // sorting requires: with a mere tolerance, A could equal B and B equal C while A and C
    // differed. Items equal in both keep the order of the object tree walk.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const float rowA = std::round(a.rect.yMax() / 40.0f);
        const float rowB = std::round(b.rect.yMax() / 40.0f);
        if (rowA != rowB) return rowA > rowB;
        return a.rect.x < b.rect.x;
    });
    cache = {root, version, items};
    return items;
}

const char* CellState(const GridCellData& cell) {
    // The type is tested first, so the state of a black square is ignored; a state other than
    // Locked reads as Interactive.
    if (cell.type == E_CellType::BlackSquare) return "Black";
    return cell.state == E_CellState::Locked ? "Locked" : "Interactive";
}

// Returns an empty string once the events are sent, otherwise the reason none were. Success means
// the click was delivered to the event system, not that the game acted on it.
std::string Click(SceneObject& target) {
    auto* events = engine::ui::EventSystem::Current();
    auto* canvas = target.GetComponentInParent<engine::ui::Canvas>();
    if (events == nullptr || canvas == nullptr) return "no event system or canvas";
    // The point is computed from the target's rectangle, so pending layout has to be applied first
    // or the click could land at an old position.
    canvas->UpdateLayout();
    const engine::ui::Vector2 point = ScreenCentre(target, *canvas);
    // The comparison is with the nearest pointer handler, so hitting a button's own label still
    // counts as hitting the button. The message names the object actually hit, which may be a
    // child of the handler that would have taken the click.
    if (PointerTargetAt(point) != &target) {
        const SceneObject* hit = engine::ui::EventSystem::Raycast(point).object;
        return "covered by " + (hit ? hit->name() : std::string("nothing"));
    }
    using engine::ui::PointerKind;
    // All three events carry the same kind, pointer 0 and point, so they form one press and
    // release by a single mouse that does not travel in between.
    events->PointerMove(PointerKind::Mouse, 0, point);
    events->PointerDown(PointerKind::Mouse, 0, point);
    events->PointerUp(PointerKind::Mouse, 0, point);
    return {};
}

}  // namespace

engine::ui::Vector2 ScreenCentre(const SceneObject& object, const engine::ui::Canvas& canvas) {
    // The rectangle is converted to screen units before it is halved: one at 100, 40 sized 50 by
    // 20 gives 125, 50. Layout is not updated here; callers do that beforehand.
    const engine::ui::Rect screen = canvas.CanvasToScreen(WorldRect(object));
    return {screen.x + screen.width / 2, screen.y + screen.height / 2};
}

const SceneObject* PointerTargetAt(engine::ui::Vector2 point) {
    const SceneObject* object = engine::ui::EventSystem::Raycast(point).object;
    while (object && object->GetComponent<engine::ui::PointerHandler>() == nullptr) object = object->parent();
    return object;
}

std::string PressButton(const std::string& name) {
    SceneObject* root = ScreensRoot();
    if (root == nullptr) return "no screens";
    // Several keys may show the same letter: a faded one (used) only when no other is there.
    toolkit::Button* found = nullptr;
    // Goes with found: the first match is taken whatever its look, then replaced only while it is
    // faded and a clear one turns up. For matches faded, clear, clear, the second is pressed.
    bool foundFaded = true;
    for (toolkit::Button* button : root->GetComponentsInChildren<toolkit::Button>()) {
        if (!button->isActiveAndEnabled()) continue;
        const Label* label = screens::ButtonLabel(button);
        // Object name and label text are equal alternatives; a button without a label can match by
        // object name alone.
        if (button->sceneObject().name() != name && !(label && label->text() == name)) continue;
        // The limit is the one CollectTargets uses for its faded flag; an alpha of exactly 0.5 is
        // not faded.
        const bool faded = engine::ui::CanvasGroup::EffectiveAlpha(button->sceneObject()) < 0.5f;
        if (found == nullptr || (foundFaded && !faded)) {
            found = button;
            foundFaded = faded;
        }
    }
    if (found == nullptr) return "no visible button " + name;
    // Tested after the choice is made: a disabled button that was chosen gives this reason, and no
    // other match is tried.
    if (!found->Interactable()) return name + " is not interactable";
    return Click(found->sceneObject());
}

std::string TapCell(int x, int y) {
    UIGame* game = UIGame::Instance();
    if (game == nullptr || !game->sceneObject().activeInHierarchy()) return "the game screen is not shown";
    const auto& cells = game->GridCells();
    // The order matters: x is checked before it indexes cells, and y is compared with the length
    // of that one line, so lines may differ in length.
    if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= cells.size() ||
        static_cast<std::size_t>(y) >= cells[static_cast<std::size_t>(x)].size())
        return "no cell " + std::to_string(x) + " " + std::to_string(y);
    UIGameGridCell* cell = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    if (cell == nullptr) return "no cell";
    // A cell without a button is not refused here; the hit test in Click decides.
    if (cell->button && !cell->button->Interactable()) return "cell is not touchable";
    return Click(cell->sceneObject());
}

// Keys keep the order in which they are added, which LayoutLine needs to compare lines as text.
// With no handler or grid the keys are still written, with fallbacks such as -1 for menuIndex and
// empty lists for cells and keyboard.
ordered_json DumpState() {
    ordered_json out;
    UIHandler* handler = UIHandler::Current();
    out["layout"] = handler ? handler->CurrentLayoutName() : "";
    out["menuIndex"] = handler ? handler->menuIndex : -1;
    out["menu"] = handler ? handler->ShownMenuName() : "";
    out["popupIndex"] = handler ? static_cast<int>(handler->popupIndex) : 0;
    ordered_json popups = ordered_json::array();
    UIGame* game = UIGame::Instance();
    // These two popups belong to the game screen and are reported only while it is active itself.
    if (game && game->sceneObject().activeInHierarchy()) {
        if (game->_wordWritingPopup && game->_wordWritingPopup->sceneObject().activeInHierarchy())
            popups.push_back("WordWritingPopup");
        if (game->_scorePopup && game->_scorePopup->sceneObject().activeInHierarchy()) popups.push_back("ScorePopup");
    }
    if (handler && handler->messagePopup && handler->messagePopup->IsDisplayed()) popups.push_back("MessagePopup");
    // The options and parameter popups of the layout, by object name.
    if (handler && handler->currentUI && handler->currentUI->popups)
        for (const SceneObject* child : handler->currentUI->popups->sceneObject().children())
            if (child->activeInHierarchy()) popups.push_back(child->name());
    out["openPopups"] = popups;
    // Every menu of the layout on display: only the current one should be.
    ordered_json menus = ordered_json::array();
    if (handler && handler->currentUI)
        for (const UIMenu* menu : handler->currentUI->menuList)
            if (menu && menu->sceneObject().activeInHierarchy()) menus.push_back(menu->sceneObject().name());
    out["shownMenus"] = menus;

    GridHandler* grid = Grid();
    WordWritingHandler* writing = grid ? grid->WordWritingHandler() : nullptr;
    const GridWordData* word = grid ? grid->CurrentWordData() : nullptr;
    if (word) {
        ordered_json selected;
        selected["id"] = word->_id;
        selected["direction"] = ToString(word->_direction);
        // Two bare numbers become a JSON array, such as [3,5], while the name and value pairs used
        // for slots, cells and keys become objects.
        selected["start"] = {word->_startingCoordinates.x, word->_startingCoordinates.y};
        selected["state"] = ToString(word->_state);
        ordered_json slots = ordered_json::array();
        if (writing)
            for (const auto& slot : writing->CharactersSlots())
                slots.push_back({{"letter", slot.character}, {"state", ToString(slot.state)}});
        selected["slots"] = slots;
        out["selectedWord"] = selected;
    } else {
        // Written as null so that a reader finds the key whether or not a word is selected.
        out["selectedWord"] = nullptr;
    }
    ordered_json cells = ordered_json::array();
    if (grid)
        for (const auto& column : grid->GridCellsDatas())
            for (const GridCellData& cell : column)
                cells.push_back({{"x", cell.coordinates.x},
                                 {"y", cell.coordinates.y},
                                 {"letter", cell.character},
                                 {"state", CellState(cell)},
                                 {"highlighted", cell.highlightState == E_CellHighlightState::Highlighted}});
    out["cells"] = cells;
    ordered_json keys = ordered_json::array();
    if (writing)
        for (const auto& key : writing->KeyboardCharacters())
            keys.push_back({{"letter", key.character}, {"state", ToString(key.state)}});
    out["keyboard"] = keys;
    out["elapsed"] = grid ? grid->ElapsedTime() : 0.0f;
    out["elapsedText"] = grid ? grid->ElapsedTimeFormatted() : "";
    out["revealed"] = grid ? grid->RevealedWordsNb() : 0;
    // Unlike the other keys, stars is present only while the score popup is active.
    if (game && game->_scorePopup && game->_scorePopup->sceneObject().activeInHierarchy())
        out["stars"] = game->_scorePopup->StarsShown();
    ordered_json labels = ordered_json::array();
    for (const Item& item : ReadingOrder()) labels.push_back(item.text);
    out["labels"] = labels;
    // What the recogniser was last handed: the phrases that can be said now.
    out["vocabulary"] = handler ? handler->Vocabulary() : std::vector<std::string>{};
    return out;
}

std::string ScreenAsText(bool withTimer) {
    std::ostringstream text;
    UIHandler* handler = UIHandler::Current();
    text << "== " << (handler ? handler->CurrentLayoutName() : "") << " / "
         << (handler ? handler->ShownMenuName() : "") << " ==\n";
    UIGame* game = UIGame::Instance();
    // An empty timer text hides nothing, since ReadingOrder already leaves out empty labels.
    const std::string timer = game && game->_timerLbl ? game->_timerLbl->text() : std::string();
    for (const Item& item : ReadingOrder()) {
        if (!withTimer && item.text == timer) continue;
        // A clue or a server's text may hold control characters: one line each, escaped.
        const std::string shown = engine::Log::Printable(item.text);
        text << (item.button ? "[" + shown + "]" : shown) << "\n";
    }
    GridHandler* grid = Grid();
    if (game && game->sceneObject().activeInHierarchy() && grid) {
        // Each outer entry is printed as one line of text, so the first index runs downwards, as x
        // does in TapCell.
        auto& table = grid->GridCellsDatas();
        for (const auto& column : table) {
            for (const GridCellData& cell : column) {
                // Black squares are tested before the letter, so a character stored in one is
                // never printed. Selected cells become [A] and the rest are padded with spaces to
                // the same width, which keeps the columns aligned.
                std::string letter = cell.type == E_CellType::BlackSquare ? "#"
                                     : cell.character.empty()              ? "."
                                                                           : cell.character;
                text << (cell.highlightState == E_CellHighlightState::Highlighted ? "[" + letter + "]"
                                                                                   : " " + letter + " ");
            }
            text << "\n";
        }
    }
    return text.str();
}

}  // namespace echogrid::frontends
