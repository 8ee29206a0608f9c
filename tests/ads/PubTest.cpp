/*
 * Drives the Pub component through engine frames against a fake advertising service, then checks
 * what reached its views, its screen manager and the service. A test wires a panel with MakePub,
 * advances with RunFrames and reads the counters kept by the fakes. Ad requests resolve only when
 * the services are polled, which the fixture's frame hook does, so the number of frames run
 * decides which stage a test sees. The last test replaces the fake service with HouseAds reading
 * the real content folder.
 */
#include "ads/Pub.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/MainThreadQueue.h"
#include "engine/ui/Clickable.h"
#include "platform/DiskFileSystem.h"
#include "platform/backends/HouseAds.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SettingsAssets.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;
using engine::SceneObject;
using platform::AdKind;

struct FakePicture : INativeAdPicture {
    void ShowPicture(const std::string& imagePath) override { shown = imagePath; }
    void FitTouchArea() override { ++fits; }
    std::string shown;
    int fits = 0;
};

struct FakeText : INativeAdText {
    void ShowText(const std::string& text) override { shown = text; }
    void FitTouchArea() override { ++fits; }
    std::string shown;
    int fits = 0;
};

struct FakeScreenManager : IPubScreenManager {
    void SetInPub() override { ++inPub; }
    void StartCurrentMenu() override { ++menuStarts; }
    int inPub = 0;
    int menuStarts = 0;
};

// One layout's ad panel with its views.
struct PubViews {
    FakePicture icon;
    FakeText headline;
    FakeText callToAction;
    FakeScreenManager screens;
};

class PubTest : public EngineTest {
protected:
    // The settings file has to exist before a panel runs its Start, since that is when the unit
    // names are read. The hook stands in for the application's polling: without it a load would be
    // requested but never answered.
    PubTest() {
        SettingsAssets::SetContentFolder("/content");
        platform.files.SetFile("/content/ads/AdsSettings.json",
                               R"({"type": "AdsSettings", "idVideo": "unit-video", "idNative": "unit-native"})");
        pollHook_ = engine::MainThreadQueue::AddFrameHook([] { platform::Services::PollAll(); });
    }
    // The content folder is static state shared by every test in the process, so it is reset here
    // rather than left pointing at this fixture's fake path.
    ~PubTest() override { SettingsAssets::SetContentFolder(""); }

    // Wires the component inside the Instantiate callback, so its references are set before its
    // first frame. The views are passed by address and not copied: they must stay alive while
    // frames run on the panel.
    Pub* MakePub(const std::string& name, PubViews& views) {
        Pub* made = nullptr;
        SceneObject::Instantiate(name, [&](SceneObject& root) {
            made = root.AddComponent<Pub>();
            made->pub = SceneObject::Create("AdArea", &root);
            made->adNativePanel = SceneObject::Create("NativePanel", made->pub);
            made->adIcon = &views.icon;
            made->adHeadline = &views.headline;
            made->adCallToAction = &views.callToAction;
            made->screenManager = &views.screens;
        });
        return made;
    }

    FakePlatform platform;
    engine::SubscriptionToken pollHook_;
};

TEST_F(PubTest, StartRequestsBothAdsWithTheSettingsUnitsAndLaysOutTheNativeAdOnArrival) {
    // The second text, "Ten minutes", has no view in PubViews; the checks below follow the other
    // three to the headline, the icon and the button.
    platform.ads.SetNativeAd({"A grid a day", "Ten minutes", "ads/house_grid_icon.png", "Play"});
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    EXPECT_FALSE(pub->adNativePanel->activeSelf());

    RunFrames(1);  // Start: both requests go out; they resolve at the next poll
    EXPECT_EQ(platform.ads.InitializeCount(), 1u);
    EXPECT_EQ(pub->idVideo, "unit-video");
    EXPECT_EQ(platform.ads.InterstitialLoads(), std::vector<std::string>{"unit-video"});
    EXPECT_EQ(platform.ads.NativeLoads(), std::vector<std::string>{"unit-native"});
    EXPECT_FALSE(pub->adNativePanel->activeSelf());

    RunFrames(2);  // arrival, then the layout in the following Update
    EXPECT_TRUE(pub->adNativePanel->activeSelf());
    // The flag is down again once the arrival has been laid out, in keeping with the show count
    // staying at 1 over the three extra frames below.
    EXPECT_FALSE(pub->nativeLoaded);
    EXPECT_EQ(views.icon.shown, "ads/house_grid_icon.png");
    EXPECT_EQ(views.headline.shown, "A grid a day");
    EXPECT_EQ(views.callToAction.shown, "Play");
    EXPECT_EQ(views.icon.fits + views.headline.fits + views.callToAction.fits, 3);
    EXPECT_EQ(platform.ads.NativeShowCount(), 1u);

    RunFrames(3);  // laid out once per arrival
    EXPECT_EQ(platform.ads.NativeShowCount(), 1u);
}

TEST_F(PubTest, ShowVideoShowsALoadedInterstitialAndItsCloseRestartsTheMenuAndLoadsTheNext) {
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    // One frame runs Start and sends the request, the second polls the service and resolves it.
    // After a single frame the interstitial would still be pending.
    RunFrames(2);
    ASSERT_TRUE(platform.ads.IsInterstitialLoaded());

    pub->ShowVideo();
    EXPECT_TRUE(platform.ads.IsInterstitialShowing());
    EXPECT_EQ(views.screens.inPub, 1);
    EXPECT_EQ(views.screens.menuStarts, 0);

    // No frame runs between the close and the next two checks, so the menu restart and the second
    // load request must both happen inside the close event itself. Only the arrival of that second
    // ad needs another frame.
    ASSERT_TRUE(platform.ads.CloseInterstitial());
    EXPECT_EQ(views.screens.menuStarts, 1);
    EXPECT_EQ(platform.ads.InterstitialLoads().size(), 2u);
    RunFrames(1);
    EXPECT_TRUE(platform.ads.IsInterstitialLoaded());
}

TEST_F(PubTest, WithNoFillNothingIsShownAndThePanelStaysHidden) {
    // Fill is switched off before the panel exists, because its requests leave on the first frame
    // and are answered on the next poll.
    platform.ads.SetFill(AdKind::Interstitial, false);
    platform.ads.SetFill(AdKind::Native, false);
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    RunFrames(3);

    pub->ShowVideo();
    EXPECT_EQ(platform.ads.InterstitialShowCount(), 0u);
    EXPECT_EQ(views.screens.inPub, 0);
    EXPECT_FALSE(pub->adNativePanel->activeSelf());
    EXPECT_TRUE(views.headline.shown.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial ad not loaded: no fill"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Native ad not loaded: no fill"));
}

// Both panels use the same service, so a close is not addressed to one of them. The separate view
// sets tell which panel reacted.
TEST_F(PubTest, OnlyTheLayoutThatShowedTheInterstitialHandlesItsClose) {
    PubViews shownViews;
    PubViews otherViews;
    Pub* shown = MakePub("PortraitLayout", shownViews);
    MakePub("LandscapeLayout", otherViews);
    RunFrames(2);

    shown->ShowVideo();
    platform.ads.CloseInterstitial();
    EXPECT_EQ(shownViews.screens.menuStarts, 1);
    EXPECT_EQ(otherViews.screens.menuStarts, 0);
    EXPECT_EQ(otherViews.screens.inPub, 0);
}

TEST_F(PubTest, ActiveAndDeactiveShowAndHideTheAdArea) {
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    pub->Deactive();
    EXPECT_FALSE(pub->pub->activeSelf());
    pub->Active();
    EXPECT_TRUE(pub->pub->activeSelf());
}

TEST_F(PubTest, DestroyingThePanelDestroysTheInterstitialAndLeavesTheService) {
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    RunFrames(2);
    ASSERT_TRUE(platform.ads.IsInterstitialLoaded());
    // Makes the zero counts at the end meaningful: there were subscriptions to remove.
    ASSERT_GT(platform.ads.adClosed.Count(), 0u);

    // The frame after Destroy lets the teardown run before the service is inspected.
    engine::Destroy(&pub->sceneObject());
    RunFrames(1);
    EXPECT_FALSE(platform.ads.IsInterstitialLoaded());
    EXPECT_EQ(platform.ads.adClosed.Count(), 0u);
    EXPECT_EQ(platform.ads.adLoaded.Count(), 0u);
}

TEST_F(PubTest, MissingSettingsAreLoggedAndLeaveTheUnitsEmpty) {
    ASSERT_TRUE(platform.files.Remove("/content/ads/AdsSettings.json"));
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AdsSettings:"));
    EXPECT_TRUE(pub->idVideo.empty());
    // The request still goes out, exactly once, even though no unit name could be read.
    EXPECT_EQ(platform.ads.InterstitialLoads(), std::vector<std::string>{""});
}

TEST_F(PubTest, WithoutAnAdvertisingServiceItLogsAndShowVideoDoesNothing) {
    // Starts from a copy of the fake set, so only the advertising entry is missing and the other
    // services keep working. The scope must be in place before the panel starts.
    platform::ServiceSet withoutAds = platform.Set();
    withoutAds.ads = nullptr;
    platform::ServicesScope scope(withoutAds);
    PubViews views;
    Pub* pub = MakePub("Layout", views);
    RunFrames(2);
    pub->ShowVideo();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no advertising service installed"));
    EXPECT_EQ(views.screens.inPub, 0);
    EXPECT_FALSE(pub->adNativePanel->activeSelf());
}

TEST_F(PubTest, WithTheBundledHouseAdsThePanelShowsTheirNativeAdAndTheirInterstitialCloses) {
    platform::DiskFileSystem disk(::testing::TempDir() + "pub-house-ads");
    const std::string content = std::string(ECHOGRID_SOURCE_DIR) + "/content";
    SettingsAssets::SetContentFolder(content);
    // The file system and the backend are declared before the scope, so the scope is destroyed
    // first and the installed set is gone before the objects it points to.
    platform::HouseAds house(disk, content + "/ads/house_ads.json");
    house.SetLanguage("en");
    platform::ServiceSet set = platform.Set();
    set.files = &disk;
    set.ads = &house;
    platform::ServicesScope scope(set);

    PubViews views;
    Pub* pub = MakePub("Layout", views);
    RunFrames(3);
    // This name comes from the settings in the real content folder; the fixture's own file would
    // have given "unit-native".
    EXPECT_EQ(pub->idNative, "echogrid-house-native");
    EXPECT_TRUE(pub->adNativePanel->activeSelf());
    EXPECT_EQ(views.headline.shown, "A grid a day");
    EXPECT_EQ(house.NativeImpressions(), 1u);

    pub->ShowVideo();
    ASSERT_NE(house.InterstitialScreen(), nullptr);
    EXPECT_EQ(views.screens.inPub, 1);
    // Invokes the button's click event directly, so no pointer input or hit test is involved.
    house.InterstitialScreen()->FindChild("CloseButton")->GetComponent<engine::ui::Clickable>()->onClick.Invoke();
    EXPECT_EQ(views.screens.menuStarts, 1);
    RunFrames(1);
    EXPECT_TRUE(house.IsInterstitialLoaded());  // the next one, ready for the next exit
    // Destroys the panel while the backend and the scope still exist, so its teardown works on
    // live services instead of running later in the fixture's cleanup.
    engine::Destroy(&pub->sceneObject());
    RunFrames(1);
}

}  // namespace
}  // namespace echogrid::testing
