// The doubles' behaviour that other folders' tests rely on.
#include <gtest/gtest.h>

#include "platform/doubles/FakePlatform.h"

namespace echogrid::testing {
namespace {

using platform::AdKind;
using platform::HttpResponse;
using platform::kEffectsChannel;
using platform::kMusicChannel;
using platform::ScreenOrientation;

// Finishing "first" makes its notification speak "second"; the cancel raises nothing, so "third"
// stays in the queue and done stays at 1.
TEST(FakeSpeechSynthesis, FinishRaisesDoneOnceAndCancelRaisesNothing) {
    FakeSpeechSynthesis speech;
    std::vector<std::string> queue = {"second", "third"};
    int done = 0;
    // A queue-like receiver that speaks the next sentence from inside the notification.
    speech.utteranceDone = [&] {
        ++done;
        if (!queue.empty()) {
            // Speaking from inside the notification works because the double has ended the old
            // utterance by then; SpeakWhileBusyCount staying at 0 below confirms it.
            speech.Speak(queue.front());
            queue.erase(queue.begin());
        }
    };
    speech.SetVoice("fr-FR", 1.0f, 1.2f);
    // With nothing being spoken there is no utterance to finish, so the call returns false and
    // done is not raised.
    EXPECT_FALSE(speech.FinishUtterance());
    speech.Speak("first");
    EXPECT_EQ(speech.CurrentUtterance(), "first");

    EXPECT_TRUE(speech.FinishUtterance());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(speech.CurrentUtterance(), "second");

    speech.CancelSpeech();
    EXPECT_FALSE(speech.IsSpeaking());
    EXPECT_FALSE(speech.FinishUtterance());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(speech.Spoken(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(speech.Finished(), std::vector<std::string>{"first"});
    EXPECT_EQ(speech.CancelCount(), 1u);
    EXPECT_EQ(speech.CurrentVoice(), (FakeSpeechSynthesis::Voice{"fr-FR", 1.0f, 1.2f}));
    EXPECT_EQ(speech.SpeakWhileBusyCount(), 0u);
}

TEST(FakeSpeechRecognition, ScriptedAnswerFollowsStopAtNextPoll) {
    FakeSpeechRecognition recognition;
    std::vector<std::string> heard;
    std::vector<std::string> errors;
    // Two listeners, to show that results reach them in the order in which they were added.
    recognition.resultReceived.Add([&](const std::string& t) { heard.push_back("a:" + t); });
    recognition.resultReceived.Add([&](const std::string& t) { heard.push_back("b:" + t); });
    recognition.errorReceived.Add([&](const std::string& t) { errors.push_back(t); });

    recognition.SetNextResult("ligne trois");
    recognition.StartListening("Speak any");
    EXPECT_TRUE(recognition.IsListening());
    recognition.Poll();
    EXPECT_TRUE(heard.empty());  // nothing until the player lets go
    // Stopping does not deliver the answer by itself; the listeners hear it at the following Poll.
    recognition.StopListening();
    EXPECT_TRUE(heard.empty());
    recognition.Poll();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:ligne trois", "b:ligne trois"}));

    recognition.SetNextError("no match");
    recognition.StartListening("Speak any");
    recognition.StopListening();
    // The second Poll finds nothing left to deliver, so the error is reported once.
    recognition.Poll();
    recognition.Poll();
    EXPECT_EQ(errors, std::vector<std::string>{"no match"});
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(recognition.Prompts(), (std::vector<std::string>{"Speak any", "Speak any"}));
}

TEST(FakeHttpClient, CompletesFromCannedResponsesOnTheNextPoll) {
    FakeHttpClient http;
    const std::string url = "http://bo/backoffice/php/get_localized_texts.php";
    std::vector<std::string> answers;
    // Flattens a response to one string: status and body as 200:one, a transport failure as
    // fail:timed out.
    auto record = [&](const HttpResponse& r) {
        answers.push_back(r.transportFailed ? "fail:" + r.error : std::to_string(r.status) + ":" + r.body);
    };
    // Answers are kept per URL and handed out in posting order: the first request gets 200, the
    // second the failure, and the third waits for another.
    http.QueueResponse(url, 200, "one");
    http.QueueTransportFailure(url, "timed out");

    http.PostForm(url, {{"type", "0"}}, std::chrono::milliseconds(5000), record);
    http.PostForm(url, {{"type", "1"}}, {}, record);
    const auto third = http.PostForm(url, {{"type", "1"}}, {}, record);
    const auto unanswered = http.PostForm("http://bo/other.php", {}, {}, record);
    EXPECT_TRUE(answers.empty());

    http.Poll();
    EXPECT_EQ(answers, (std::vector<std::string>{"200:one", "fail:timed out"}));
    // The two left are the third request and the one to other.php, which has no answer queued.
    EXPECT_EQ(http.InFlightCount(), 2u);

    EXPECT_TRUE(http.Cancel(third));
    EXPECT_FALSE(http.Cancel(third));
    // Queued for a URL whose last request was cancelled, so it is not consumed and QueuedCount
    // stays at 1.
    http.QueueResponse(url, 500, "late");
    http.Poll();
    EXPECT_EQ(answers.size(), 2u);  // the cancelled request never completes
    EXPECT_EQ(http.QueuedCount(url), 1u);

    http.QueueResponse("http://bo/other.php", 404, "");
    http.Poll();
    EXPECT_EQ(answers.back(), "404:");
    // A completed request can no longer be cancelled, just as a cancelled one cannot be cancelled
    // twice.
    EXPECT_FALSE(http.Cancel(unanswered));

    // The record holds all four posts, the cancelled one included.
    ASSERT_EQ(http.Requests().size(), 4u);
    const auto& first = http.Requests()[0];
    EXPECT_EQ(first.body, "type=0");
    EXPECT_EQ(first.timeout, std::chrono::milliseconds(5000));
    EXPECT_EQ(FakeHttpClient::FieldValue(first, "type"), "0");
    EXPECT_FALSE(FakeHttpClient::HasField(first, "grids_id"));
    EXPECT_EQ(http.RequestsTo(url).size(), 3u);
}

TEST(FakeHttpClient, RequestPostedFromACompletionWaitsForTheNextPoll) {
    FakeHttpClient http;
    http.QueueResponse("u", 200, "a");
    http.QueueResponse("u", 200, "b");
    std::vector<std::string> bodies;
    http.PostForm("u", {}, {}, [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        // Answer b is already queued, but a request posted while Poll runs is left for the
        // following one. Code that posts again from its callback therefore advances one step per
        // Poll.
        http.PostForm("u", {}, {}, [&](const HttpResponse& again) { bodies.push_back(again.body); });
    });
    http.Poll();
    EXPECT_EQ(bodies, std::vector<std::string>{"a"});
    http.Poll();
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b"}));
}

TEST(MemoryFileSystem, InjectedWriteFailureKeepsOldContent) {
    MemoryFileSystem files("/data");
    ASSERT_TRUE(files.WriteFileAtomic("/data//user.sav", "v1"));
    // This failure holds for the named file until ClearFailures, while FailNextWrite hits a single
    // write, here the one to other.txt.
    files.FailWritesTo("user.sav", "disk full");
    const auto failed = files.WriteFileAtomic("user.sav", "v2");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error.find("disk full"), std::string::npos);
    EXPECT_EQ(files.ReadFile("user.sav").contents, "v1");

    files.ClearFailures();
    files.FailNextWrite();
    EXPECT_FALSE(files.WriteFileAtomic("other.txt", "x"));
    EXPECT_TRUE(files.WriteFileAtomic("user.sav", "v3"));
    EXPECT_EQ(files.FileContents("/data/user.sav"), "v3");
    // Failed attempts count too: v1, the rejected v2 and v3 make 3. A test that compares write
    // counts sees attempts, not successes.
    EXPECT_EQ(files.WriteCount("user.sav"), 3u);
    EXPECT_EQ(files.FailedWriteCount(), 2u);
    EXPECT_TRUE(files.ReadFile("nothing").notFound);
    // other.txt is absent because a failed write creates no file.
    EXPECT_EQ(files.List("/data"), (std::vector<std::string>{"user.sav"}));
}

TEST(FakeDevice, SwitchingOrientationSwapsTheWindow) {
    FakeDevice device;
    device.Resize(800, 1200);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    device.screenResized.Add([&](int32_t w, int32_t h) { sizes.emplace_back(w, h); });
    EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
    // Setting the orientation the device already has raises no event.
    device.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_TRUE(sizes.empty());
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    // One event with the sides swapped: 800 x 1200 becomes 1200 x 800.
    EXPECT_EQ(sizes, (std::vector<std::pair<int32_t, int32_t>>{{1200, 800}}));
}

TEST(FakeAudio, MutedChannelKeepsPlayingAndEffectsOverlap) {
    FakeAudio audio;
    const auto music = audio.LoadClip("music");
    const auto star = audio.LoadClip("star2");
    EXPECT_EQ(audio.LoadClip("star2"), star);
    audio.MakeClipUnavailable("missing");
    EXPECT_EQ(audio.LoadClip("missing"), platform::kNoAudioClip);

    ASSERT_TRUE(audio.PlayLooping(kMusicChannel, music));
    // Muting silences the channel without stopping it, so the loop is still reported as playing.
    audio.SetMuted(kMusicChannel, true);
    EXPECT_TRUE(audio.IsPlaying(kMusicChannel));
    EXPECT_EQ(audio.LoopingClip(kMusicChannel), "music");

    audio.PlayOneShot(kEffectsChannel, star, 1.0f);
    audio.PlayOneShot(kEffectsChannel, star, 0.8f);
    EXPECT_EQ(audio.OneShotsPlaying(kEffectsChannel), 2u);
    // Both calls are refused and leave no record, so the effects channel holds 3 plays below: two
    // before the mute and one after.
    EXPECT_FALSE(audio.PlayOneShot(2, star, 1.0f));
    EXPECT_FALSE(audio.PlayOneShot(kEffectsChannel, platform::kNoAudioClip, 1.0f));
    // Volumes above 1 are clamped: 3.0 reads back as 1.0.
    audio.SetVolume(kEffectsChannel, 3.0f);
    EXPECT_FLOAT_EQ(audio.Volume(kEffectsChannel), 1.0f);
    audio.SetMuted(kEffectsChannel, true);
    audio.PlayOneShot(kEffectsChannel, star, 1.0f);
    const auto effects = audio.PlaysOn(kEffectsChannel);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_TRUE(effects[1].audible);
    EXPECT_FLOAT_EQ(effects[1].volumeScale, 0.8f);
    // The audible flag is fixed when a play starts, so the mute shows on the third effect and not
    // on the second.
    EXPECT_FALSE(effects[2].audible);
    EXPECT_TRUE(audio.Plays().front().audible);  // music started before its mute
}

TEST(FakeAds, LoadsResolveOnPollAndInterstitialCloses) {
    FakeAds ads;
    std::vector<std::string> events;
    ads.adLoaded.Add([&](AdKind k) { events.push_back(std::string("loaded ") + platform::ToString(k)); });
    ads.adFailed.Add([&](AdKind k, const std::string&) { events.push_back(std::string("failed ") + platform::ToString(k)); });
    ads.adClosed.Add([&](AdKind k) { events.push_back(std::string("closed ") + platform::ToString(k)); });

    // Leaves native ads without fill, so that load ends in adFailed on Poll.
    ads.SetFill(AdKind::Native, false);
    ads.LoadInterstitial("video-unit");
    ads.LoadNative("native-unit");
    // The load has been asked for but not yet polled, so there is nothing to show.
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.Poll();
    EXPECT_FALSE(ads.IsNativeLoaded());
    EXPECT_TRUE(ads.ShowInterstitial());
    // Showing uses up the loaded ad.
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_TRUE(ads.CloseInterstitial());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Interstitial", "failed Native", "closed Interstitial"}));
}

TEST(FakePermissions, ScriptedAnswerArrivesOnPoll) {
    FakePermissions permissions;
    bool granted = false;
    permissions.permissionResult.Add([&](const std::string&, bool g) { granted = g; });
    permissions.ScriptAnswer(platform::kRecordAudioPermission, true);
    permissions.RequestPermission(platform::kRecordAudioPermission);
    // Scripting and requesting are not enough: the grant takes effect at Poll, together with its
    // event.
    EXPECT_FALSE(permissions.HasPermission(platform::kRecordAudioPermission));
    permissions.Poll();
    EXPECT_TRUE(granted);
    EXPECT_TRUE(permissions.HasPermission(platform::kRecordAudioPermission));
}

}  // namespace
}  // namespace echogrid::testing
