/*
 * Checks that a listener hears speech results, errors, partial results and mode changes exactly
 * while its scene object is active. The fixture supplies the mode-change event and the sentence
 * queue through two static sources, and the fake platform delivers the speech events. Each
 * recording listener notes its callbacks in order, so a test can compare the whole history. The
 * subscriber counts on the events show the same thing from the other side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneObject.h"
#include "tests/voice/VoiceTestFixture.h"
#include "voice/Listener.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;

// Notes each callback before passing it to the base, so the base's own logging and follow-up calls
// still happen. OnLocalize is the exception: it is replaced outright and just leaves its mark in
// the list.
class RecordingListener : public Listener {
public:
    Strings calls;
    std::function<void()> onChangeMode;  // runs inside OnChangeMode, before the base

protected:
    void OnResultSpeech(const std::string& data) override {
        calls.push_back("result " + data);
        Listener::OnResultSpeech(data);
    }
    void OnChangeMode() override {
        calls.push_back("mode");
        // Running the hook here lets a test change other listeners while the event is still going
        // through its subscribers.
        if (onChangeMode) onChangeMode();
        Listener::OnChangeMode();
    }
    void OnLocalize() override { calls.push_back("localize"); }
};

class ListenerTest : public testing::VoiceTest {
protected:
    ListenerTest() {
        // The lambda reads the flag at each call, so a test can make the screen manager disappear
        // later by clearing screenManagerAlive.
        Listener::SetModeChangeSource([this] { return screenManagerAlive ? &onChangeMode : nullptr; });
        // Captures the fixture, not the pointer: speaker is still null here and is set on the next
        // line.
        Listener::SetSpeechQueueSource([this] { return speaker; });
        speaker = engine::SceneObject::Create("Audio")->AddComponent<SpeakerHandler>();
    }
    ~ListenerTest() override {
        // The sources are static and their lambdas hold this fixture's address, so they are
        // emptied before the fixture goes away.
        Listener::SetModeChangeSource({});
        Listener::SetSpeechQueueSource({});
    }

    RecordingListener* Make(const std::string& name) {
        return engine::SceneObject::Create(name)->AddComponent<RecordingListener>();
    }

    engine::Event<> onChangeMode;  // the screen manager's
    bool screenManagerAlive = true;
    SpeakerHandler* speaker = nullptr;
};

TEST_F(ListenerTest, SubscribedExactlyWhileItsObjectIsActive) {
    RecordingListener* screen = Make("Screen");
    EXPECT_EQ(screen->calls, Strings{"localize"});
    EXPECT_EQ(platform.recognition.resultReceived.Count(), 1u);
    EXPECT_EQ(platform.recognition.errorReceived.Count(), 1u);
    EXPECT_EQ(platform.recognition.partialResultReceived.Count(), 1u);
    EXPECT_EQ(onChangeMode.Count(), 1u);

    platform.recognition.DeliverResult("mot suivant");
    // Deactivation must drop all four subscriptions, so the result and the mode change sent next
    // leave no entry in calls.
    screen->sceneObject().SetActive(false);
    EXPECT_EQ(platform.recognition.resultReceived.Count(), 0u);
    EXPECT_EQ(platform.recognition.errorReceived.Count(), 0u);
    EXPECT_EQ(platform.recognition.partialResultReceived.Count(), 0u);
    EXPECT_EQ(onChangeMode.Count(), 0u);
    platform.recognition.DeliverResult("ignoré");
    onChangeMode.Invoke();

    screen->sceneObject().SetActive(true);
    platform.recognition.DeliverResult("ligne deux");
    onChangeMode.Invoke();
    // "localize" appears once for each of the two activations and once more after "mode", because
    // the base's OnChangeMode localizes again.
    EXPECT_EQ(screen->calls,
              (Strings{"localize", "result mot suivant", "localize", "result ligne deux", "mode", "localize"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Screen OnResultSpeech ligne deux"));

    engine::Destroy(&screen->sceneObject());
    // The counts are read after one more frame, which lets the destruction take effect.
    RunFrames(1);
    EXPECT_EQ(platform.recognition.resultReceived.Count(), 0u);
    EXPECT_EQ(onChangeMode.Count(), 0u);
}

TEST_F(ListenerTest, OneUtteranceReachesEveryActiveListenerInSubscriptionOrder) {
    Strings order;
    RecordingListener* screen = Make("Screen");
    RecordingListener* options = Make("OptionsButton");
    RecordingListener* back = Make("ReturnButton");
    platform.recognition.DeliverResult("options");
    for (auto* l : {screen, options, back}) EXPECT_EQ(l->calls.back(), "result options") << l->name();
    const auto& lines = log.Lines();
    // The search text begins with a blank, so it matches the line whatever listener name stands
    // before it, and the whole line is kept to show the order.
    for (const auto& line : lines)
        if (line.text.find(" OnResultSpeech options") != std::string::npos) order.push_back(line.text);
    EXPECT_EQ(order, (Strings{"Screen OnResultSpeech options", "OptionsButton OnResultSpeech options",
                              "ReturnButton OnResultSpeech options"}));
}

TEST_F(ListenerTest, AnErrorWithFiveListenersAsksForOneRepeat) {
    for (int i = 0; i < 5; ++i) Make("L" + std::to_string(i));
    speaker->AddSentence("consigne en cours");
    platform.recognition.DeliverError("no match");
    // Five listeners each react to the error, yet one request remains: every new one replaces the
    // queue, including the instruction that was waiting.
    EXPECT_EQ(speaker->sentenceList, Strings{"Pouvez-vous répéter ?"});
    EXPECT_EQ(log.Count(LogLevel::Info, "onErrorCallback no match"), 5);

    platform.recognition.DeliverPartialResult("mot");
    EXPECT_EQ(log.Count(LogLevel::Info, "onPartialResultsCallback mot"), 5);
    // Partial results are logged by each listener but leave the queue as it was.
    EXPECT_EQ(speaker->sentenceList, Strings{"Pouvez-vous répéter ?"});
}

TEST_F(ListenerTest, DeactivatedDuringAModeChangeItHearsNothingMore) {
    RecordingListener* first = Make("First");
    RecordingListener* second = Make("Second");
    // First subscribed earlier, so it runs earlier and switches Second off while the event is
    // still being delivered. The event must then skip Second, although it was subscribed when
    // Invoke began.
    first->onChangeMode = [second] { second->sceneObject().SetActive(false); };
    onChangeMode.Invoke();
    EXPECT_EQ(second->calls, Strings{"localize"});  // its turn never came
    platform.recognition.DeliverResult("retour");
    EXPECT_EQ(second->calls, Strings{"localize"});
    EXPECT_EQ(first->calls.back(), "result retour");
}

TEST_F(ListenerTest, AGoneScreenManagerIsNotTouchedOnDeactivation) {
    RecordingListener* screen = Make("Screen");
    screenManagerAlive = false;
    screen->sceneObject().SetActive(false);
    EXPECT_EQ(onChangeMode.Count(), 1u);  // left alone: it stands for freed memory
    // The listener forgets its subscription even though it did not touch the event, so a later
    // activation starts from a clean state.
    EXPECT_FALSE(screen->IsSubscribedToModeChange());
    EXPECT_EQ(platform.recognition.resultReceived.Count(), 0u);

    // Activated with no screen manager yet: speech only, no mode changes.
    screen->sceneObject().SetActive(true);
    EXPECT_TRUE(screen->IsSubscribed());
    EXPECT_FALSE(screen->IsSubscribedToModeChange());
}

}  // namespace
}  // namespace echogrid
