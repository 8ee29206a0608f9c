/*
 * Runs TutoHandler against a small scene and a FakeStage that notes requests as texts and flags,
 * so that a test can compare whole lists in order. The fixture builds the screens and, apart from
 * them, an overlay that holds the handler. A test fills handler->list, calls LaunchTuto, moves on
 * with Next or by running frames, and looks at the parent of each element: under the overlay while
 * its step shows, back in its screen afterwards. Time passes only through RunFrames and Advance,
 * so a wait can be checked just before and just after its end.
 */
#include "tutorial/TutoHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/Localization.h"
#include "platform/DiskFileSystem.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;
using engine::SceneObject;

// Compares addresses, not names, so two siblings of the same name keep their own index. An element
// at the root has no parent to count in and gives -1.
int32_t IndexAmongSiblings(const SceneObject& element) {
    const SceneObject* parent = element.parent();
    if (!parent) return -1;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i) == &element) return static_cast<int32_t>(i);
    return -1;
}

// Records what the tutorial asks.
struct FakeStage : ITutoStage {
    SceneObject* FindElement(std::string_view name) override { return FindSceneObject(name); }
    int32_t SiblingIndex(const SceneObject& element) override { return IndexAmongSiblings(element); }
    // The index asked for goes into the record only: SetParent gets the parent alone. Tests
    // therefore check the order through `moves`, not through the children of the parent.
    bool Move(SceneObject& element, SceneObject* parent, int32_t siblingIndex) override {
        moves.push_back(element.name() + " -> " + (parent ? parent->name() : "root") + " at " +
                        std::to_string(siblingIndex));
        return element.SetParent(parent);
    }
    bool SetTouchInput(bool enabled) override {
        touch.push_back(enabled);
        return true;
    }
    void BuildExtra(SceneObject& copy, const TutoTemplateData& data, const std::string& text) override {
        extras.push_back(copy.name() + ": " + text + (data.sprite.empty() ? "" : " [" + data.sprite + "]"));
    }
    // Each text is preceded by a space, so a first step reads "first: text Bubble" and a later one
    // that waits reads " text Last (waits)", with the space in front.
    bool SpeakStep(const std::vector<std::string>& texts, bool first, bool waits) override {
        std::string said = first ? "first:" : "";
        for (const auto& text : texts) said += " " + text;
        spoken.push_back(said + (waits ? " (waits)" : ""));
        return speaks;
    }
    bool Speaking() override { return speaking; }
    void Ended(bool wasSpoken) override { ended.push_back(wasSpoken); }

    std::vector<std::string> moves;
    std::vector<bool> touch;
    std::vector<std::string> extras;
    // The answer of SpeakStep, apart from `speaking`, which Speaking reports. A test can so refuse
    // a step while some speech is still going on.
    bool speaks = false;
    bool speaking = false;
    std::vector<std::string> spoken;
    std::vector<bool> ended;
};

// The scene is Screens with Menu (PlayButton, then OptionButton, inactive) and SpeakButton, next
// to a root named Tuto that holds the handler and its background. The handler keeps a pointer to
// `stage`, a member of this fixture, which is still there when TearDown ends the runtime.
class TutoHandlerTest : public EngineTest {
protected:
    TutoHandlerTest() {
        screens = SceneObject::Create("Screens");
        menu = SceneObject::Create("Menu", screens);
        play = SceneObject::Create("PlayButton", menu);
        options = SceneObject::Create("OptionButton", menu);
        options->SetActive(false);
        speak = SceneObject::Create("SpeakButton", screens);

        SceneObject* overlay = SceneObject::Create("Tuto");
        background = SceneObject::Create("Dim", overlay);
        background->SetActive(false);
        handler = overlay->AddComponent<TutoHandler>();
        handler->background = background;
        handler->stage = &stage;
        handler->stepsAsset = "";
        // Keeps the handler from launching by itself on its first frame; the tests that use it
        // call LaunchTuto.
        Tweakables::Instance().save.firstTime = false;
    }
    // The instance is static and would carry a changed firstTime into the next test.
    ~TutoHandlerTest() override { Tweakables::DropInstance(); }

    // Builds a step whose extras have a French text, "texte " and the name, and an English one,
    // "text " and the name. Zero seconds makes a step that waits for Next.
    static STuto Step(std::vector<std::string> names, std::vector<std::string> extras = {}, double seconds = 0) {
        STuto step;
        step.sceneObject = std::move(names);
        for (auto& name : extras) step.templates.push_back(TutoTemplateData{name, {"texte " + name, "text " + name}, ""});
        step.seconds = seconds;
        return step;
    }
    SceneObject& Overlay() const { return handler->sceneObject(); }

    FakePlatform platform;
    FakeStage stage;
    SceneObject* screens = nullptr;
    SceneObject* menu = nullptr;
    SceneObject* play = nullptr;
    SceneObject* options = nullptr;
    SceneObject* speak = nullptr;
    SceneObject* background = nullptr;
    TutoHandler* handler = nullptr;
};

TEST_F(TutoHandlerTest, TwoStepsAreShownOneAfterTheOtherAndEverythingGoesBackAsItWas) {
    handler->list = {Step({"PlayButton", "OptionButton"}, {"Bubble"}), Step({"SpeakButton"})};

    handler->LaunchTuto();
    EXPECT_TRUE(handler->InTuto());
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(stage.touch, std::vector<bool>{false});
    EXPECT_EQ(play->parent(), &Overlay());
    EXPECT_EQ(options->parent(), &Overlay());
    EXPECT_TRUE(options->activeSelf());  // inactive before the step, shown during it
    ASSERT_EQ(handler->InstantiatedCopies().size(), 1u);
    EXPECT_EQ(handler->InstantiatedCopies()[0]->parent(), &Overlay());
    EXPECT_EQ(stage.extras, std::vector<std::string>{"Bubble: texte Bubble"});
    // Index is already that of the step to show next: 1 while step 0 is on screen.
    EXPECT_EQ(handler->Index(), 1);

    handler->Next();
    EXPECT_EQ(play->parent(), menu);
    EXPECT_EQ(options->parent(), menu);
    EXPECT_FALSE(options->activeSelf());
    EXPECT_TRUE(handler->InstantiatedCopies().empty());
    EXPECT_EQ(speak->parent(), &Overlay());
    EXPECT_TRUE(handler->InTuto());
    // Put back last to first, each where it was among the siblings left at the time.
    EXPECT_EQ(stage.moves, (std::vector<std::string>{"PlayButton -> Tuto at -1", "OptionButton -> Tuto at -1",
                                                     "OptionButton -> Menu at 0", "PlayButton -> Menu at 0",
                                                     "SpeakButton -> Tuto at -1"}));

    handler->Next();
    EXPECT_EQ(speak->parent(), screens);
    EXPECT_FALSE(handler->InTuto());
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(stage.touch, (std::vector<bool>{false, true}));
    // The handler forgets its copies at once, but a destroyed object leaves the scene when a frame
    // runs.
    RunFrames(1);
    EXPECT_EQ(SceneObject::Find("Bubble"), nullptr);

    handler->Next();  // idle: nothing more happens
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Next while no tutorial runs"));
    EXPECT_EQ(stage.touch.size(), 2u);
}

TEST_F(TutoHandlerTest, AMissingTargetIsLoggedAndSkippedAndTheRestOfTheStepShows) {
    handler->list = {Step({"NoSuchButton", "PlayButton", "Tuto"}, {"Bubble"})};
    handler->LaunchTuto();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "step 0: no screen element named \"NoSuchButton\"; skipped"));
    // FakeStage searches the whole scene and does find "Tuto", so the handler itself has to refuse
    // it: the overlay cannot be moved under itself.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Tuto\" holds the tutorial itself; skipped"));
    EXPECT_EQ(play->parent(), &Overlay());
    EXPECT_EQ(handler->SceneObjects().size(), 1u);
    EXPECT_EQ(handler->InstantiatedCopies().size(), 1u);

    // Without a stage the whole scene is searched, and the tutorial's own tree is never a target.
    handler->End();
    handler->stage = nullptr;
    handler->LaunchTuto();
    EXPECT_EQ(play->parent(), &Overlay());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no screen element named \"Tuto\""));
    handler->Next();
    EXPECT_EQ(play->parent(), menu);
    EXPECT_FALSE(handler->InTuto());
}

TEST_F(TutoHandlerTest, ATimedStepMovesOnByItselfAndAnEarlierNextCancelsTheWait) {
    handler->list = {Step({"PlayButton"}, {}, 2.0), Step({"SpeakButton"}, {}, 3.0), Step({"OptionButton"})};
    handler->LaunchTuto();
    // 1.9 s is 114 frames and the next 0.2 s adds 12, which makes 126. The step's 2 s end at about
    // frame 120, clear of rounding on both sides.
    Advance(1.9);
    EXPECT_EQ(play->parent(), &Overlay());
    Advance(0.2);
    EXPECT_EQ(play->parent(), menu);
    EXPECT_EQ(speak->parent(), &Overlay());

    handler->Next();  // before the 3 s of step 1 are over
    EXPECT_EQ(options->parent(), &Overlay());
    Advance(5.0);  // the cancelled wait does not skip the untimed step
    EXPECT_EQ(options->parent(), &Overlay());
    // Index equals the number of steps while the last one still shows, so reaching the end of the
    // list does not by itself end the tutorial.
    EXPECT_EQ(handler->Index(), 3);
    handler->Next();
    EXPECT_FALSE(handler->InTuto());
}

TEST_F(TutoHandlerTest, AReadStepWaitsForItsSpeechInsteadOfItsClock) {
    struct Case {
        const char* name;
        double speechEnds;  // seconds after the step shows; < 0: never
        double movesOnAt;
    };
    const double pause = TutoHandler::kPauseAfterSpeech;
    const Case cases[] = {
        {"speech longer than the step's seconds is not cut", 5.0, 5.0 + pause},
        {"speech shorter than them leaves no silent wait", 0.5, 0.5 + pause},
        {"a speech that never ends holds the step for a while only", -1.0,
         2.0 + TutoHandler::kSpeechGraceSeconds + pause},
    };
    // The stage accepts each step, so from here the end of `speaking` decides, and the step's 2 s
    // count only when the speech never ends.
    stage.speaks = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->list = {Step({"PlayButton"}, {}, 2.0), Step({"SpeakButton"})};
        stage.speaking = true;
        handler->LaunchTuto();
        // Seconds run since the step was shown. It stays 0 when the speech never ends, and the
        // whole wait is then run below.
        double now = 0.0;
        if (c.speechEnds >= 0.0) {
            Advance(c.speechEnds);
            now = c.speechEnds;
            EXPECT_EQ(handler->Index(), 1);
            stage.speaking = false;
        }
        // Stops 0.1 s before the expected change; the 0.2 s that follow go 0.1 s past it. With a
        // speech of 5 s this leaves the pause less 0.1 s, since 5 s have already run.
        Advance(c.movesOnAt - now - 0.1);
        EXPECT_EQ(handler->Index(), 1);
        Advance(0.2);
        EXPECT_EQ(handler->Index(), 2);
        // Gives PlayButton or SpeakButton back, so that the next case launches from the same
        // screens.
        handler->End();
    }
}

TEST_F(TutoHandlerTest, EachStepIsOfferedToTheSpeechInTheCurrentLanguageAndTheEndIsReported) {
    // A header without rows is enough: the texts of the steps carry their own languages, and only
    // the current language matters here.
    Localization::LoadLocalizationText("Key|French|English\n");
    Localization::SetCurrentLanguage(ELang::English);
    handler->list = {Step({"PlayButton"}, {"Bubble", "Arrow"}, 2.0), Step({}, {"Last"})};
    handler->list[0].templates[1].text = {};  // a picture alone says nothing
    stage.speaks = true;
    handler->LaunchTuto();
    handler->RepeatStep();
    handler->Next();
    handler->Next();
    // The launch is marked as first, but its repeat is not. The emptied "Arrow" adds no words. The
    // last step has no seconds, so the stage is told that it waits for the player.
    EXPECT_EQ(stage.spoken, (std::vector<std::string>{"first: text Bubble", " text Bubble", " text Last (waits)"}));
    EXPECT_EQ(stage.ended, std::vector<bool>{true});
    handler->RepeatStep();  // over: nothing to read again
    EXPECT_EQ(stage.spoken.size(), 3u);

    // A silent stage: the clock moves the step on, and the end says it was not read.
    stage.speaks = false;
    // Some speech is going on, but the stage refused the step, so the handler must not wait for
    // it: 2.1 s are enough to pass the step's 2 s.
    stage.speaking = true;
    handler->LaunchTuto();
    Advance(2.1);
    EXPECT_EQ(handler->Index(), 2);
    handler->End();
    EXPECT_EQ(stage.ended, (std::vector<bool>{true, false}));
    // Language and texts are static and would otherwise reach the next test.
    Localization::Reset();
}

TEST_F(TutoHandlerTest, EndingInTheMiddleOfAStepGivesTheScreensTheirElementsBack) {
    handler->list = {Step({"PlayButton", "OptionButton"}, {"Bubble"}, 4.0), Step({"SpeakButton"})};
    handler->LaunchTuto();
    handler->End();
    EXPECT_EQ(play->parent(), menu);
    EXPECT_EQ(options->parent(), menu);
    EXPECT_FALSE(options->activeSelf());
    EXPECT_TRUE(handler->InstantiatedCopies().empty());
    EXPECT_EQ(stage.touch, (std::vector<bool>{false, true}));
    Advance(5.0);  // the step's wait went with it
    EXPECT_EQ(speak->parent(), screens);
}

TEST_F(TutoHandlerTest, AnEmptyListEndsAtOnceAfterBlockingAndUnblockingTouch) {
    // The list is still empty from the fixture. Touch is blocked and given back inside this one
    // call, so a screen is not left blocked by a tutorial without steps.
    handler->LaunchTuto();
    EXPECT_FALSE(handler->InTuto());
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(stage.touch, (std::vector<bool>{false, true}));
}

TEST_F(TutoHandlerTest, AnElementWhoseFormerParentIsGoneGoesWithIt) {
    handler->list = {Step({"PlayButton"}), Step({})};
    handler->LaunchTuto();
    // PlayButton is under the overlay at this moment, so it does not go down with Menu. No frame
    // runs before Next, which means the handler has to recognise a parent that is being destroyed
    // but may not have left the scene yet.
    engine::Destroy(menu);
    handler->Next();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the former parent of \"PlayButton\" is gone"));
    EXPECT_TRUE(play->isDestroying());
    RunFrames(1);
    EXPECT_EQ(FindSceneObject("PlayButton"), nullptr);
}

TEST_F(TutoHandlerTest, StartRunsTheBundledStepsOnlyOnAFirstStart) {
    platform::DiskFileSystem disk(::testing::TempDir() + "tuto-data");
    platform::ServiceSet set = platform.Set();
    set.files = &disk;
    // Declared after the disk and the set, so it ends before the objects it makes current.
    platform::ServicesScope scope(set);
    SettingsAssets::SetContentFolder(std::string(ECHOGRID_SOURCE_DIR) + "/content");
    SceneObject::Create("MalvoyantButton", screens);

    // With false first, the fixture's own handler also gets its first frame while firstTime is
    // false. The false round shows too that the steps are read without being launched.
    for (const bool firstTime : {false, true}) {
        SCOPED_TRACE(firstTime);
        Tweakables::Instance().save.firstTime = firstTime;
        auto* bundled = SceneObject::Create("BundledTuto")->AddComponent<TutoHandler>();
        // Has to be set before the first frame, in which the handler starts and, on a first start,
        // shows a step through its stage.
        bundled->stage = &stage;
        RunFrames(1);
        EXPECT_FALSE(bundled->list.empty());
        EXPECT_EQ(bundled->InTuto(), firstTime);
        if (firstTime) {
            EXPECT_FALSE(stage.extras.empty());
            Advance(bundled->list[0].seconds + 0.1);  // the welcome step moves on by itself
            EXPECT_EQ(bundled->Index(), 2);
            EXPECT_EQ(FindSceneObject("MalvoyantButton")->parent(), &bundled->sceneObject());
            bundled->End();
        }
        engine::Destroy(&bundled->sceneObject());
    }
    SettingsAssets::SetContentFolder("");
}

}  // namespace
}  // namespace echogrid::testing
