/*
 * Exercises a hold-to-talk button through simulated pointer events and checks it against recording
 * doubles of the audio, speech and recognition services. A press is expected to play a sound, cut
 * any reading in progress and start listening. A release, a lock or the loss of the button stops
 * it. What was heard reaches the listeners when the platform is next polled. The fixture wires the
 * button, the audio manager and the speech queue together, and the tests then compare start, stop
 * and cancel counts, which add up over a whole test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "localization/Localization.h"
#include "platform/doubles/FakePlatform.h"
#include "save/Tweakables.h"
#include "tests/engine/ui/UiFixture.h"
#include "voice/Listener.h"
#include "voice/SpeakerHandler.h"
#include "voice/ui/UISpeakButton.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using engine::ui::PointerKind;
using engine::ui::Vector2;
using Strings = std::vector<std::string>;

// ButtonSounds counts plays of touch_btn. The entry for listening exists so that its absence from
// the recorded plays means nobody asked for it, not that the sound was unknown.
constexpr const char* kAsset = R"({
  "type": "Tweakables",
  "sound": {"Sounds": [{"name": "touch_btn", "clip": "sounds/touch_btn.wav"},
                       {"name": "listening", "clip": "sounds/listening.wav"}]}
})";

class ScreenListener : public Listener {
public:
    // Results in order of arrival, so comparing the whole vector also catches a result delivered
    // twice.
    Strings heard;

protected:
    void OnResultSpeech(const std::string& data) override { heard.push_back(data); }
};

// A speak button on a canvas, the audio manager carrying the speech queue, and doubles
// of every device service.
class UISpeakButtonTest : public testing::UiTest {
protected:
    // Order matters: the tweakables are filled before the audio manager receives a pointer to them
    // and runs Init, and the queue is attached before the button gets its first press.
    UISpeakButtonTest() {
        Localization::Reset();
        Localization::LoadLocalizationText("Key|French|English\nVOC_PLEASE_REPEAT|Pouvez-vous répéter ?|Again?\n");
        Localization::SetCurrentLanguage(ELang::French);
        tweakables.ApplyJSON(nlohmann::ordered_json::parse(kAsset));
        tweakables.save.saveFilename = "UserSave.dat";
        audio = engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>(nullptr, &tweakables);
        audio->Init();
        queue = engine::SceneObject::Create("Speaker")->AddComponent<SpeakerHandler>();
        audio->speakerHandler = queue;

        auto* box = Box("SpeakButton", {400, 100, 200, 200});
        box->sceneObject().AddComponent<engine::ui::Image>();
        button = box->sceneObject().AddComponent<UISpeakButton>();
        Advance(0.5);  // the queue has started and its start-up pause is over
    }
    ~UISpeakButtonTest() override {
        // The source is static, like the texts, so one left set would carry over into the next
        // test.
        Listener::SetSpeechQueueSource({});
        Localization::Reset();
    }

    static Vector2 OnButton() { return {500, 1800}; }  // canvas (500, 200), screen y down
    // The id tells fingers apart: a press and its release must use the same kind and id to count
    // as one pointer.
    void Press(PointerKind kind = PointerKind::Mouse, int64_t id = 0) { events->PointerDown(kind, id, OnButton()); }
    void Release(PointerKind kind = PointerKind::Mouse, int64_t id = 0) { events->PointerUp(kind, id, OnButton()); }

    size_t ButtonSounds() const {
        size_t n = 0;
        // Each comparison adds 0 or 1, so the result is the number of matching plays since the
        // test began, not since the last call.
        for (const auto& play : platform.audio.PlaysOn(AudioManager::kEffectsChannel)) n += play.clip == "touch_btn";
        return n;
    }
    // Starts reading a sentence and checks it is under way.
    void StartReading(const std::string& text) {
        // The queue hands a sentence to the speech service during a frame, hence the frame before
        // the check. A failing ASSERT leaves only this helper; the calling test would go on.
        queue->AddSentence(text);
        RunFrames(1);
        ASSERT_TRUE(platform.speech.IsSpeaking());
    }

    testing::FakePlatform platform;
    Tweakables tweakables;
    // Raw pointers to components living on scene objects; the fixture never deletes them. Once the
    // object is destroyed, its pointer must not be used again.
    AudioManager* audio = nullptr;
    SpeakerHandler* queue = nullptr;
    UISpeakButton* button = nullptr;
};

// Walks one full hold. stopSpeaking is false only while the button listens, so it is checked on
// both sides of the release.
TEST_F(UISpeakButtonTest, HoldListensWithThePromptAndReleaseStopsThenTheResultReachesListeners) {
    auto* screen = engine::SceneObject::Create("Screen")->AddComponent<ScreenListener>();
    Press();
    EXPECT_EQ(ButtonSounds(), 1u);
    EXPECT_EQ(platform.recognition.Prompts(), Strings{"Speak any"});
    EXPECT_TRUE(platform.recognition.IsListening());
    EXPECT_TRUE(button->IsListening());
    EXPECT_FALSE(button->stopSpeaking);
    // Nothing plays the listening sound on a press.
    for (const auto& play : platform.audio.Plays()) EXPECT_NE(play.clip, "listening");

    platform.recognition.SetNextResult("mot suivant");
    Advance(1.0);  // held for a second: no stop, no result yet
    platform.Poll();
    EXPECT_EQ(platform.recognition.StopCount(), 0u);
    EXPECT_TRUE(screen->heard.empty());

    // The pointer stays with the button that took the press, so an up at (10, 10), well outside
    // it, must still end the listening.
    events->PointerMove(PointerKind::Mouse, 0, {10, 10});  // slides off the button, still held
    events->PointerUp(PointerKind::Mouse, 0, {10, 10});
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_TRUE(button->stopSpeaking);
    platform.Poll();  // the service delivers what it heard
    EXPECT_EQ(screen->heard, Strings{"mot suivant"});

    // StartCount is a running total: 1 from the first hold, 2 now.
    Press();  // idle again: the next hold listens anew
    EXPECT_EQ(platform.recognition.StartCount(), 2u);
}

// One sentence is being spoken and one is waiting. The press must cancel the first and empty the
// list; two further seconds leave the spoken total at 1, which proves the second was dropped and
// not merely delayed.
TEST_F(UISpeakButtonTest, PressCutsTheReadingAtOnceAndItDoesNotComeBack) {
    StartReading("Une longue consigne que le joueur a déjà entendue.");
    queue->AddSentence("La suite de la consigne.");
    Press();
    EXPECT_FALSE(platform.speech.IsSpeaking());
    EXPECT_EQ(platform.speech.CancelCount(), 1u);
    EXPECT_TRUE(queue->sentenceList.empty());
    Release();
    Advance(2.0);
    EXPECT_EQ(platform.speech.Spoken().size(), 1u);
}

TEST_F(UISpeakButtonTest, ASecondPressWhileListeningOnlySoundsAndAnyReleaseEndsTheListening) {
    StartReading("Consigne.");
    Press(PointerKind::Touch, 1);
    // Queued after the first press has done its cut, so it would vanish if the second press cut
    // again. No frame runs before the check, so it is still in the list.
    queue->AddSentence("Dit pendant l'écoute.");
    Press(PointerKind::Touch, 2);
    EXPECT_EQ(ButtonSounds(), 2u);
    EXPECT_EQ(platform.recognition.StartCount(), 1u);
    EXPECT_EQ(platform.speech.CancelCount(), 1u);
    EXPECT_EQ(queue->sentenceList, Strings{"Dit pendant l'écoute."});  // not cut a second time

    // Finger 2 is still down here: the first release of either finger ends the listening, and the
    // second only raises the stop count from 1 to 2.
    Release(PointerKind::Touch, 1);
    EXPECT_TRUE(button->stopSpeaking);
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    Release(PointerKind::Touch, 2);  // a release always asks to stop, listening or not
    EXPECT_EQ(platform.recognition.StopCount(), 2u);
    EXPECT_TRUE(button->stopSpeaking);
}

TEST_F(UISpeakButtonTest, ReleaseWithoutAPressStillAsksToStop) {
    // Calls the handler directly, so no earlier press is involved. The stop request must not
    // depend on a start, and a release makes no sound.
    button->OnPointerUp({});
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    EXPECT_EQ(platform.recognition.StartCount(), 0u);
    EXPECT_TRUE(button->stopSpeaking);
    EXPECT_EQ(ButtonSounds(), 0u);
}

// The lock has to block both handlers. The reading started beforehand shows that a locked press
// does not touch the speech queue either.
TEST_F(UISpeakButtonTest, LockedButtonIgnoresPressAndReleaseUntilUnlocked) {
    button->SetInteractable(false);
    EXPECT_FALSE(button->Interactable());
    StartReading("Bienvenue.");
    Press();
    Release();
    EXPECT_EQ(ButtonSounds(), 0u);
    EXPECT_EQ(platform.recognition.StartCount(), 0u);
    EXPECT_EQ(platform.recognition.StopCount(), 0u);
    EXPECT_TRUE(platform.speech.IsSpeaking());  // the reading goes on

    // Pressed while locked, released once unlocked: the release acts, the press did not.
    Press();
    // Only the state at the moment of each event counts. The locked press started nothing, yet the
    // release after unlocking asks for a stop: 0 starts, 1 stop.
    button->SetInteractable(true);
    Release();
    EXPECT_EQ(platform.recognition.StartCount(), 0u);
    EXPECT_EQ(platform.recognition.StopCount(), 1u);

    Press();
    EXPECT_EQ(platform.recognition.StartCount(), 1u);
    EXPECT_FALSE(platform.speech.IsSpeaking());
}

TEST_F(UISpeakButtonTest, LockingWhileListeningStopsTheListeningSoTheNextHoldWorks) {
    Press();
    // Locking itself must send the stop, because the release that follows is ignored. Without it
    // the button would still believe it was listening, and the next press would only sound.
    button->SetInteractable(false);
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    EXPECT_TRUE(button->stopSpeaking);
    Release();  // ignored while locked
    EXPECT_EQ(platform.recognition.StopCount(), 1u);

    button->SetInteractable(true);
    Press();
    EXPECT_EQ(platform.recognition.StartCount(), 2u);
}

TEST_F(UISpeakButtonTest, RecognitionErrorWhileHeldAsksToRepeatAndTheButtonRecovers) {
    // With two listeners present, a request to repeat made once per listener would show up as two
    // sentences in the checks below.
    engine::SceneObject::Create("Screen")->AddComponent<ScreenListener>();
    engine::SceneObject::Create("OptionsButton")->AddComponent<ScreenListener>();
    Press();
    platform.recognition.DeliverError("no capture device");
    // No frame has run since the error, so the sentence is still waiting in the list.
    EXPECT_EQ(queue->sentenceList, Strings{"Pouvez-vous répéter ?"});
    EXPECT_TRUE(button->IsListening());  // still held

    Release();
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    EXPECT_TRUE(button->stopSpeaking);
    EXPECT_EQ(queue->sentenceList, Strings{"Pouvez-vous répéter ?"});  // a release does not cut the queue

    Press();
    EXPECT_EQ(platform.recognition.StartCount(), 2u);
    // The new press cuts the queue as any first press does, so the request to repeat is dropped
    // before listening starts again.
    EXPECT_TRUE(queue->sentenceList.empty());
}

// Ways a held button loses its finger without an up reaching it.
TEST_F(UISpeakButtonTest, HeldButtonThatLosesItsReleaseStopsListening) {
    // lose takes the held button away from its finger, and restore undoes that so the same button
    // can be pressed again in the next case.
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::function<void()> restore;
    };
    const std::vector<Case> cases = {
        {"hidden", [this] { button->sceneObject().SetActive(false); },
         [this] { button->sceneObject().SetActive(true); }},
        {"disabled", [this] { button->SetEnabled(false); },
         [this] { button->SetEnabled(true); }},
        {"touch switched off", [this] { events->SetTouchEnabled(false); },
         [this] { events->SetTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Service totals carry over between cases, so each case compares with its own starting
        // values. Two presses per case take the starts from 0 to 2, then 4, then 6.
        const size_t stops = platform.recognition.StopCount();
        const size_t starts = platform.recognition.StartCount();
        Press(PointerKind::Touch, 7);
        ASSERT_TRUE(platform.recognition.IsListening());
        c.lose();
        EXPECT_FALSE(platform.recognition.IsListening());
        EXPECT_EQ(platform.recognition.StopCount(), stops + 1);
        EXPECT_TRUE(button->stopSpeaking);
        Release(PointerKind::Touch, 7);  // dropped by the event system or by the button
        c.restore();
        // A new finger id keeps this press independent of finger 7. It starts listening only if
        // the loss really reset the button; otherwise the count would stay at starts + 1.
        Press(PointerKind::Touch, 8);
        EXPECT_EQ(platform.recognition.StartCount(), starts + 2);
        Release(PointerKind::Touch, 8);
        EXPECT_TRUE(button->stopSpeaking);
    }
}

TEST_F(UISpeakButtonTest, DestroyedWhileHeldStopsListening) {
    Press();
    engine::Destroy(&button->sceneObject());
    // Destruction takes effect with the frame, and button dangles from then on, so the remaining
    // checks look only at the platform.
    RunFrames(1);
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    Release();  // nothing left to receive it
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
}

TEST_F(UISpeakButtonTest, WithoutARecognitionServiceAPressWarnsAndStaysIdle) {
    // Works on a copy of the service set with one entry removed. The scope object must stay alive
    // for the whole test, since it keeps the reduced set installed.
    platform::ServiceSet set = platform.Set();
    set.speechRecognition = nullptr;
    platform::ServicesScope scope(set);
    Press();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UISpeakButton: no speech recognition service installed"));
    EXPECT_TRUE(button->stopSpeaking);
    // The sound does not depend on recognition, so it still plays; stopSpeaking stays true because
    // no listening began. The release must cope with the absent service too.
    EXPECT_EQ(ButtonSounds(), 1u);
    Release();
    EXPECT_TRUE(button->stopSpeaking);
}

}  // namespace
}  // namespace echogrid
