/*
 * Checks how ParseTutoSteps deals with good and bad JSON. A text that is not a steps file as a
 * whole gives no result and an error. Inside a valid file, a bad part costs only itself, or the
 * step that cannot do without it, and leaves a warning.
 */
#include "tutorial/TutoSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace echogrid {
namespace {

TEST(TutoSteps, ReadsNamesExtrasAndSeconds) {
    std::string error;
    std::vector<std::string> warnings;
    auto steps = ParseTutoSteps(R"({"type": "TutorialSteps", "steps": [
        {"sceneObject": ["OptionButton", "InfoButton"], "seconds": 4.5,
         "templates": [{"name": "Bubble", "text": {"fr": "Les options", "en": "Options"}, "sprite": "circle",
                        "anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.3]}]},
        {}]})",
                                &error, &warnings);
    ASSERT_TRUE(steps) << error;
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(steps->size(), 2u);
    const STuto& first = (*steps)[0];
    EXPECT_EQ(first.sceneObject, (std::vector<std::string>{"OptionButton", "InfoButton"}));
    EXPECT_DOUBLE_EQ(first.seconds, 4.5);
    ASSERT_EQ(first.templates.size(), 1u);
    EXPECT_EQ(first.templates[0].text.In(ELang::English), "Options");
    EXPECT_EQ(first.templates[0].text.In(ELang::French), "Les options");
    EXPECT_EQ(first.templates[0].sprite, "circle");
    EXPECT_FLOAT_EQ(first.templates[0].anchorMax[1], 0.3f);
    // An empty object is a valid step, with no names and no wait, and brings no warning.
    EXPECT_TRUE((*steps)[1].sceneObject.empty());
    EXPECT_DOUBLE_EQ((*steps)[1].seconds, 0.0);
}

TEST(TutoSteps, WhatIsNotAStepsFileGivesNoSteps) {
    // In turn: nothing, bytes that are no JSON, a list at the top, another type, steps that are
    // not a list, and no steps.
    const char* cases[] = {"", "\xff\xfe{", "[]", R"({"type": "HouseAds", "steps": []})",
                           R"({"type": "TutorialSteps", "steps": {}})", R"({"type": "TutorialSteps"})"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        // The list of warnings is optional: null is accepted.
        EXPECT_FALSE(ParseTutoSteps(text, &error, nullptr));
        EXPECT_FALSE(error.empty());
    }
}

TEST(TutoSteps, ABadStepOrExtraIsLeftOutWithAWarningAndTheRestKept) {
    struct Case {
        const char* what;
        const char* step;
        std::size_t steps;  // steps kept, the good one included
        std::size_t extras;  // extras kept in the first step kept
    };
    // The first four faults cost the whole step, so the good one comes first and shows its one
    // extra. The others cost a name or an extra: both steps stay, and the first has no extras.
    const Case cases[] = {
        {"step not an object", R"(7)", 1, 1},
        {"names not a list", R"({"sceneObject": "PlayButton"})", 1, 1},
        {"negative seconds", R"({"seconds": -1})", 1, 1},
        {"seconds not a number", R"({"seconds": "soon"})", 1, 1},
        {"name not a text", R"({"sceneObject": [3, "PlayButton"]})", 2, 0},
        {"extra without name", R"({"templates": [{"text": {"fr": "a"}}]})", 2, 0},
        {"anchor outside 0..1", R"({"templates": [{"name": "B", "anchorMin": [0, 2]}]})", 2, 0},
        {"anchors crossed", R"({"templates": [{"name": "B", "anchorMin": [0.5, 0], "anchorMax": [0.4, 1]}]})", 2, 0},
        {"text not texts", R"({"templates": [{"name": "B", "text": "hello"}]})", 2, 0},
    };
    const std::string good = R"({"sceneObject": ["PlayButton"], "templates": [{"name": "Bubble"}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::vector<std::string> warnings;
        // The bad step stands before the good one, so a parser that stopped at the first fault
        // would lose the good step and fail the counts.
        auto steps = ParseTutoSteps(std::string(R"({"type": "TutorialSteps", "steps": [)") + c.step + "," + good + "]}",
                                    &error, &warnings);
        ASSERT_TRUE(steps) << error;
        EXPECT_EQ(steps->size(), c.steps);
        EXPECT_EQ(steps->front().templates.size(), c.extras);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind from position 0 matches at the start only. The warning names the step by its place
        // in the file, even when that step is left out.
        EXPECT_EQ(warnings[0].rfind("step 0", 0), 0u) << warnings[0];
    }
}

}  // namespace
}  // namespace echogrid
