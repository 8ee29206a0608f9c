/*
 * Serves in-house ads from a list file through the IAds interface. A load only sets a pending
 * flag; Poll resolves it against the list, which is read and cached on first use, and raises
 * adLoaded or adFailed. ShowInterstitial uses up the loaded interstitial, builds its canvas in
 * code and keeps the root in screen_, while native content stays loaded for the caller to draw.
 * The button, the back key and the countdown all go through the timer component, which reaches
 * CloseInterstitial by a weak pointer to self_.
 */
#include "platform/backends/HouseAds.h"

#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Clickable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "platform/Services.h"

namespace echogrid::platform {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

// Closes the interstitial after its time on screen, or on the back key.
class HouseInterstitialTimer : public engine::Component {
public:
    HouseInterstitialTimer(double seconds, std::weak_ptr<HouseAds*> ads) : left_(seconds), ads_(std::move(ads)) {}
    ~HouseInterstitialTimer() override { ui::Input::ReleaseBackKey(this); }

    // The pointer is locked at each call, so once the backend is gone this does nothing.
    void Close() {
        if (auto ads = ads_.lock()) (*ads)->CloseInterstitial();
    }

protected:
    void OnEnable() override { ui::Input::CaptureBackKey(this); }
    void OnDisable() override { ui::Input::ReleaseBackKey(this); }
    void Update() override {
        left_ -= engine::Time::unscaledDeltaTime();
        if (left_ <= 0.0 || ui::Input::BackKeyDownFor(this)) Close();
    }

private:
    double left_;
    std::weak_ptr<HouseAds*> ads_;
};

// With a zero size delta the box takes its size from the anchors alone. A caller whose two anchors
// meet in one point must set a size afterwards, as the picture does.
ui::RectTransform* Box(SceneObject* parent, const char* name, ui::Vector2 anchorMin, ui::Vector2 anchorMax) {
    auto* rect = SceneObject::Create(name, parent)->AddComponent<ui::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta({0, 0});
    return rect;
}

ui::Label* Text(SceneObject* parent, const char* name, ui::Vector2 anchorMin, ui::Vector2 anchorMax,
                const std::string& text, float size, bool bold) {
    auto* label = Box(parent, name, anchorMin, anchorMax)->sceneObject().AddComponent<ui::Label>(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetWrap(true);
    label->SetAlignment(ui::Alignment::MiddleCenter);
    label->SetColor(ui::Color::White());
    return label;
}

}  // namespace

struct HouseAds::Screen {
    engine::WeakRef<SceneObject> root;
};

HouseAds::HouseAds(IFileSystem& files, std::string path)
    : files_(files), path_(std::move(path)), self_(std::make_shared<HouseAds*>(this)) {}

// self_ goes first, so a timer still alive after this point can no longer reach the backend. A
// screen taken down here raises no adClosed.
HouseAds::~HouseAds() {
    self_.reset();
    if (screen_) engine::Destroy(screen_->root.Get());
}

// Only the exact stored values "English" and "French" decide; another value falls through to the
// locale, where "en-US" gives "en" and "de-DE" gives "fr".
std::string HouseAds::Language() const {
    if (!language_.empty()) return language_;
    if (IPreferences* prefs = Services::Current().preferences) {
        const std::string lang = prefs->GetString("Lang");
        if (lang == "English") return "en";
        if (lang == "French") return "fr";
    }
    if (IDevice* device = Services::Current().device) {
        if (device->PreferredLocale().rfind("en", 0) == 0) return "en";
    }
    return "fr";
}

const HouseAdsList& HouseAds::List() {
    if (list_) return *list_;
    // The empty list is stored before reading, so a failed read or parse is not tried again: later
    // loads find no ads and fail.
    list_.emplace();
    const FileResult read = files_.ReadFile(path_);
    if (!read) {
        engine::Log::Error("HouseAds: cannot read " + path_ + ": " + read.error + "; no fill");
        return *list_;
    }
    std::string error;
    std::vector<std::string> warnings;
    auto parsed = ParseHouseAds(read.contents, &error, &warnings);
    for (const std::string& warning : warnings) engine::Log::Warning("HouseAds: " + path_ + ": " + warning);
    if (!parsed) {
        engine::Log::Error("HouseAds: " + path_ + ": " + error + "; no fill");
        return *list_;
    }
    *list_ = std::move(*parsed);
    return *list_;
}

void HouseAds::Initialize() { List(); }

// Drops an ad already loaded, so none is available until Poll resolves the request. Several calls
// before that Poll merge into one load with one event.
void HouseAds::LoadInterstitial(const std::string& /*unitId*/) {
    loadedInterstitial_.reset();
    interstitialPending_ = true;
}

void HouseAds::LoadNative(const std::string& /*unitId*/) {
    nativeContent_.reset();
    nativePending_ = true;
}

// Each flag is cleared before Resolve raises its event, so a handler that loads the same kind
// again is served at the next Poll instead of having its request wiped here. A native load
// requested by an interstitial handler is still resolved in this same call.
void HouseAds::Poll() {
    if (interstitialPending_) {
        interstitialPending_ = false;
        Resolve(AdKind::Interstitial);
    }
    if (nativePending_) {
        nativePending_ = false;
        Resolve(AdKind::Native);
    }
}

void HouseAds::Resolve(AdKind kind) {
    const bool interstitial = kind == AdKind::Interstitial;
    const std::vector<HouseAd>& ads = interstitial ? List().interstitials : List().natives;
    if (ads.empty()) {
        adFailed.Invoke(kind, "no fill");
        return;
    }
    // Each kind has its own rotation: with three ads, successive loads serve 0, 1, 2, then 0
    // again. The index moves on at loading, whether or not the ad is shown.
    std::size_t& next = interstitial ? nextInterstitial_ : nextNative_;
    const HouseAd& ad = ads[next % ads.size()];
    next = (next + 1) % ads.size();
    if (interstitial) {
        loadedInterstitial_ = ad;
    } else {
        // Native texts are fixed in the language of the load; an interstitial keeps both languages
        // until it is shown.
        const std::string lang = Language();
        nativeContent_ = NativeAdContent{ad.title.In(lang), ad.body.In(lang), ad.image, ad.callToAction.In(lang)};
    }
    adLoaded.Invoke(kind);
}

bool HouseAds::ShowInterstitial() {
    if (!loadedInterstitial_ || screen_) return false;
    // Without a runtime nothing can be drawn: the ad stays loaded.
    SceneObject* root = SceneObject::Create("HouseInterstitial");
    if (!root) return false;
    // From here the ad is used up: another showing needs a new load and a Poll.
    const HouseAd ad = std::move(*loadedInterstitial_);
    loadedInterstitial_.reset();
    const std::string lang = Language();
    root->AddComponent<ui::RectTransform>();
    root->AddComponent<ui::Canvas>(ui::Vector2{1080, 1920}, 0.5f)->SetSortingOrder(kSortingOrder);
    root->AddComponent<ui::InputReceiver>();
    // The backdrop is a raycast target: no touch reaches the screens below.
    Box(root, "Backdrop", {0, 0}, {1, 1})->sceneObject().AddComponent<ui::Image>(ui::Color::FromHex(0x14213D));
    if (!ad.image.empty()) {
        auto* picture = Box(root, "Picture", {0.5f, 0.72f}, {0.5f, 0.72f});
        picture->SetSizeDelta({360, 360});
        auto* image = picture->sceneObject().AddComponent<ui::Image>(ui::ShapeKind::Star, ui::Color::FromHex(0xFFD54F));
        image->SetSprite(ad.image);
        image->SetPreserveAspect(true);
    }
    Text(root, "Title", {0.08f, 0.48f}, {0.92f, 0.6f}, ad.title.In(lang), 84, true);
    Text(root, "Body", {0.08f, 0.3f}, {0.92f, 0.47f}, ad.body.In(lang), 56, false);
    auto* button = Box(root, "CloseButton", {0.2f, 0.1f}, {0.8f, 0.2f});
    button->sceneObject().AddComponent<ui::Image>(ui::ShapeKind::RoundedRect, ui::Color::FromHex(0x2E7D32));
    // An interstitial may come without a call to action, so the button then needs a word of its
    // own.
    const std::string& action = ad.callToAction.In(lang);
    Text(&button->sceneObject(), "Label", {0, 0}, {1, 1}, action.empty() ? (lang == "en" ? "Close" : "Fermer") : action,
         60, true);
    auto* timer = root->AddComponent<HouseInterstitialTimer>(ad.seconds, self_);
    // The handler holds a raw pointer to the timer, which relies on both belonging to the tree
    // under root.
    button->sceneObject().AddComponent<ui::Clickable>()->onClick.Add([timer] { timer->Close(); });

    screen_ = std::make_unique<Screen>(Screen{root});
    engine::Log::Info("HouseAds: interstitial \"" + ad.id + "\" shown");
    return true;
}

SceneObject* HouseAds::InterstitialScreen() const { return screen_ ? screen_->root.Get() : nullptr; }

// screen_ is reset before adClosed is raised, so a handler sees no interstitial on display.
bool HouseAds::CloseInterstitial() {
    if (!screen_) return false;
    engine::Destroy(screen_->root.Get());
    screen_.reset();
    adClosed.Invoke(AdKind::Interstitial);
    return true;
}

// Also withdraws a load still pending, so no event follows it. Unlike CloseInterstitial, it takes
// the screen down without raising adClosed.
void HouseAds::DestroyInterstitial() {
    loadedInterstitial_.reset();
    interstitialPending_ = false;
    if (screen_) {
        engine::Destroy(screen_->root.Get());
        screen_.reset();
    }
}

// The content stays loaded after being counted, so each further call adds an impression until
// LoadNative clears it.
bool HouseAds::ShowNative() {
    if (!nativeContent_) return false;
    ++nativeImpressions_;
    return true;
}

}  // namespace echogrid::platform
