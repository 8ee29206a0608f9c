// What the screens hand the recogniser as they change: the menu shown, a popup over it,
// the language, the selected word on the game screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "model/GridJson.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "save/Tweakables.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIHandler.h"

namespace echogrid::testing {
namespace {

using Strings = std::vector<std::string>;

// Speaks phrases through the fixture and reads back what the fake recogniser was handed. The
// recogniser keeps the whole history of lists, which lets a test check the content of the latest
// one as well as how often a list was handed over.
class VocabularyTest : public ScreensTest {
protected:
    // The main menu in the fully vocal mode, with one 5 x 5 grid to offer.
    void OpenMainMenu() {
        auto& save = Tweakables::Instance().save;
        save.navigationMode = ESpeechMode::Total;
        save.voiceMode = ESpeechMode::Total;
        save.orientation = EOrientation::Portrait;
        save.firstTime = false;
        Build();
        auto* catalog = engine::SceneObject::Create("Catalog")->AddComponent<GridsCatalogHandler>();
        auto read = ReadGridFromText(ReadSourceFile("content/grids/en_5x5_sun.json"));
        // In a helper this assertion leaves only OpenMainMenu, not the calling test, so the
        // callers assert the state they need once more.
        ASSERT_TRUE(read.has_value());
        // The grid is in the catalog before the grid menu is created, so the menu has something to
        // offer from the start.
        catalog->AddGridData(std::make_shared<GridData>(std::move(*read)));
        engine::SceneObject::Create("GridMenu")->AddComponent<GridMenuHandler>();
        screens::SetSpeechSetUp([] {});
        handler->Init();
        handler->ChangeMode();
        RunFrames(2);
    }
    Strings Heard() const { return platform.recognition.Vocabulary(); }
    // The latest list alone cannot tell a repeated handover of the same phrases from none at all;
    // this count can.
    std::size_t Handovers() const { return platform.recognition.Vocabularies().size(); }
    // Every phrase of `present` is in the vocabulary and none of `absent`.
    void ExpectVocabulary(const Strings& present, const Strings& absent, const char* where) const {
        // Whole phrases are compared, so "command back" does not count as "back". Phrases named in
        // neither list go unchecked, but the last line demands that the handler's own list equals
        // the recogniser's, order included.
        const Strings heard = Heard();
        for (const auto& phrase : present)
            EXPECT_NE(std::find(heard.begin(), heard.end(), phrase), heard.end()) << where << ": missing " << phrase;
        for (const auto& phrase : absent)
            EXPECT_EQ(std::find(heard.begin(), heard.end(), phrase), heard.end()) << where << ": still " << phrase;
        EXPECT_EQ(handler->Vocabulary(), heard) << where;
    }
};

TEST_F(VocabularyTest, TheMainMenuThenTheSizeChoiceAndOnlyWhenTheListChanges) {
    OpenMainMenu();
    ASSERT_EQ(handler->ShownMenuName(), "MainMenu");
    ExpectVocabulary({"new grids", "grids in progress", "finished", "options", "blind", "help"},
                     {"back", "size 5", "next word", "music"}, "main menu");
    const std::size_t handed = Handovers();
    RunFrames(30);
    EXPECT_EQ(Handovers(), handed);  // nothing changed: nothing handed again
    // Quitting cannot be undone: its phrasings are handed as costly too.
    EXPECT_EQ(platform.recognition.Costly(),
              (Strings{"quit game", "quit the game", "exit game", "close the game", "command quit"}));

    Say("new grids");
    ASSERT_EQ(handler->ShownMenuName(), "SizeChoice");
    EXPECT_EQ(Handovers(), handed + 1);
    ExpectVocabulary({"size 5", "size five", "grid size fifteen", "choose size 1", "back", "options"},
                     {"new grids", "grids in progress", "size", "size 16"}, "size choice");
}

TEST_F(VocabularyTest, APopupOverTheMenuTakesTheVoiceUntilItClosesAndTheLanguageSwitches) {
    OpenMainMenu();
    Say("options");
    ASSERT_EQ(handler->popupIndex, EPopup::Option);
    // The other language only; the main menu below ignores its own commands meanwhile.
    ExpectVocabulary({"music", "sound effects", "french", "voice settings", "back"}, {"english", "new grids"},
                     "options");

    Say("voice settings");
    ASSERT_TRUE(handler->inOption);
    ExpectVocabulary({"total", "partial", "none", "help"}, {"music", "new grids"}, "navigation popup");
    // Touch only hides the speak button: the voice cannot take it back.
    EXPECT_EQ(platform.recognition.Costly(), (Strings{"none", "without", "no voice", "touch only", "without voice"}));
    Tweakables::Instance().save.graphMode = ESpeechMode::Sans;
    Say("total");
    Say("total");  // the voice popup; the display popup is skipped in this mode
    ASSERT_EQ(handler->ShownMenuName(), "MainMenu");
    ASSERT_EQ(handler->popupIndex, EPopup::None);
    ExpectVocabulary({"new grids"}, {"music", "total", "partial"}, "back on the main menu");

    Say("options");
    Say("french");
    ASSERT_EQ(Localization::CurrentLanguage(), ELang::French);
    ASSERT_EQ(handler->popupIndex, EPopup::None);
    ExpectVocabulary({"nouvelles grilles", "grilles terminées", "paramètres", "non voyant"},
                     {"new grids", "music", "musique", "anglais"}, "main menu in French");
    EXPECT_EQ(platform.recognition.Costly(),
              (Strings{"quitter le jeu", "fermer le jeu", "arrêter le jeu", "commande quitter"}));
}

TEST_F(VocabularyTest, TheGameScreenTakesTheSelectedWordAndDropsTheOneBefore) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    ASSERT_NE(grid->CurrentWordData(), nullptr);
    ASSERT_EQ(grid->CurrentWordData()->Word(), "son");
    ExpectVocabulary({"son", "SUN", "line three", "column 15", "hint", "next word", "reveal", "command back"},
                     {"training", "back", "new grids", "close the score", "line 16"}, "first word");
    EXPECT_EQ(platform.recognition.Likely(), (Strings{"son", "SUN"}));
    EXPECT_EQ(platform.recognition.Costly(),
              (Strings{"quit game", "quit the game", "exit game", "close the game", "command quit", "reveal",
                       "reveal word", "reveal the word", "give me the answer", "show the answer", "i give up"}));

    Say("next word");
    ASSERT_EQ(grid->CurrentWordData()->Word(), "apron");
    ExpectVocabulary({"apron", "line three", "hint"}, {"son", "SUN"}, "next word");
    EXPECT_EQ(platform.recognition.Likely(), (Strings{"apron"}));
}

// Under the score popup the grid is finished: the word commands were handed over and
// answered by silence. The popup's own commands take their place.
TEST_F(VocabularyTest, TheScorePopupTakesItsCommandsAndNoneOfTheWordCommands) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    ASSERT_NO_FATAL_FAILURE(AnswerTheLastWord());
    Advance(4);
    ASSERT_TRUE(Game()->IsScorePopupOpened());
    ExpectVocabulary({"close the score", "command back"}, {"next word", "previous word", "reveal", "reveal word"},
                     "score popup");
}

// Every answer of the grid in play, homophones too, is handed once to be prepared: not
// again as the selected word moves, and again for the next grid.
TEST_F(VocabularyTest, TheGameScreenHandsItsGridsAnswersOnceToBePrepared) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    const auto& prepared = platform.recognition.Prepared();
    ASSERT_EQ(prepared.size(), 1u);
    for (const char* word : {"son", "SUN", "apron", "radio", "crest", "here", "arch", "spare", "not"})
        EXPECT_NE(std::find(prepared[0].begin(), prepared[0].end(), word), prepared[0].end()) << word;
    EXPECT_EQ(prepared[0].size(), 13u);  // ten answers, three homophones

    Say("next word");
    Say("next word");
    RunFrames(10);
    EXPECT_EQ(prepared.size(), 1u);

    auto read = ReadGridFromText(ReadSourceFile("content/grids/en_9x9_apricot.json"));
    ASSERT_TRUE(read.has_value());
    grid->Init(std::make_shared<GridData>(std::move(*read)));
    RunFrames(2);
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_NE(std::find(prepared[1].begin(), prepared[1].end(), "apricot"), prepared[1].end());
    EXPECT_EQ(std::find(prepared[1].begin(), prepared[1].end(), "apron"), prepared[1].end());
}

}  // namespace
}  // namespace echogrid::testing
