/*
 * Connects a running tutorial to the screens: it borrows their elements to show them in the
 * overlay, speaks the steps and turns voice commands into tutorial actions. BuildTutorial makes a
 * separate canvas with a dark background and an inactive object holding the stage and the
 * TutoHandler; TutoLauncher activates that object once a screen is current. Spoken commands only
 * leave a request in pending_, which the next Update carries out. Move notes where a borrowed
 * element came from, so the element must go back through Move to regain its place. The screens are
 * reached through handler, which is checked for null at each use.
 */
#include "ui/screens/ScreenTutoStage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "localization/OnLocalize.h"
#include "tutorial/TutoHandler.h"
#include "ui/screens/ScreenAdsAdapters.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UIResumeGame.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"
#include "voice/ui/UISpeakButton.h"

namespace echogrid::screens {

using engine::ui::Canvas;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::RectTransform;

namespace {

// Depth first, the object itself included, so with duplicate names the first in child order wins.
// Inactive objects are found too; one being destroyed is skipped with everything under it.
SceneObject* FindIn(SceneObject* object, std::string_view name) {
    if (object->isDestroying()) return nullptr;
    if (object->name() == name) return object;
    for (std::size_t i = 0; i < object->childCount(); ++i)
        if (SceneObject* found = FindIn(object->GetChild(i), name)) return found;
    return nullptr;
}

// A rectangle in screen pixels (top-left origin) back in a canvas's units.
Rect ScreenToCanvasRect(const Canvas& canvas, const Rect& screen) {
    const Vector2 a = canvas.ScreenToCanvas({screen.x, screen.y});
    // Both corners are converted and then sorted, because the y axes of the two spaces can run in
    // opposite directions; plain differences could give a negative size.
    const Vector2 b = canvas.ScreenToCanvas({screen.x + screen.width, screen.y + screen.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Places `box` so that, under its current parent, it covers `world` (canvas units).
void PlaceAt(RectTransform& box, const Rect& world) {
    const RectTransform* parent = box.parentTransform();
    if (parent == nullptr) return;
    const engine::ui::Affine toWorld = parent->LocalToWorld();
    const Vector2 a = toWorld.Inverse(world.min());
    const Vector2 b = toWorld.Inverse({world.xMax(), world.yMax()});
    const Vector2 centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The box's own scale multiplies its size, so it is divided out: to cover 300 units at scale
    // 1.5 the size is 200. A zero scale gives size 0 instead of a division by zero.
    const Vector2 scale = box.localScale();
    const Vector2 size{scale.x != 0 ? std::abs(b.x - a.x) / scale.x : 0.0f,
                       scale.y != 0 ? std::abs(b.y - a.y) / scale.y : 0.0f};
    // With both anchors at the parent's minimum corner, the size delta is the size itself and the
    // position is the distance from that corner to the pivot, here the centre.
    box.SetAnchors({0, 0}, {0, 0});
    box.SetPivot({0.5f, 0.5f});
    box.SetSizeDelta(size);
    box.SetAnchoredPosition(centre - parent->rect().min());
}

bool IsOpen(const engine::Component* popup) { return popup != nullptr && popup->sceneObject().activeInHierarchy(); }

// The first-run parameter popup on display, or null.
UIParamPopup* OpenParam(const Popups* popups) {
    if (popups == nullptr) return nullptr;
    for (UIParamPopup* param : {static_cast<UIParamPopup*>(popups->navigationParam),
                                static_cast<UIParamPopup*>(popups->vocalParam),
                                static_cast<UIParamPopup*>(popups->graphParam)})
        if (IsOpen(param)) return param;
    return nullptr;
}

bool OptionOpen(const Popups* popups) { return popups != nullptr && IsOpen(popups->option); }

}  // namespace

// ---------------------------------------------------------------- ScreenTutoStage

SceneObject* ScreenTutoStage::FindElement(std::string_view name) {
    UIHandler* screens = handler.Get();
    if (screens == nullptr || screens->currentUI == nullptr) return nullptr;
    return FindIn(&screens->currentUI->sceneObject(), name);
}

// -1 means no RectTransform, and Move reads a negative index as the last place.
int32_t ScreenTutoStage::SiblingIndex(const SceneObject& element) {
    const auto* box = element.GetComponent<RectTransform>();
    return box ? box->GetSiblingIndex() : -1;
}

// The first time an element leaves, its parent and placement are noted in homes_; a move back to
// that parent restores them and drops the note. Another move keeps the element where it is seen on
// the screen, even on a canvas with other units. False means that the new parent was refused, and
// the placement is then left as it was.
bool ScreenTutoStage::Move(SceneObject& element, SceneObject* parent, int32_t siblingIndex) {
    auto* box = element.GetComponent<RectTransform>();
    // Without a RectTransform nothing is noted and siblingIndex is ignored.
    if (box == nullptr) return element.SetParent(parent);
    homes_.erase(std::remove_if(homes_.begin(), homes_.end(), [](const Home& h) { return !h.element; }), homes_.end());
    auto home = std::find_if(homes_.begin(), homes_.end(), [&](const Home& h) { return h.element.Get() == &element; });

    if (home != homes_.end() && parent != nullptr && home->parent.Get() == parent) {
        // On failure the note stays, so a later attempt can still bring the element home.
        if (!box->SetParent(parent)) return false;
        box->SetAnchors(home->anchorMin, home->anchorMax);
        box->SetPivot(home->pivot);
        box->SetSizeDelta(home->sizeDelta);
        box->SetAnchoredPosition(home->anchoredPosition);
        homes_.erase(home);
    } else {
        Canvas* from = element.GetComponentInParent<Canvas>();
        // The layout is brought up to date first, or the rectangle could be a stale one. It must
        // also be read before SetParent changes what the box is relative to.
        if (from) from->UpdateLayout();
        const Rect screen = from ? from->CanvasToScreen(box->WorldRect()) : Rect{};
        // Worked out before push_back, which can invalidate home. An element moved twice keeps its
        // first home: after going from the screen to A and then to B, its note still names the
        // screen.
        const bool first = home == homes_.end();
        if (first)
            homes_.push_back({&element, element.parent(), box->anchorMin(), box->anchorMax(), box->pivot(),
                              box->anchoredPosition(), box->sizeDelta()});
        if (!box->SetParent(parent)) {
            if (first) homes_.pop_back();
            return false;
        }
        if (const Canvas* to = element.GetComponentInParent<Canvas>(); from && to)
            PlaceAt(*box, ScreenToCanvasRect(*to, screen));
    }
    if (siblingIndex >= 0)
        box->SetSiblingIndex(siblingIndex);
    else
        box->SetAsLastSibling();
    return true;
}

bool ScreenTutoStage::SetTouchInput(bool enabled) {
    UIHandler* screens = handler.Get();
    const Canvas* canvas = screens ? screens->sceneObject().GetComponentInParent<Canvas>() : nullptr;
    auto* input = canvas ? canvas->sceneObject().GetComponent<engine::ui::InputReceiver>() : nullptr;
    if (input == nullptr) return false;
    input->SetEnabled(enabled);
    return true;
}

void ScreenTutoStage::BuildExtra(SceneObject& copy, const TutoTemplateData& data, const std::string& text) {
    auto* box = copy.AddComponent<RectTransform>();
    PlaceBox(box, Place{{data.anchorMin[0], data.anchorMin[1]}, {data.anchorMax[0], data.anchorMax[1]}});
    Image* picture = nullptr;
    if (!data.sprite.empty()) {
        if (InsideContentFolder(data.sprite)) {
            picture = copy.AddComponent<Image>(Color::White());
            picture->SetSprite(data.sprite);
            picture->SetPreserveAspect(true);
            picture->SetRaycastTarget(false);
        } else {
            engine::Log::Warning("Tutorial extra \"" + data.name + "\": picture \"" + data.sprite +
                                 "\" is not inside the content folder; not shown");
        }
    }
    if (text.empty()) return;
    // A text alone gets a dark panel so it reads over any screen.
    if (picture == nullptr) {
        // A refused picture does not stop the text: picture is still null then, so the text gets
        // this panel too.
        auto* panel = copy.AddComponent<Image>(Color{0, 0, 0, 0.85f});
        panel->SetSprite("rounded");
        panel->SetRaycastTarget(false);
    }
    Label* label = MakeLabel(&copy, "Text", Stretch(20), text, kBodyFont);
    label->SetWrap(true);
    ApplyCurrentFont(label);
}

bool ScreenTutoStage::SpeakStep(const std::vector<std::string>& texts, bool first, bool waits) {
    const ESpeechMode voice = screens::VoiceMode();
    // asked_ is read and cleared at once, so it counts for one step. In the modes Total and None a
    // step is spoken unasked; in others only when a repeat was asked for. False tells the caller
    // that nothing was queued.
    const bool asked = asked_;
    asked_ = false;
    if (voice != ESpeechMode::Total && voice != ESpeechMode::None && !asked) return false;
    SpeakerHandler* queue = screens::Speech();
    if (queue == nullptr) return false;
    // The first step follows what the screen has just queued (its own prompt); a later
    // one cuts the step before it.
    if (!first) queue->ResetSentence();
    for (const std::string& text : texts) queue->AddSentence(text);
    // A step with nothing to say still tells how to go on.
    if (waits || texts.empty())
        queue->AddSentence(Localization::GetText(kWaitHintKey));
    else if (first)
        queue->AddSentence(Localization::GetText(kFirstStepHintKey));
    return true;
}

bool ScreenTutoStage::Speaking() {
    // A button that is listening counts as busy, even with an empty queue.
    if (const UISpeakButton* held = SpeakBehaviourOf(speakButton); held != nullptr && held->IsListening()) return true;
    const SpeakerHandler* queue = screens::Speech();
    return queue != nullptr && (queue->speaking || !queue->sentenceList.empty());
}

void ScreenTutoStage::Ended(bool spoken) {
    pending_ = Pending::None;
    if (!spoken) return;
    const std::string end = Localization::GetText(kEndKey);
    screens::NewSentence(end);
    UIHandler* screens = handler.Get();
    UIMode* mode = screens ? screens->currentUI : nullptr;
    if (mode == nullptr) return;
    // The popup on display reads itself, else the menu.
    if (UIParamPopup* param = OpenParam(mode->popups))
        param->Speaker();
    else if (OptionOpen(mode->popups))
        mode->popups->option->Speaker();
    else
        mode->ReSpeak();
    // A menu's reading may start afresh (the main menu after its first time): the end
    // is still said first. Nothing is spoken before the next frame, so the head is free.
    SpeakerHandler* queue = screens::Speech();
    // If the reading cleared the queue, the end sentence is put back at the head. When it is still
    // there it is not added twice, and once speech has begun the queue is left alone.
    if (queue != nullptr && !queue->speaking && (queue->sentenceList.empty() || queue->sentenceList.front() != end))
        queue->sentenceList.insert(queue->sentenceList.begin(), end);
}

// True on the main menu and the resume screen when no parameter or option popup is open;
// OnResultSpeech then leaves the word Continue to the screen.
bool ScreenTutoStage::ScreenTakesContinue() const {
    const UIHandler* screens = handler.Get();
    const UIMode* mode = screens ? screens->currentUI : nullptr;
    if (mode == nullptr || OpenParam(mode->popups) || OptionOpen(mode->popups)) return false;
    const UIMenu* menu = mode->CurrentMenu();
    return dynamic_cast<const UIMotCroise*>(menu) != nullptr || dynamic_cast<const UIResumeGame*>(menu) != nullptr;
}

void ScreenTutoStage::AppendVoiceCommands(VoiceCommandSet& set) const {
    if (tuto == nullptr || !tuto->InTuto()) return;
    for (E_VoiceCommand command :
         {E_VoiceCommand::Continue, E_VoiceCommand::Instructions, E_VoiceCommand::Command_Instructions})
        set.Add(command);
}

// Nothing is carried out here: the result only sets pending_, and Update acts on it. A later
// request before that Update replaces an earlier one.
void ScreenTutoStage::OnResultSpeech(const std::string& data) {
    if (tuto == nullptr || !tuto->InTuto()) return;
    switch (screens::MatchCommand(data)) {
        case E_VoiceCommand::Continue:
            // The screen as it was when the words came: it may have answered them already.
            if (!screenTakesContinue_) pending_ = Pending::Next;
            break;
        case E_VoiceCommand::Instructions:
        case E_VoiceCommand::Command_Instructions:
            pending_ = Pending::Repeat;
            break;
        default:
            break;  // the screens' words
    }
}

void ScreenTutoStage::OnEnable() {
    ScreenListener::OnEnable();
    // Built before any skin is chosen, it was a white button with a white caption.
    const auto& skin = UISkinSO::Current();
    SkinButton(nextButton, skin.motCroiseButtonColor, skin.motCroiseButton);
}

void ScreenTutoStage::Update() {
    // Taken and cleared before it acts, so a request runs once, and one left over after the
    // tutorial has ended is dropped.
    const Pending pending = std::exchange(pending_, Pending::None);
    if (tuto != nullptr && tuto->InTuto() && pending == Pending::Next) {
        tuto->Next();
    } else if (tuto != nullptr && tuto->InTuto() && pending == Pending::Repeat) {
        // Set only around the call, so that a SpeakStep made by it speaks whatever the voice mode,
        // and later steps do not.
        asked_ = true;
        tuto->RepeatStep();
        asked_ = false;
    }
    screenTakesContinue_ = ScreenTakesContinue();
    FollowScreensSpeakButton();
}

// Keeps the overlay's speak button over the one the screens show, with the same visibility and
// state, since the dark background takes the touches meant for the real one. It is hidden when the
// screens show none.
void ScreenTutoStage::FollowScreensSpeakButton() {
    if (speakButton == nullptr) return;
    const UIHandler* screens = handler.Get();
    const UIMode* mode = screens ? screens->currentUI : nullptr;
    // The first-run bar covers the layout's button while it shows.
    const UITopParam* top = mode && mode->popups ? mode->popups->topParam : nullptr;
    const toolkit::Button* theirs = nullptr;
    if (top != nullptr && IsOpen(top))
        theirs = top->speakButton;
    else if (mode != nullptr && mode->uispeakButton != nullptr)
        theirs = mode->uispeakButton->GetComponent<toolkit::Button>();
    const bool shown = theirs != nullptr && theirs->sceneObject().activeInHierarchy();
    SetShown(speakButton, shown);
    if (!shown) return;
    if (speakButton->Interactable() != theirs->Interactable()) speakButton->SetInteractable(theirs->Interactable());
    auto* box = speakButton->sceneObject().GetComponent<RectTransform>();
    const auto* from = theirs->sceneObject().GetComponent<RectTransform>();
    Canvas* fromCanvas = theirs->sceneObject().GetComponentInParent<Canvas>();
    const Canvas* toCanvas = speakButton->sceneObject().GetComponentInParent<Canvas>();
    if (box == nullptr || from == nullptr || fromCanvas == nullptr || toCanvas == nullptr) return;
    fromCanvas->UpdateLayout();
    // The rectangle goes through screen pixels, as the two canvases can have different units.
    PlaceAt(*box, ScreenToCanvasRect(*toCanvas, fromCanvas->CanvasToScreen(from->WorldRect())));
}

// ---------------------------------------------------------------- TutoLauncher

void TutoLauncher::Awake() { Localization::RegisterScreenRoot(*sceneObject().root()); }

// With a screen already current the tutorial starts at once. Otherwise it waits for the first mode
// change, and the callback removes its subscription so that later changes do not start it again.
void TutoLauncher::Start() {
    UIHandler* screens = handler.Get();
    if (screens == nullptr || tutorial == nullptr) return;
    if (screens->currentUI != nullptr) {
        tutorial->SetActive(true);
        return;
    }
    token_ = screens->OnChangeMode.Add([this] {
        Unsubscribe();
        if (tutorial) tutorial->SetActive(true);
    });
}

// OnDestroy also calls this when no subscription was made or it is already removed; the screens
// may be gone by then.
void TutoLauncher::Unsubscribe() {
    if (UIHandler* screens = handler.Get()) screens->OnChangeMode.Remove(token_);
    token_ = engine::kNoSubscription;
}

void TutoLauncher::OnDestroy() {
    Unsubscribe();
    Localization::UnregisterScreenRoot(*sceneObject().root());
}

// ---------------------------------------------------------------- building

TutoHandler* BuildTutorial(UIHandler* screens) {
    if (screens == nullptr) return nullptr;
    SceneObject* root = SceneObject::Create("Tutorial");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>(Vector2{1080, 1920}, 0.5f)->SetSortingOrder(kTutorialSortingOrder);
    root->AddComponent<engine::ui::InputReceiver>();

    // Swallows every touch while the tutorial runs; only its button answers.
    Image* background = MakeImage(root, "TutoBackground", Stretch(), "rect", Color{0, 0, 0, 0.75f});
    toolkit::Button* next =
        // Under the top bar: the overlay's speak button stands where the screens' one is,
        // which is in the top bar of some layouts, and covered half of it there.
        MakeButton(&background->sceneObject(), "TutoNextButton", Fixed({0.5f, 1}, {380, 150}, {0, -190}), "BTN_CONTINUE");
    if (Label* label = ButtonLabel(next))
        label->sceneObject().AddComponent<OnLocalize>("CONTINUE_BTN", [label](const std::string& t) { label->SetText(t); });
    toolkit::Button* speak =
        MakeSpeakButton(&background->sceneObject(), "TutoSpeakButton", Fixed({1, 0}, {220, 180}, {-30, 40}));
    background->sceneObject().SetActive(false);

    // Added after the background, so that what is placed under it is drawn above the dark layer.
    SceneObject* object = MakeBox(root, "TutoHandler", Stretch());
    // What a step brings forward is shown, not played.
    object->AddComponent<engine::ui::CanvasGroup>()->SetBlocksRaycasts(false);
    auto* stage = object->AddComponent<ScreenTutoStage>();
    stage->handler = screens;
    stage->speakButton = speak;
    stage->nextButton = next;
    auto* tuto = object->AddComponent<TutoHandler>();
    tuto->background = &background->sceneObject();
    tuto->stage = stage;
    stage->tuto = tuto;
    next->OnClick().Add([tuto] {
        if (tuto->InTuto()) tuto->Next();
    });
    // Inactive until TutoLauncher activates it. The launcher sits on the root for that reason: on
    // this inactive object it would not start.
    object->SetActive(false);

    auto* launcher = root->AddComponent<TutoLauncher>();
    launcher->handler = screens;
    launcher->tutorial = object;
    return tuto;
}

}  // namespace echogrid::screens
