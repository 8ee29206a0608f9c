/*
 * Chooses how speech is heard, and describes as one line of JSON where a pointer can act on the
 * screen. ChooseRecognition takes the microphone only when nothing rules it out, and otherwise
 * falls back to typed lines with a reason. LayoutLine starts from DumpState, removes what the
 * timer changes, then adds the centres of the grid cells and, through CollectTargets, of the other
 * objects a click would reach. The cells are gathered first because the walk needs their set to
 * leave them out.
 */
#include "app/frontends/WindowSupport.h"

#include <filesystem>
#include <set>

#include "app/frontends/ScreenDriver.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "platform/Permissions.h"
#include "platform/backends/PocketSphinxRecognition.h"
#include "platform/backends/TypedSpeechRecognition.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIHandler.h"
#include "ui/toolkit/Button.h"

namespace echogrid::frontends {

using engine::SceneObject;
using nlohmann::ordered_json;

namespace {

namespace fs = std::filesystem;

// An inactive object ends the walk for its whole branch. An active one that fails a later test is
// merely not listed, and its children are still visited, so a covered panel can yield a reachable
// button.
void CollectTargets(const SceneObject& object, const std::set<const SceneObject*>& cells, ordered_json& out) {
    if (!object.activeInHierarchy()) return;
    if (object.GetComponent<engine::ui::PointerHandler>() != nullptr && !cells.contains(&object)) {
        auto* canvas = object.GetComponentInParent<engine::ui::Canvas>();
        if (canvas && object.GetComponent<engine::ui::RectTransform>()) {
            const engine::ui::Vector2 centre = ScreenCentre(object, *canvas);
            // Only what a click at its centre would reach: nothing drawn over it.
            if (PointerTargetAt(centre) == &object) {
                std::string text;
                // A button's text comes from ButtonLabel alone and stays empty if that finds none;
                // the search among children is for other pointer handlers.
                if (const auto* button = object.GetComponent<toolkit::Button>()) {
                    if (const auto* label = screens::ButtonLabel(button)) text = label->text();
                } else if (const auto* label = object.GetComponentInChildren<engine::ui::Label>()) {
                    text = label->text();
                }
                // Coordinates are cut to whole numbers, 270.8 to 270, so they can sit up to one
                // unit from the point tested above.
                out.push_back({{"name", object.name()},
                               {"text", text},
                               {"x", static_cast<int>(centre.x)},
                               {"y", static_cast<int>(centre.y)},
                               {"faded", engine::ui::CanvasGroup::EffectiveAlpha(object) < 0.5f}});
            }
        }
    }
    for (const SceneObject* child : object.children()) CollectTargets(*child, cells, out);
}

}  // namespace

// The tests run in order and the first that applies gives the reason: a request for typing wins
// even when a microphone and a model are present.
RecognitionChoice ChooseRecognition(bool typedAsked, const platform::IPermissions& permissions,
                                    const std::optional<std::string>& frenchModelDir,
                                    const std::string& voiceProfilePath) {
    RecognitionChoice choice;
    platform::PocketSphinxRecognition::Options options;
    // When no folder was given, the default in Options stays in place.
    if (frenchModelDir) options.frenchModelDir = *frenchModelDir;
    options.voiceProfilePath = voiceProfilePath;
    const std::string model = (fs::path(options.modelDir) / options.acousticModel).string();
    if (typedAsked) {
        choice.why = "typed lines, as --typed-speech asks";
    } else if (!permissions.HasPermission(platform::kRecordAudioPermission)) {
        choice.why = "typed lines, since no audio capture device was found";
    } else if (!platform::PocketSphinxRecognition::EnglishModelInstalled(options)) {
        choice.why = "typed lines, since no acoustic model is installed at " + model;
    } else {
        const std::string french = (fs::path(options.frenchModelDir) / options.frenchAcousticModel).string();
        choice.why = "pocketsphinx on the microphone (acoustic model " + model + "; French " +
                     (platform::PocketSphinxRecognition::FrenchModelInstalled(options)
                          ? "with the acoustic model " + french
                          : std::string("through the English model")) +
                     ")";
        // Options is moved away here, so the install checks and the text of why have to come
        // before.
        choice.recognition = std::make_unique<platform::PocketSphinxRecognition>(std::move(options));
        choice.microphone = true;
        return choice;
    }
    // Only the three typed cases get here; the microphone case has already returned.
    choice.recognition =
        std::make_unique<platform::TypedSpeechRecognition>(std::make_shared<platform::StdinLineSource>());
    return choice;
}

std::string LayoutLine() {
    // This also lays out the root's canvas through ReadingOrder, before the cell centres are taken
    // below.
    ordered_json state = DumpState();
    // The timer would make every line new.
    state.erase("elapsed");
    state.erase("elapsedText");
    // The timer's text is one of the labels, so the list goes too; texts of reachable buttons
    // return with the targets.
    state.erase("labels");
    ordered_json targets = ordered_json::array();
    ordered_json cells = ordered_json::array();
    std::set<const SceneObject*> cellObjects;
    UIGame* game = UIGame::Instance();
    if (game && game->sceneObject().activeInHierarchy()) {
        const auto& columns = game->GridCells();
        for (std::size_t x = 0; x < columns.size(); ++x)
            for (std::size_t y = 0; y < columns[x].size(); ++y) {
                const UIGameGridCell* cell = columns[x][y];
                if (cell == nullptr) continue;
                // Added before the canvas check, so a cell that cannot be placed is still kept out
                // of targets.
                cellObjects.insert(&cell->sceneObject());
                auto* canvas = cell->sceneObject().GetComponentInParent<engine::ui::Canvas>();
                if (!canvas || !cell->sceneObject().GetComponent<engine::ui::RectTransform>()) continue;
                const engine::ui::Vector2 centre = ScreenCentre(cell->sceneObject(), *canvas);
                // Line and column are the x and y that TapCell takes, while x and y here are
                // screen positions.
                cells.push_back({{"line", x},
                                 {"column", y},
                                 {"x", static_cast<int>(centre.x)},
                                 {"y", static_cast<int>(centre.y)}});
            }
    }
    if (UIHandler* handler = UIHandler::Current())
        if (SceneObject* root = handler->sceneObject().root()) {
            if (auto* canvas = root->GetComponent<engine::ui::Canvas>()) canvas->UpdateLayout();
            CollectTargets(*root, cellObjects, targets);
        }
    state["targets"] = std::move(targets);
    state["cellTargets"] = std::move(cells);
    // Written without indentation, and with line breaks inside texts escaped, the result is one
    // line; an unchanged screen gives an equal string, which RunWindow uses to print only changes.
    return state.dump();
}

}  // namespace echogrid::frontends
