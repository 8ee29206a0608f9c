/*
 * Checks which components hear about a language change, and in what order. Recorders placed in a
 * scene tree append their tag and handler name to one shared vector, so a single comparison covers
 * who was called, how often and in which sequence. A receiver is reached only through a registered
 * screen root. The fixture sets French before any root is registered, so the later switch to
 * English is a real change and starts from an empty record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "localization/Localization.h"
#include "localization/LocalizeReceiver.h"
#include "localization/OnLocalize.h"
#include "tests/localization/LocalizationFixture.h"
#include "tests/support/EngineFixture.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using engine::SceneObject;

class Recorder : public engine::Component, public ILocalizeReceiver {
public:
    Recorder(std::vector<std::string>& calls, std::string tag) : calls_(calls), tag_(std::move(tag)) {}
    void OnLocalizeOnText() override {
        calls_.push_back(tag_ + ".text");
        if (onText) onText();
    }
    void OnLocalize() override { calls_.push_back(tag_ + ".localize"); }
    // Optional hook run inside the text pass, after the call has been recorded, so a test can
    // alter the scene in the middle of a broadcast.
    std::function<void()> onText;

private:
    std::vector<std::string>& calls_;
    std::string tag_;
};

// Has only the second handler.
class ScreenOnly : public engine::Component, public ILocalizeReceiver {
public:
    explicit ScreenOnly(std::vector<std::string>& calls) : calls_(calls) {}
    // The text handler is left to the interface's own body, which is why this object adds no
    // ".text" entry to the expected list.
    void OnLocalize() override { calls_.push_back("screen.localize"); }

private:
    std::vector<std::string>& calls_;
};

class LocalizationBroadcastTest : public testing::EngineTest {
protected:
    // Members are built before this body runs, so env has already emptied the static tables and
    // installed the preferences that the language change writes to.
    LocalizationBroadcastTest() {
        Localization::LoadLocalizationText("Key|French|English\nTITLE|Titre|Title\n");
        Localization::SetCurrentLanguage(ELang::French);
    }
    testing::LocalizationEnvironment env;
    std::vector<std::string> calls;
};

// Expected order is parent before child, going down a1 to a11 before the next sibling. One root
// gets its whole text pass and then its whole localize pass before the next root starts.
TEST_F(LocalizationBroadcastTest, TextPassThenLocalizePassPerRootSkippingInactive) {
    SceneObject* rootA = SceneObject::Create("ScreenA");
    rootA->AddComponent<Recorder>(calls, "A");
    SceneObject* a1 = SceneObject::Create("a1", rootA);
    a1->AddComponent<Recorder>(calls, "a1");
    SceneObject::Create("a11", a1)->AddComponent<Recorder>(calls, "a11");
    SceneObject* hidden = SceneObject::Create("hidden", rootA);
    hidden->AddComponent<Recorder>(calls, "hidden");
    hidden->SetActive(false);
    // Here the object stays active and only the component is off, unlike "hidden", where the
    // object itself is inactive. Both must be skipped.
    SceneObject::Create("disabled", rootA)->AddComponent<Recorder>(calls, "disabled")->SetEnabled(false);
    SceneObject::Create("plain", rootA)->AddComponent<ScreenOnly>(calls);
    SceneObject* rootB = SceneObject::Create("ScreenB");
    rootB->AddComponent<Recorder>(calls, "B");
    SceneObject::Create("NotAScreen")->AddComponent<Recorder>(calls, "outside");

    Localization::RegisterScreenRoot(*rootA);
    Localization::RegisterScreenRoot(*rootB);
    // The repeated registration must not make the receivers under this root hear the change twice.
    Localization::RegisterScreenRoot(*rootA);
    Localization::SetCurrentLanguage(ELang::English);

    EXPECT_EQ(calls, (std::vector<std::string>{"A.text", "a1.text", "a11.text", "A.localize", "a1.localize",
                                               "a11.localize", "screen.localize", "B.text", "B.localize"}));

    calls.clear();
    // Choosing the language already in use must not broadcast.
    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_TRUE(calls.empty());

    Localization::UnregisterScreenRoot(*rootA);
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.text", "B.localize"}));
}

// The hook on "first" switches "second" off during the text pass, and "second" then appears in
// neither pass. Activity therefore has to be examined when a receiver is reached, not once at the
// start.
TEST_F(LocalizationBroadcastTest, ReceiversMaySwitchOthersOffOrDestroyRoots) {
    SceneObject* root = SceneObject::Create("Screen");
    auto* first = SceneObject::Create("first", root)->AddComponent<Recorder>(calls, "first");
    SceneObject* second = SceneObject::Create("second", root);
    second->AddComponent<Recorder>(calls, "second");
    first->onText = [second] { second->SetActive(false); };
    Localization::RegisterScreenRoot(*root);

    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.text", "first.localize"}));

    // The root is destroyed without being unregistered, and a frame runs before the next switch.
    // French differs from the current English, so the empty record comes from the missing root and
    // not from an unchanged language.
    engine::Destroy(root);
    RunFrames(1);
    calls.clear();
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LocalizationBroadcastTest, OnLocalizeLabelFollowsActivationAndLanguage) {
    std::string shown = "unset";
    SceneObject* root = SceneObject::Create("Screen");
    SceneObject* labelObject = SceneObject::Create("label", root);
    labelObject->SetActive(false);
    // Added while the object is inactive, so the callback has not run yet and the text stays
    // "unset". Activation then delivers the text of the current language.
    labelObject->AddComponent<OnLocalize>("TITLE", [&shown](const std::string& text) { shown = text; });
    Localization::RegisterScreenRoot(*root);
    EXPECT_EQ(shown, "unset");

    labelObject->SetActive(true);
    EXPECT_EQ(shown, "Titre");
    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_EQ(shown, "Title");

    auto* unkeyed = SceneObject::Create("unkeyed", root)->AddComponent<OnLocalize>();
    // Without a key the callback must not run at all; if it did, the "wrong: " prefix would show
    // up in the last check.
    unkeyed->SetLabel([&shown](const std::string& text) { shown = "wrong: " + text; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "KEY is null in OnLocalize"));
    EXPECT_EQ(shown, "Title");
}

}  // namespace
}  // namespace echogrid
