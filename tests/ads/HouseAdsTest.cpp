/*
 * Checks the house ads backend, its list parser and the no-fill backend by driving them as the
 * game would: load, poll, show, close. Loads report nothing until Poll, so the tests poll before
 * they look at results, and AdsEvents records the notifications for comparison as one ordered
 * list. Tests of the bundled list read the real content folder, so editing the first ads there can
 * change the expected texts and times. Bad lists are written to a temporary folder that the
 * fixture removes.
 */
#include "platform/backends/HouseAds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Clickable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/DiskFileSystem.h"
#include "platform/backends/NoFillAds.h"
#include "platform/doubles/FakePlatform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;
using engine::SceneObject;
using platform::AdKind;
using platform::HouseAds;

const std::string kContent = std::string(ECHOGRID_SOURCE_DIR) + "/content";
const std::string kHouseAdsFile = kContent + "/ads/house_ads.json";

// Every notification of a backend, in order.
struct AdsEvents {
    // The handlers capture `this`, so the recorder must stay alive and in place for as long as the
    // backend can notify.
    explicit AdsEvents(platform::IAds& ads) {
        ads.adLoaded.Add([this](AdKind kind) { seen.push_back(std::string("loaded ") + platform::ToString(kind)); });
        ads.adFailed.Add([this](AdKind kind, const std::string& reason) {
            seen.push_back(std::string("failed ") + platform::ToString(kind) + ": " + reason);
        });
        ads.adClosed.Add([this](AdKind kind) { seen.push_back(std::string("closed ") + platform::ToString(kind)); });
    }
    std::vector<std::string> seen;
};

class HouseAdsTest : public EngineTest {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    HouseAdsTest() : dataFolder_(std::filesystem::temp_directory_path() / ("echogrid-ads-" + std::to_string(::getpid()))),
                     disk(dataFolder_.string()) {}
    ~HouseAdsTest() override { std::filesystem::remove_all(dataFolder_); }

    // The path is the same at each call, so a new list replaces the one before it.
    std::string WriteList(const std::string& contents) {
        const std::string path = dataFolder_.string() + "/house_ads.json";
        EXPECT_TRUE(disk.WriteFileAtomic(path, contents));
        return path;
    }

    FakePlatform platform;
    // Must stay declared before `disk`, whose constructor takes its path: members are built in
    // declaration order.
    std::filesystem::path dataFolder_;
    platform::DiskFileSystem disk;
};

TEST_F(HouseAdsTest, BundledListHasBothKindsInBothLanguagesWithPicturesThatExist) {
    const platform::FileResult read = disk.ReadFile(kHouseAdsFile);
    ASSERT_TRUE(read) << read.error;
    std::string error;
    std::vector<std::string> warnings;
    auto list = platform::ParseHouseAds(read.contents, &error, &warnings);
    ASSERT_TRUE(list) << error;
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_FALSE(list->interstitials.empty());
    ASSERT_FALSE(list->natives.empty());
    for (const auto* ads : {&list->interstitials, &list->natives}) {
        for (const platform::HouseAd& ad : *ads) {
            EXPECT_FALSE(ad.title.fr.empty() || ad.title.en.empty()) << ad.id;
            EXPECT_FALSE(ad.callToAction.fr.empty() || ad.callToAction.en.empty()) << ad.id;
            // An image is either the name of a shape the UI can draw or a path under content, and
            // only the path needs a file.
            const bool shape = engine::ui::ShapeKindFromName(ad.image).has_value();
            EXPECT_TRUE(shape || std::filesystem::exists(kContent + "/" + ad.image)) << ad.image;
        }
    }
}

// The first load gives the first native ad in English. After SetLanguage the second load gives a
// different ad, in French, which shows both that the list moves on and that the new language
// applies to later loads.
TEST_F(HouseAdsTest, NativeAdsComeInTheLanguageOfThePreferencesOneAfterTheOther) {
    platform.prefs.Set("Lang", "English");
    HouseAds ads(disk, kHouseAdsFile);
    AdsEvents events(ads);
    ads.Initialize();
    ads.LoadNative("unit-native");
    // Still false here, because a requested ad becomes available at the next Poll.
    EXPECT_FALSE(ads.IsNativeLoaded());
    ads.Poll();
    ASSERT_TRUE(ads.NativeContent());
    EXPECT_EQ(ads.NativeContent()->title, "A grid a day");
    EXPECT_EQ(ads.NativeContent()->callToAction, "Play");
    EXPECT_EQ(ads.NativeContent()->imagePath, "ads/house_grid_icon.png");
    EXPECT_TRUE(ads.ShowNative());
    EXPECT_EQ(ads.NativeImpressions(), 1u);

    ads.SetLanguage("fr");
    ads.LoadNative("unit-native");
    ads.Poll();
    ASSERT_TRUE(ads.NativeContent());
    EXPECT_EQ(ads.NativeContent()->title, "Notez EchoGrid");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"loaded Native", "loaded Native"}));
}

TEST_F(HouseAdsTest, InterstitialScreenCoversTheScreensAndItsButtonClosesIt) {
    platform.prefs.Set("Lang", "French");
    HouseAds ads(disk, kHouseAdsFile);
    AdsEvents events(ads);
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.LoadInterstitial("unit-video");
    ads.Poll();
    ASSERT_TRUE(ads.IsInterstitialLoaded());

    ASSERT_TRUE(ads.ShowInterstitial());
    // Showing uses up the loaded ad, so a second show fails until another load and poll.
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_FALSE(ads.ShowInterstitial());
    SceneObject* screen = ads.InterstitialScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetComponent<engine::ui::Canvas>()->sortingOrder(), HouseAds::kSortingOrder);
    EXPECT_NE(screen->GetComponent<engine::ui::InputReceiver>(), nullptr);
    EXPECT_EQ(screen->FindChild("Title")->GetComponent<engine::ui::Label>()->text(), "Vous aimez EchoGrid ?");

    SceneObject* button = screen->FindChild("CloseButton");
    ASSERT_NE(button, nullptr);
    // Invokes the handler directly, without a pointer event, so this covers what the button does
    // and not whether a tap reaches it.
    button->GetComponent<engine::ui::Clickable>()->onClick.Invoke();
    EXPECT_EQ(ads.InterstitialScreen(), nullptr);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"loaded Interstitial", "closed Interstitial"}));
    // The backend lets go of its screen at once, but the scene object is looked for only after a
    // frame has let its removal finish.
    RunFrames(1);
    EXPECT_EQ(SceneObject::Find("HouseInterstitial"), nullptr);
}

// The two steps bracket the closing time: the screen is still up at 5.9 seconds and gone at 6.1. A
// bundled ad with another duration would need other steps.
TEST_F(HouseAdsTest, InterstitialClosesByItselfAfterItsSeconds) {
    HouseAds ads(disk, kHouseAdsFile);
    AdsEvents events(ads);
    ads.LoadInterstitial("unit-video");
    ads.Poll();
    ASSERT_TRUE(ads.ShowInterstitial());
    Advance(5.9);
    EXPECT_NE(ads.InterstitialScreen(), nullptr);
    Advance(0.2);
    EXPECT_EQ(ads.InterstitialScreen(), nullptr);
    EXPECT_EQ(events.seen.back(), "closed Interstitial");
}

// Hears the back key as any screen beneath the interstitial does.
class BackKeyProbe : public engine::Component {
public:
    int heard = 0;

protected:
    // Counts frames in which the key reads as down, so a press that lasted two frames would count
    // twice.
    void Update() override { heard += engine::ui::Input::BackKeyDown() ? 1 : 0; }
};

TEST_F(HouseAdsTest, TheBackKeyClosesTheInterstitialAndNothingBeneathHearsIt) {
    HouseAds ads(disk, kHouseAdsFile);
    AdsEvents events(ads);
    ads.LoadInterstitial("unit-video");
    ads.Poll();
    // One probe is created before the interstitial and one after it, so the key must be withheld
    // from both whatever order the components update in.
    auto* before = SceneObject::Create("Before")->AddComponent<BackKeyProbe>();
    ASSERT_TRUE(ads.ShowInterstitial());
    auto* after = SceneObject::Create("After")->AddComponent<BackKeyProbe>();
    RunFrames(2);
    engine::ui::Input::NotifyBackKey();
    RunFrames(2);
    EXPECT_EQ(ads.InterstitialScreen(), nullptr);
    EXPECT_EQ(events.seen.back(), "closed Interstitial");
    EXPECT_EQ(before->heard, 0);
    EXPECT_EQ(after->heard, 0);

    engine::ui::Input::NotifyBackKey();  // the interstitial gone, the screens hear it again
    RunFrames(2);
    // Exactly 1 over two frames shows that a press is heard in a single frame, and that closing
    // the interstitial gave the key back.
    EXPECT_EQ(before->heard, 1);
    EXPECT_EQ(after->heard, 1);
}

// Destroying is the caller's own act, so no "closed" is sent; code waiting for that event would
// not continue after it.
TEST_F(HouseAdsTest, DestroyingTheInterstitialRemovesItsScreenWithoutAClose) {
    HouseAds ads(disk, kHouseAdsFile);
    AdsEvents events(ads);
    ads.LoadInterstitial("unit-video");
    ads.Poll();
    ASSERT_TRUE(ads.ShowInterstitial());
    ads.DestroyInterstitial();
    EXPECT_EQ(ads.InterstitialScreen(), nullptr);
    EXPECT_EQ(events.seen, std::vector<std::string>{"loaded Interstitial"});
}

// Whatever is wrong with the list, callers see an ordinary "no fill" at Poll, and the details go
// to the log alone.
TEST_F(HouseAdsTest, ABadListIsLoggedOnceAndServesNoFill) {
    struct Case {
        const char* what;
        std::string contents;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{\"type\": \"HouseAds\", \"ads\": [", "not valid JSON"},
        {"wrong type", R"({"type": "Tweakables", "ads": []})", "not a HouseAds list"},
        {"no ads array", R"({"type": "HouseAds", "ads": {}})", "no \"ads\" array"},
        {"no valid ad", R"({"type": "HouseAds", "ads": [{"kind": "native"}, 3]})", "left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        HouseAds ads(disk, WriteList(c.contents));
        AdsEvents events(ads);
        ads.LoadInterstitial("unit-video");
        ads.LoadNative("unit-native");
        ads.Poll();
        // A second native load must fail like the first without logging the list's problem again.
        ads.LoadNative("unit-native");
        ads.Poll();
        EXPECT_EQ(events.seen, (std::vector<std::string>{"failed Interstitial: no fill", "failed Native: no fill",
                                                         "failed Native: no fill"}));
        EXPECT_FALSE(ads.ShowInterstitial());
        // The list with no valid ad holds two bad entries and expects two lines; the other cases
        // expect one for the whole file, despite three loads. The std::string makes == compare the
        // text and not the pointers.
        EXPECT_EQ(log.Count(LogLevel::Error, "HouseAds:") + log.Count(LogLevel::Warning, "HouseAds:"),
                  c.logged == std::string("left out") ? 2 : 1);
        EXPECT_GT(log.Count(LogLevel::Error, c.logged) + log.Count(LogLevel::Warning, c.logged), 0);
    }
    log.Clear();
    HouseAds missing(disk, dataFolder_.string() + "/none.json");
    // Initialize is enough to bring out the error for an absent file, with no load or poll.
    missing.Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot read"));
}

// Uses no fixture, since ParseHouseAds works on text and needs neither disk nor engine.
TEST(HouseAdsFile, AnAdThatIsNotValidIsLeftOutAndTheOthersKept) {
    struct Case {
        const char* what;
        const char* ad;
    };
    const Case invalid[] = {
        {"unknown kind", R"({"kind": "banner", "title": {"fr": "a"}})"},
        {"no title text", R"({"kind": "interstitial", "title": {"fr": "", "en": ""}})"},
        {"title not texts", R"({"kind": "interstitial", "title": "Rate"})"},
        {"native without call to action", R"({"kind": "native", "title": {"en": "a"}})"},
        {"picture outside content", R"({"kind": "interstitial", "title": {"en": "a"}, "image": "../../etc/passwd"})"},
        {"absolute picture", R"({"kind": "interstitial", "title": {"en": "a"}, "image": "/etc/passwd"})"},
        {"seconds out of range", R"({"kind": "interstitial", "title": {"en": "a"}, "seconds": 0})"},
    };
    // The title has only English and the call to action only French, so the fallback is tried in
    // both directions below.
    const std::string valid = R"({"kind": "native", "title": {"en": "Rate"}, "callToAction": {"fr": "Noter"}})";
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.what);
        // The bad ad goes first, so finding the valid one proves that parsing carries on past a
        // rejected entry.
        const std::string file = std::string(R"({"type": "HouseAds", "ads": [)") + c.ad + "," + valid + "]}";
        std::string error;
        std::vector<std::string> warnings;
        auto list = platform::ParseHouseAds(file, &error, &warnings);
        ASSERT_TRUE(list) << error;
        EXPECT_TRUE(list->interstitials.empty());
        ASSERT_EQ(list->natives.size(), 1u);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 tests for a prefix; the number in it is the ad's index in the
        // array.
        EXPECT_EQ(warnings[0].rfind("ad 0 left out", 0), 0u) << warnings[0];
        // A missing language falls back on the other one.
        EXPECT_EQ(list->natives[0].title.In("fr"), "Rate");
        EXPECT_EQ(list->natives[0].callToAction.In("en"), "Noter");
    }
}

TEST(NoFillAdsTest, EveryLoadFailsWithNoFillAtTheNextPollAndNothingShows) {
    platform::NoFillAds ads;
    AdsEvents events(ads);
    ads.Initialize();
    ads.LoadInterstitial("unit-video");
    ads.LoadNative("unit-native");
    // Loading must not notify from inside the call, so a caller can finish its own work before the
    // failure arrives.
    EXPECT_TRUE(events.seen.empty());
    ads.Poll();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"failed Interstitial: no fill", "failed Native: no fill"}));
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_FALSE(ads.ShowInterstitial());
    EXPECT_FALSE(ads.NativeContent());
    EXPECT_FALSE(ads.ShowNative());
    ads.Poll();
    // The count stays at 2 because each failure is delivered once; a second Poll with no new load
    // adds nothing.
    EXPECT_EQ(events.seen.size(), 2u);
}

}  // namespace
}  // namespace echogrid::testing
