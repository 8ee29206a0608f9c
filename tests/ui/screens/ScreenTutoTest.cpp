// The first-start tutorial over the built screens with the bundled steps: elements of the
// layout on display come forward where they were on screen and go back exactly, touches
// reach only the tutorial while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "tutorial/TutoHandler.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/ScreenTutoStage.h"
#include "ui/screens/UIHandler.h"
#include "ui/toolkit/Button.h"

namespace echogrid::testing {
namespace {

using engine::SceneObject;
using engine::ui::Canvas;
using engine::ui::EventSystem;
using engine::ui::Rect;
using engine::ui::RectTransform;

struct BoxValues {
    engine::ui::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool operator==(const BoxValues&) const = default;
};

BoxValues ValuesOf(const RectTransform& box) {
    return {box.anchorMin(), box.anchorMax(), box.pivot(), box.anchoredPosition(), box.sizeDelta()};
}

Rect OnScreen(SceneObject& object) {
    auto* canvas = object.GetComponentInParent<Canvas>();
    canvas->UpdateLayout();
    return canvas->CanvasToScreen(object.GetComponent<RectTransform>()->WorldRect());
}

class ScreenTutoTest : public ScreensTest {
protected:
    ScreenTutoTest() {
        platform.files.SetFile("/content/tutorial/TutorialSteps.json",
                               ReadSourceFile("content/tutorial/TutorialSteps.json"));
    }

    // The first start of the game: the screens, the tutorial above them, the first layout
    // shown. Not a first start: the main menu, and the tutorial waits to be launched.
    void FirstStart(bool firstTime = true) {
        auto& save = Tweakables::Instance().save;
        save.navigationMode = ESpeechMode::Partiel;
        save.voiceMode = ESpeechMode::Sans;
        save.orientation = EOrientation::Portrait;
        save.firstTime = firstTime;
        Build();
        SceneObject::Instantiate("TutorialBuild", [&](SceneObject&) { tuto = screens::BuildTutorial(handler); });
        ASSERT_NE(tuto, nullptr);
        RunFrames(1);
        EXPECT_FALSE(tuto->InTuto());  // nothing to show before a layout is on display
        handler->Init();
        handler->ChangeMode();
        RunFrames(2);
    }

    SceneObject* InLayout(const char* name) const {
        for (auto* box : handler->currentUI->sceneObject().GetComponentsInChildren<RectTransform>(true))
            if (box->sceneObject().name() == name) return &box->sceneObject();
        return nullptr;
    }

    bool ScreensTakeInput() const {
        return handler->sceneObject().root()->GetComponent<engine::ui::InputReceiver>()->enabled();
    }

    // The object a tap at the centre of `object` lands on.
    static SceneObject* TapTarget(SceneObject& object) {
        const Rect r = OnScreen(object);
        return EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2}).object;
    }

    TutoHandler* tuto = nullptr;
};

TEST_F(ScreenTutoTest, AFirstStartWalksTheStepsOverTheLayoutAndGivesEverythingBack) {
    FirstStart();
    ASSERT_TRUE(tuto->InTuto());
    EXPECT_FALSE(ScreensTakeInput());
    EXPECT_TRUE(tuto->background->activeSelf());
    ASSERT_EQ(tuto->InstantiatedCopies().size(), 1u);
    auto* welcome = tuto->InstantiatedCopies()[0]->GetComponentInChildren<engine::ui::Label>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->text(), "Welcome to EchoGrid! Crosswords you play by touch or by voice.");

    SceneObject* blind = InLayout("NonVoyantButton");
    ASSERT_NE(blind, nullptr);
    SceneObject* home = blind->parent();
    const int32_t index = blind->GetComponent<RectTransform>()->GetSiblingIndex();
    const BoxValues values = ValuesOf(*blind->GetComponent<RectTransform>());
    const Rect before = OnScreen(*blind);
    // The welcome step moves on by itself after its seconds.
    Advance(6.1);
    EXPECT_EQ(tuto->Index(), 2);
    EXPECT_EQ(blind->parent(), &tuto->sceneObject());
    const Rect forward = OnScreen(*blind);
    EXPECT_NEAR(forward.x, before.x, 0.5f);
    EXPECT_NEAR(forward.y, before.y, 0.5f);
    EXPECT_NEAR(forward.width, before.width, 0.5f);
    EXPECT_NEAR(forward.height, before.height, 0.5f);
    // Shown, not played: the tap lands on the tutorial's dimming layer.
    EXPECT_EQ(TapTarget(*blind), tuto->background);

    tuto->Next();
    EXPECT_EQ(blind->parent(), home);
    EXPECT_EQ(blind->GetComponent<RectTransform>()->GetSiblingIndex(), index);
    EXPECT_EQ(ValuesOf(*blind->GetComponent<RectTransform>()), values);

    // The options button is hidden at first run: shown during its step, hidden again after.
    EXPECT_EQ(tuto->Index(), 3);  // the speak button's step
    tuto->Next();
    SceneObject* options = InLayout("OptionButton");
    ASSERT_EQ(options, nullptr);  // under the tutorial now
    ASSERT_EQ(tuto->SceneObjects().size(), 1u);
    options = tuto->SceneObjects()[0].element.Get();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->name(), "OptionButton");
    EXPECT_TRUE(options->activeSelf());
    tuto->Next();
    EXPECT_FALSE(tuto->InTuto());
    EXPECT_FALSE(options->activeSelf());
    EXPECT_EQ(InLayout("OptionButton"), options);
    EXPECT_TRUE(ScreensTakeInput());
    EXPECT_FALSE(tuto->background->activeSelf());
    EXPECT_TRUE(tuto->InstantiatedCopies().empty());
    RunFrames(1);  // destroyed copies go at the end of the frame
    EXPECT_EQ(tuto->sceneObject().childCount(), 0u);
    // Touches reach the screens again.
    SceneObject* sighted = InLayout("MalvoyantButton");
    ASSERT_NE(sighted, nullptr);
    EXPECT_EQ(TapTarget(*sighted), sighted);
}

TEST_F(ScreenTutoTest, AStepFindsItsElementsInTheLayoutOnDisplayAfterAChangeOfLayout) {
    FirstStart();
    Advance(6.1);  // the profiles' step, in the partially sighted layout
    ASSERT_EQ(tuto->Index(), 2);
    SceneObject* partielBlind = tuto->SceneObjects().back().element.Get();
    ASSERT_NE(partielBlind, nullptr);
    // The blind profile chosen by voice meanwhile: the vocal layout comes up.
    handler->NonVoyant();
    RunFrames(1);
    ASSERT_EQ(handler->CurrentLayoutName(), "TotalPortrait");
    tuto->Next();
    auto under = [](const SceneObject* object, const SceneObject* root) {
        for (; object; object = object->parent())
            if (object == root) return true;
        return false;
    };
    EXPECT_TRUE(under(partielBlind, handler->partielPortrait));
    ASSERT_EQ(tuto->SceneObjects().size(), 1u);
    const SGamObjectParent& speak = tuto->SceneObjects()[0];
    EXPECT_EQ(speak.element.Get()->name(), "LayoutSpeakButton");
    EXPECT_TRUE(under(speak.parent.Get(), handler->totalPortrait));
}

TEST_F(ScreenTutoTest, TheContinueButtonMovesToTheNextStep) {
    FirstStart();
    ASSERT_TRUE(tuto->InTuto());
    SceneObject* next = tuto->background->FindChild("TutoNextButton");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(TapTarget(*next), next);
    // Readable (it was a white caption on a white face) and clear of the overlay's speak
    // button, which stands in the top bar here and covered half of it.
    auto* button = next->GetComponent<toolkit::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(Tweakables::Instance().save.graphMode, ESpeechMode::Sans);  // the simplified style
    EXPECT_GE(ContrastRatio(screens::ButtonLabel(button)->color(), button->image->color()), 3.0f);
    SceneObject* speak = tuto->background->FindChild("TutoSpeakButton");
    ASSERT_NE(speak, nullptr);
    RunFrames(1);
    const Rect a = OnScreen(*next);
    const Rect b = OnScreen(*speak);
    EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y);
    auto* events = EventSystem::Current();
    const Rect r = OnScreen(*next);
    const engine::ui::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    events->PointerDown(engine::ui::PointerKind::Touch, 1, centre);
    events->PointerUp(engine::ui::PointerKind::Touch, 1, centre);
    EXPECT_EQ(tuto->Index(), 2);
}

TEST_F(ScreenTutoTest, AStepIsReadAloudInTheVoiceModesThatReadScreensAndOnRequestInTheOthers) {
    struct Case {
        ESpeechMode voice;
        bool read;
    };
    // As the first-run popups: a voice mode not chosen yet reads aloud, like Total.
    const Case cases[] = {{ESpeechMode::None, true}, {ESpeechMode::Total, true}, {ESpeechMode::Partiel, false},
                          {ESpeechMode::Sans, false}};
    const std::string welcome = "Welcome to EchoGrid! Crosswords you play by touch or by voice.";
    auto timesSaid = [&] {
        const auto spoken = Spoken();
        return std::count(spoken.begin(), spoken.end(), welcome);
    };
    FirstStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.voice));
        tuto->End();
        Tweakables::Instance().save.voiceMode = c.voice;
        const auto before = timesSaid();
        tuto->LaunchTuto();
        Advance(3.0);  // after what the screens queued before it
        EXPECT_EQ(timesSaid() > before, c.read);
        if (c.read) continue;
        EXPECT_EQ(tuto->Index(), 1);
        // Asked for, the step is read once all the same, and then waits for that speech.
        Say("repeat");
        Advance(1.0);
        EXPECT_EQ(timesSaid(), before + 1);
        Advance(TutoHandler::kPauseAfterSpeech);
        EXPECT_EQ(tuto->Index(), 2);
    }
}

TEST_F(ScreenTutoTest, ThePlayerGoesOnByVoiceInTheCurrentLanguage) {
    FirstStart();
    Say("continue");
    EXPECT_EQ(tuto->Index(), 2);
    Localization::SetCurrentLanguage(ELang::French);
    Say("continuer");
    EXPECT_EQ(tuto->Index(), 3);
    Say("suivant");  // not the catalogue's continue
    EXPECT_EQ(tuto->Index(), 3);

    // The recogniser is handed these words while the tutorial runs, and only then.
    auto* stage = tuto->sceneObject().GetComponent<screens::ScreenTutoStage>();
    auto listed = [&] {
        VoiceCommandSet set;
        stage->AppendVoiceCommands(set);
        return std::find(set.commands.begin(), set.commands.end(), E_VoiceCommand::Continue) != set.commands.end();
    };
    EXPECT_TRUE(listed());
    tuto->End();
    EXPECT_FALSE(listed());
}

TEST_F(ScreenTutoTest, OverTheMainMenuContinueIsTheMenusOwn) {
    FirstStart(false);
    ASSERT_EQ(handler->currentUI->CurrentMenu(), handler->currentUI->menuList.front());
    tuto->LaunchTuto();
    Say("continue");  // the grids in progress
    EXPECT_EQ(tuto->Index(), 1);
    EXPECT_EQ(handler->menuIndex, 1);
}

TEST_F(ScreenTutoTest, ItsPushToTalkStandsOverTheScreensOneWithItsLockAndHeldKeepsTheStep) {
    FirstStart();
    auto* stage = tuto->sceneObject().GetComponent<screens::ScreenTutoStage>();
    ASSERT_NE(stage->speakButton, nullptr);
    SceneObject& ours = stage->speakButton->sceneObject();
    SceneObject* theirs = InLayout("TopParamSpeakButton");  // the first-run bar's
    ASSERT_NE(theirs, nullptr);
    ASSERT_TRUE(ours.activeInHierarchy());
    const Rect a = OnScreen(*theirs);
    const Rect b = OnScreen(ours);
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f);
    EXPECT_NEAR(a.width, b.width, 0.5f);
    EXPECT_NEAR(a.height, b.height, 0.5f);
    EXPECT_EQ(TapTarget(ours), &ours);
    EXPECT_FALSE(stage->speakButton->Interactable());  // inert for its first 30 s, as the bar's

    Advance(31.0);  // the silent tutorial is over and the bar's button awake
    ASSERT_FALSE(tuto->InTuto());
    Tweakables::Instance().save.voiceMode = ESpeechMode::Total;
    tuto->LaunchTuto();
    RunFrames(1);
    ASSERT_TRUE(stage->speakButton->Interactable());
    const Rect r = OnScreen(ours);
    const engine::ui::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    auto* events = EventSystem::Current();
    events->PointerDown(engine::ui::PointerKind::Touch, 1, centre);
    EXPECT_TRUE(platform.recognition.IsListening());
    Advance(7.0);  // past the step's 6 s, its speech cut by the press: held, the step waits
    EXPECT_EQ(tuto->Index(), 1);
    platform.recognition.SetNextResult("continue");
    events->PointerUp(engine::ui::PointerKind::Touch, 1, centre);
    RunFrames(2);
    EXPECT_EQ(tuto->Index(), 2);
}

TEST_F(ScreenTutoTest, ExtrasTakeTheirLookFromTheirData) {
    struct Case {
        const char* name;
        const char* sprite;
        const char* text;
        bool picture;
        bool label;
    };
    const Case cases[] = {
        {"TextOnly", "", "Hello", false, true},
        {"PictureOnly", "circle", "", true, false},
        {"Both", "sprites/arrow.png", "Here", true, true},
        {"PictureOutsideContent", "../../etc/x.png", "", false, false},
    };
    FirstStart();
    auto* stage = tuto->sceneObject().GetComponent<screens::ScreenTutoStage>();
    ASSERT_NE(stage, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutoTemplateData data;
        data.name = c.name;
        data.sprite = c.sprite;
        data.anchorMin[0] = 0.2f;
        data.anchorMax[0] = 0.6f;
        SceneObject* copy = SceneObject::Instantiate(
            c.name, [&](SceneObject& object) { stage->BuildExtra(object, data, c.text); }, &tuto->sceneObject());
        ASSERT_NE(copy, nullptr);
        auto* label = copy->GetComponentInChildren<engine::ui::Label>();
        EXPECT_EQ(label != nullptr, c.label);
        if (label) {
            EXPECT_EQ(label->text(), c.text);
        }
        auto* image = copy->GetComponent<engine::ui::Image>();
        // A picture is drawn opaque; a text alone sits on a translucent panel.
        const bool picture = image != nullptr && image->color().a == 1.0f;
        EXPECT_EQ(picture, c.picture);
        if (c.picture && std::string(c.sprite).find(".png") != std::string::npos) {
            EXPECT_EQ(image->sprite(), c.sprite);
        }
        auto* box = copy->GetComponent<RectTransform>();
        EXPECT_EQ(box->anchorMin().x, 0.2f);
        EXPECT_EQ(box->anchorMax().x, 0.6f);
        engine::Destroy(copy);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not inside the content folder"));
}

}  // namespace
}  // namespace echogrid::testing
