// Slots, keyboard and random letters; answers, hints, reveal, training, shuffle and
// the spoken description, with every timed sequence on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/Random.h"
#include "model/GridFormat.h"
#include "model/GridJson.h"
#include "tests/gameplay/GameplayFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;

// A word is selected, which builds its slots and keyboard, and is then answered by touch or voice,
// hinted at or revealed. An answer locks the inputs for 2.5 s of feedback and a reveal shown by
// voice takes 4.5 s, so the tests move the virtual clock to just before and just after those
// moments. SetModes takes the navigation mode first and the voice mode second.
class WordWritingTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        grid->Init(MiniGrid());
    }
    // Selects a word of the mini grid by its place in play order.
    void Select(int32_t index) {
        // The word before the wanted one is made current and SelectNextWord then steps onto it, so
        // slots and keyboard are built as they are in play. For index 0 there is no word before,
        // hence the null pointer. A wanted word that is already found would be stepped over and
        // the assertion would fail.
        grid->UnSelectCurrentWord(true);
        grid->SetCurrentWordData(index > 0 ? &WordAt(static_cast<std::size_t>(index - 1)) : nullptr);
        grid->SelectNextWord(true);
        ASSERT_EQ(grid->CurrentWordIndex(), index);
    }
    // Counts the word's own keys and the random ones together, so an Available count for a letter
    // can be higher than the number of times the word uses it.
    int KeysOf(std::string_view letter, E_CharacterState state) {
        return static_cast<int>(std::count_if(writing->KeyboardCharacters().begin(), writing->KeyboardCharacters().end(),
                                              [&](const auto& k) { return k.character == letter && k.state == state; }));
    }
    int Slots(E_CharacterState state) {
        return static_cast<int>(std::count_if(writing->CharactersSlots().begin(), writing->CharactersSlots().end(),
                                              [&](const auto& s) { return s.state == state; }));
    }
    // Gives a letter that can be pressed and occurs nowhere in the answer, so it is wrong in
    // whichever slot it lands. The result is empty when no such key is left, and the caller's
    // PressKey assertion is there to catch that.
    std::string AnyWrongKey() {
        const std::string answer = writing->SelectedWordData()->_upperCaseWord;
        for (const auto& key : writing->KeyboardCharacters()) {
            if (key.state == E_CharacterState::Available && answer.find(key.character) == std::string::npos) {
                return key.character;
            }
        }
        return {};
    }
};

// --- random letters and the keyboard ---------------------------------------------------

TEST_F(WordWritingTest, DistractorsAreMostlyAToUAndUniformWithinEachGroup) {
    // A draw from 1 to 100 chooses which groups may be picked from: 1 to 20 allows all three, 21
    // to 55 drops Low, and 56 to 100 leaves High alone. As Medium holds no letter, 21 to 100 all
    // come down to A to U.
    const RandomCharacterHandler& random = writing->RandomCharacters();
    ASSERT_EQ(random.availableRandomCharacters.size(), 26u);
    EXPECT_EQ(random.GetCharactersFromPickChances({E_PickChances::High}).size(), 21u);
    EXPECT_EQ(random.GetCharactersFromPickChances({E_PickChances::Low}),
              (std::vector<std::string>{"V", "W", "X", "Y", "Z"}));
    EXPECT_TRUE(random.GetCharactersFromPickChances({E_PickChances::Medium}).empty());
    using PC = std::vector<E_PickChances>;
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(1),
              (PC{E_PickChances::Low, E_PickChances::Medium, E_PickChances::High}));
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(20).size(), 3u);
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(21), (PC{E_PickChances::Medium, E_PickChances::High}));
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(55).size(), 2u);
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(56), (PC{E_PickChances::High}));
    EXPECT_EQ(RandomCharacterHandler::ConvertRandomNbToPickChances(100), (PC{E_PickChances::High}));

    // 80 draws in 100 take A..U only; the other 20 take any of the 26 letters.
    constexpr int kDraws = 52000;
    std::map<std::string, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[random.PickRandomCharacter()];
    ASSERT_EQ(counts.size(), 26u);
    // A common letter can come from both kinds of draw: 52000 * (0.80 / 21 + 0.20 / 26) is about
    // 2381. A rare one comes from the open draws alone: 52000 * 0.20 / 26 is 400. The 12 % margin
    // below is therefore about 286 and 48.
    const double common = kDraws * (0.80 / 21 + 0.20 / 26);
    const double rare = kDraws * (0.20 / 26);
    for (const auto& [letter, n] : counts) {
        const double expected = letter <= "U" ? common : rare;
        EXPECT_NEAR(n, expected, expected * 0.12) << letter;
    }
}

// The expected numbers are a keyboard size minus the word's length. Sans has 18 keys, less 3 after
// a shuffle: 18 - 5 = 13 and 15 - 5 = 10. Partiel has 10 keys for 5 letters, less 2 after a
// shuffle: 5 and 3. Where a mode or length has no keyboard the size is 0, so the result is minus
// the length. Negative results are returned as they are, not raised to 0.
TEST_F(WordWritingTest, ExtraLetterCountsFollowTheModeTheLengthAndTheShuffle) {
    struct Case {
        ESpeechMode mode;
        bool shuffled;
        int32_t length;
        int32_t extra;
    };
    const Case cases[] = {
        {ESpeechMode::Sans, false, 5, 13},     {ESpeechMode::Sans, true, 5, 10},
        {ESpeechMode::Sans, false, 20, -2},    {ESpeechMode::Partiel, false, 5, 5},
        {ESpeechMode::Partiel, true, 5, 3},    {ESpeechMode::Partiel, false, 6, 4},
        {ESpeechMode::Partiel, false, 7, 5},   {ESpeechMode::Partiel, true, 12, -2},
        {ESpeechMode::Partiel, false, 12, 0},  {ESpeechMode::Partiel, false, 13, -13},
        {ESpeechMode::Partiel, false, 2, 6},   {ESpeechMode::Partiel, true, 4, 2},
        {ESpeechMode::Partiel, true, 1, -3},   {ESpeechMode::Total, false, 5, -5},
        {ESpeechMode::None, false, 5, -5},
    };
    Select(4);  // ÉTOLE
    for (const Case& c : cases) {
        // The flag is set up in Partiel first and the mode under test is chosen afterwards, which
        // lets the Sans case run with a shuffle on record. Init clears the flag left by the
        // previous case.
        SetModes(ESpeechMode::Partiel, ESpeechMode::Sans);
        writing->Init();
        if (c.shuffled) writing->UseShuffle();  // only a shuffle in Partiel sets the flag
        ASSERT_EQ(writing->ShuffleCharactersUsed(), c.shuffled);
        SetModes(c.mode, ESpeechMode::Sans);
        EXPECT_EQ(writing->GetRandomExtraCharactersNb(c.length), c.extra)
            << ToString(c.mode) << " " << c.length << (c.shuffled ? " shuffled" : "");
    }
}

TEST_F(WordWritingTest, KeyboardsHoldTheWordsLettersAndDistractors) {
    Select(0);  // ÉTÉ in Sans: 18 keys
    ASSERT_EQ(writing->KeyboardCharacters().size(), 18u);
    std::string own;
    int random = 0;
    for (const auto& key : writing->KeyboardCharacters()) {
        EXPECT_EQ(key.state, E_CharacterState::Available);
        ASSERT_EQ(key.character.size(), 1u);
        EXPECT_TRUE(key.character[0] >= 'A' && key.character[0] <= 'Z');
        // The origin tells the word's keys from the random ones, since a random key may carry the
        // same letter as the word.
        if (key.originState == E_CharacterOriginState::BelongsToWord) own += key.character; else ++random;
    }
    std::sort(own.begin(), own.end());
    // Accents are dropped and a repeated letter gets a key for each use, so ÉTÉ brings two E keys
    // and one T. The other 15 make up the 18.
    EXPECT_EQ(own, "EET");
    EXPECT_EQ(random, 15);

    SetModes(ESpeechMode::Partiel, ESpeechMode::Sans);
    Select(4);  // ÉTOLE: 10 keys, 8 after a shuffle
    EXPECT_EQ(writing->KeyboardCharacters().size(), 10u);
    ASSERT_TRUE(PressKey("E"));
    writing->UseShuffle();
    EXPECT_EQ(writing->KeyboardCharacters().size(), 8u);
    // The E typed before the shuffle is taken back: the new keyboard starts with its keys free, so
    // no slot may still claim one.
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 5);
    EXPECT_EQ(screen.wordWritingPopup.keyboardInits, 1);
    writing->UseShuffle();  // no limit, no further shrinking
    EXPECT_EQ(writing->KeyboardCharacters().size(), 8u);

    SetModes(ESpeechMode::Total, ESpeechMode::Total);
    Select(4);
    EXPECT_TRUE(writing->KeyboardCharacters().empty());
    // Total has no keyboard, but the slots are still built because hints and the description read
    // the known letters from them.
    EXPECT_EQ(writing->CharactersSlots().size(), 5u);
}

TEST_F(WordWritingTest, LettersAlreadyInTheGridAreLockedSlotsAndUsedKeys) {
    LockCell(1, 2);  // the T of ÉTOLE
    Select(4);
    EXPECT_EQ(writing->CharactersSlots()[1], WordCharacterData("T", E_CharacterState::LockedSlot));
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 4);
    // A letter known from the grid takes one of the word's keys, so the player cannot spend it
    // again. A random key with the same letter stays available, which is why exactly one T is
    // used.
    EXPECT_EQ(KeysOf("T", E_CharacterState::Used), 1);
    EXPECT_EQ(writing->GetFirstEmptyCharacterSlot(), &writing->CharactersSlots()[0]);
    EXPECT_FALSE(writing->IsWordComplete());
}

TEST_F(WordWritingTest, EmptyingASlotFreesTheFirstUsedKeyOfItsLetter) {
    Select(0);  // ÉTÉ: two E keys of its own
    ASSERT_TRUE(PressKey("E"));
    ASSERT_TRUE(PressKey("E"));
    auto& keys = writing->KeyboardCharacters();
    // Which key this is depends on the random order of the keyboard, so it is looked up instead of
    // assumed. A slot does not remember the key that filled it: emptying one frees the first used
    // key of its letter, which may be another key than the one pressed.
    const auto firstUsedE = std::find_if(keys.begin(), keys.end(), [](const auto& k) {
        return k.character == "E" && k.state == E_CharacterState::Used;
    });
    ASSERT_NE(firstUsedE, keys.end());
    const int slotRefreshes = screen.wordWritingPopup.slotRefreshes;
    writing->OnClickCharacterSlot(&writing->CharactersSlots()[1]);
    EXPECT_EQ(firstUsedE->state, E_CharacterState::Available);
    EXPECT_EQ(KeysOf("E", E_CharacterState::Used), 1);
    EXPECT_EQ(writing->CharactersSlots()[1].state, E_CharacterState::EmptySlot);
    EXPECT_EQ(writing->CharactersSlots()[1].character, "E");  // still stored, no longer shown
    // The typed text is built from the stored characters whatever the state of the slot, so the
    // emptied second slot still adds its E. Slot states, not this string, tell whether a word is
    // complete.
    EXPECT_EQ(writing->PlayerCharacterByCharacterWordInput(), "EE");
    EXPECT_EQ(screen.wordWritingPopup.slotRefreshes, slotRefreshes + 1);

    // Letters the handler does not hold are refused.
    WordCharacterData stray("E", E_CharacterState::FilledSlot);
    WordAvailableCharacterData strayKey("E", E_CharacterState::Available, E_CharacterOriginState::Random);
    writing->OnClickCharacterSlot(&stray);
    writing->OnClickKeyboardCharacter(&strayKey);
    writing->OnClickKeyboardCharacter(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ignored"), 3);
    EXPECT_EQ(Slots(E_CharacterState::FilledSlot), 1);
}

// --- answers ------------------------------------------------------------------------------

TEST_F(WordWritingTest, AnswersAreComparedInGridFormatWithHomophonesOnlyByVoice) {
    struct Case {
        std::string input;
        bool vocal;
        bool right;
    };
    const std::string longText(10000, 'a');
    const Case cases[] = {
        {"était", true, true},          {"était", false, false},     {"Été", false, true},
        {"ete", true, true},            {"ÉTÉ", true, true},         {"e\xCC\x81te\xCC\x81", true, true},
        {"", true, false},              {"   ", true, false},        {"ete ", true, false},
        {longText, true, false},        {longText, false, false},    {"\xFF\xFE", true, false},
        {"et\xC3", false, false},       {"\xCC\x81", true, false},   {"\xCC\x81\xCC\x81\xCC\x81", false, false},
        {std::string("e\0te", 4), true, false},
    };
    int32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 12));
        auto g = MiniGrid();
        // A right answer is kept in the grid's record, so each case needs a new id to find ÉTÉ
        // still open.
        g->_id = ++id;
        grid->Init(g);
        Select(0);
        screen.wordWritingPopup.verdicts.clear();
        writing->TestCurrentWord(c.input, c.vocal);
        EXPECT_EQ(WordAt(0)._state, c.right ? E_WordState::Found : E_WordState::NotFound);
        EXPECT_EQ(writing->GoodWordInput(), c.right);
        EXPECT_EQ(screen.wordWritingPopup.verdicts, std::vector<bool>{c.right});
        EXPECT_TRUE(writing->AllInputsLocked());
        // The heard text is kept for display, so malformed bytes must not pass through it
        // unchanged.
        EXPECT_TRUE(IsValidUtf8(writing->VoiceInputWord()));
        if (c.right) {
            // A right answer shows the word of the grid, even when the homophone "était" was
            // heard.
            EXPECT_EQ(writing->VoiceInputWord(), "ETE");
        }
        if (!c.vocal && !c.right) {
            // A wrong typed answer leaves this text empty, as the slots already show what was
            // typed.
            EXPECT_EQ(writing->VoiceInputWord(), "");
        }
        // Lets the 2.5 s of feedback end, so that no step or input lock is pending when the next
        // grid opens.
        Advance(3);
    }
}

// Variants of one sign are treated as equal: curly and straight apostrophes, special and plain
// spaces, several hyphens. Different signs are not: "arc en ciel" does not match a word with
// hyphens. Two spaces in a row are not merged either, so the doubled one fails. "au jour d'hui" is
// a homophone and so is accepted by voice alone.
TEST_F(WordWritingTest, OtherApostrophesSpacesAndHyphensGiveTheAnswer) {
    struct Case {
        int32_t word;
        std::string input;
        bool vocal;
        bool right;
    };
    const Case cases[] = {
        {0, "aujourd\u2019hui", false, true},      {0, "AUJOURD\u02BCHUI", true, true},
        {0, "au\u00A0jour d\u2018hui", true, true}, {0, "au\u00A0jour d\u2018hui", false, false},
        {1, "pomme\u00A0de\u202Fterre", false, true}, {1, "pomme\u2009de\u2009terre", true, true},
        {1, "pomme\u00A0\u00A0de terre", true, false}, {2, "arc\u2010en\u2011ciel", true, true},
        {2, "arc en ciel", true, false},
    };
    int32_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The three words lie on separate lines and never cross, so no case receives letters from
        // another word. The longest, "pomme de terre", takes 14 of the 15 columns with its spaces.
        grid->Init(MakeGrid(++id, 15,
                            {Across(1, "aujourd'hui", 0, 0, {"au jour d'hui"}), Across(2, "pomme de terre", 2, 0),
                             Across(3, "arc-en-ciel", 4, 0)}));
        Select(c.word);
        writing->TestCurrentWord(c.input, c.vocal);
        EXPECT_EQ(WordAt(static_cast<std::size_t>(c.word))._state, c.right ? E_WordState::Found : E_WordState::NotFound);
        EXPECT_EQ(writing->GoodWordInput(), c.right);
        Advance(3);
    }
}

TEST_F(WordWritingTest, ARightAnswerPlacesTheWordAndMovesOnAfterTheFeedback) {
    Select(0);
    log.Clear();
    TypeAnswer();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Word complete, testing player input -> ETE"));
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    EXPECT_EQ(Cell(0, 1).character, "T");
    EXPECT_TRUE(writing->AllInputsLocked());
    // The keyboard's random letters may not include an A, so both outcomes pass: no such key, or a
    // press that leaves the first slot alone.
    EXPECT_FALSE(PressKey("A") && writing->CharactersSlots()[0].character == "A");  // locked: ignored

    RunFrames(4, 0.6);  // 2.4 s
    EXPECT_TRUE(writing->AllInputsLocked());
    EXPECT_EQ(grid->CurrentWordIndex(), 0);
    // This frame brings the total from 2.4 to 2.5 s. Unlocking, removing the verdict and selecting
    // the next word belong to the same step.
    RunFrames(1, 0.1);
    EXPECT_FALSE(writing->AllInputsLocked());
    EXPECT_EQ(screen.wordWritingPopup.verdictRemovals, 1);
    EXPECT_EQ(grid->CurrentWordIndex(), 1);  // NOËL, popup opened for it
    EXPECT_EQ(screen.popupOpenings.back(), std::make_pair(false, true));
}

TEST_F(WordWritingTest, AWrongTypedAnswerEmptiesTheSlotsAfterTheFeedback) {
    LockCell(1, 2);
    Select(4);  // ÉTOLE with its T known
    // Keys fill the empty slots from the left and pass over the locked T: L goes to slot 0 and E,
    // E, O to slots 2, 3 and 4. The letters are the right ones in the wrong order, so comparing
    // letters without their places would accept them.
    for (const char* letter : {"L", "E", "E", "O"}) ASSERT_TRUE(PressKey(letter));  // LTEEO
    EXPECT_EQ(screen.wordWritingPopup.verdicts, std::vector<bool>{false});
    Advance(2.5);
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 4);
    EXPECT_EQ(Slots(E_CharacterState::LockedSlot), 1);
    // Emptying the slots frees the four typed keys but not the T, whose slot stays locked.
    EXPECT_EQ(KeysOf("T", E_CharacterState::Used), 1);
    int used = 0;
    for (const auto& key : writing->KeyboardCharacters()) used += key.state == E_CharacterState::Used;
    EXPECT_EQ(used, 1);
    EXPECT_EQ(grid->CurrentWordIndex(), 4);
}

TEST_F(WordWritingTest, TouchingAKeyWithNoEmptySlotTestsTheSlotsAgain) {
    LockCell(0, 0);
    LockCell(1, 0);
    Select(3);  // EN, both letters already in the grid but not yet found
    // A word can be complete on selection without being found, as locking its letters by hand runs
    // no check. The player needs a way to have it tested, and that is the key press below.
    EXPECT_TRUE(writing->IsWordComplete());
    const std::string placed = writing->PlayerCharacterByCharacterWordInput();
    ASSERT_FALSE(writing->KeyboardCharacters().empty());
    // The letter does not matter: with no empty slot it is not placed, and the press only starts
    // the test.
    ASSERT_TRUE(PressKey(writing->KeyboardCharacters().back().character));
    EXPECT_EQ(writing->PlayerCharacterByCharacterWordInput(), placed);
    EXPECT_EQ(WordAt(3)._state, E_WordState::Found);
}

// In Partiel the heard word is written over all the slots, locked ones included, so the known
// letters have to be rebuilt from the grid after the verdict.
TEST_F(WordWritingTest, AWrongSpokenAnswerIsShownInPartielThenTheSlotsComeBack) {
    SetModes(ESpeechMode::Partiel, ESpeechMode::Sans);
    LockCell(2, 2);  // the O of NOËL
    Select(1);
    writing->TestCurrentWord("nouilles", true);
    EXPECT_EQ(writing->VoiceInputWord(), "NOUILLES");
    EXPECT_EQ(writing->PlayerCharacterByCharacterWordInput(), "NOUI");  // cut to the slots
    // All four are FilledSlot, so for these 2.5 s the O from the grid cannot be told from a heard
    // letter.
    EXPECT_EQ(Slots(E_CharacterState::FilledSlot), 4);
    Advance(2.5);
    EXPECT_EQ(writing->CharactersSlots()[1], WordCharacterData("O", E_CharacterState::LockedSlot));
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 3);
    EXPECT_EQ(KeysOf("O", E_CharacterState::Used), 1);

    writing->TestCurrentWord("N", true);  // shorter: the last slots stay empty
    EXPECT_EQ(writing->CharactersSlots()[0], WordCharacterData("N", E_CharacterState::FilledSlot));
    // One letter was heard for four slots, so even the known O is shown as empty until the slots
    // are rebuilt.
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 3);
    Advance(2.5);

    SetModes(ESpeechMode::Total, ESpeechMode::Total);
    Select(1);
    writing->TestCurrentWord("nouilles", true);
    Advance(2.5);
    EXPECT_EQ(Slots(E_CharacterState::EmptySlot), 3);  // Total shows no slots: left as they were
    EXPECT_FALSE(writing->AllInputsLocked());
}

// --- hints --------------------------------------------------------------------------------

TEST_F(WordWritingTest, TouchHintsLockRandomLettersThenTheFourthGivesTheWord) {
    Select(4);  // ÉTOLE in Sans, voice Sans
    const std::string answer = "ETOLE";
    for (int hint = 1; hint <= 3; ++hint) {
        writing->UseHint(false);
        EXPECT_EQ(Slots(E_CharacterState::LockedSlot), hint);
        EXPECT_EQ(WordAt(4)._state, E_WordState::NotFound);
        EXPECT_FALSE(writing->AllInputsLocked());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        const WordCharacterData& slot = writing->CharactersSlots()[i];
        if (slot.state != E_CharacterState::LockedSlot) continue;
        EXPECT_EQ(slot.character, answer.substr(i, 1));
        const GridCellData& cell = Cell(static_cast<int32_t>(i), 2);
        EXPECT_EQ(cell.state, E_CellState::Locked);
        EXPECT_EQ(cell.character, answer.substr(i, 1));
        EXPECT_EQ(grid->CurrentSave()->GetCellSavedData(cell.coordinates.x, 2)->_state, E_CellState::Locked);
    }
    EXPECT_EQ(sounds.Count("hint"), 3);
    // Single letters do not count as a revealed word, so they leave the star for reveals
    // untouched.
    EXPECT_EQ(grid->RevealedWordsNb(), 0);

    writing->UseHint(false);
    EXPECT_EQ(WordAt(4)._state, E_WordState::Found);
    EXPECT_EQ(grid->RevealedWordsNb(), 1);
    EXPECT_EQ(screen.revealedRefreshes, 1);
    EXPECT_EQ(writing->PlayerCharacterByCharacterWordInput(), answer);
    EXPECT_EQ(screen.wordWritingPopup.verdicts, std::vector<bool>{true});
    EXPECT_TRUE(speaker.all.empty());  // voice mode Sans says nothing
    // With the voice mode in Sans the reveal uses the 2.5 s feedback of a typed answer, not the
    // longer wait needed to speak the word.
    Advance(2.5);
    EXPECT_EQ(grid->CurrentWordIndex(), 5);
}

// A hint may land on a slot the player filled wrongly. The right letter then replaces the wrong
// one and the wrong letter's key must become free again, or it would stay used with no slot
// holding it.
TEST_F(WordWritingTest, AHintOnAWrongLetterFreesItsKey) {
    bool landed = false;
    for (uint32_t seed = 1; seed <= 30 && !landed; ++seed) {
        auto g = MiniGrid();
        g->_id = 500 + static_cast<int32_t>(seed);
        grid->Init(g);
        // Seeded before the selection, so the keyboard and the choice of slots both follow from
        // the seed. With two slots left a hint can land on either, so seeds are tried until one
        // hits the filled slot.
        engine::Random::Seed(seed);
        Select(4);
        for (int i = 0; i < 3; ++i) writing->UseHint(false);  // two slots left
        const std::string wrong = AnyWrongKey();
        ASSERT_TRUE(PressKey(wrong));
        const auto filled = std::find_if(writing->CharactersSlots().begin(), writing->CharactersSlots().end(),
                                         [](const auto& s) { return s.state == E_CharacterState::FilledSlot; });
        ASSERT_NE(filled, writing->CharactersSlots().end());
        const std::size_t index = static_cast<std::size_t>(filled - writing->CharactersSlots().begin());
        const int freeBefore = KeysOf(wrong, E_CharacterState::Available);
        // A fourth hint would end the word: count as if it were the third.
        SetModes(ESpeechMode::None, ESpeechMode::Sans);
        writing->UseHint(false);
        SetModes(ESpeechMode::Sans, ESpeechMode::Sans);
        // Had the hint gone to the other slot there would be nothing to check, and the next seed
        // is tried. The assertion after the loop makes sure the case was met at least once.
        if (writing->CharactersSlots()[index].state == E_CharacterState::LockedSlot) {
            landed = true;
            EXPECT_EQ(writing->CharactersSlots()[index].character, std::string("ETOLE").substr(index, 1));
            EXPECT_EQ(KeysOf(wrong, E_CharacterState::Available), freeBefore + 1);
        }
    }
    EXPECT_TRUE(landed);
}

TEST_F(WordWritingTest, VocalHintsSpeakPositionAndLetterThenTheWordAndMoveOn) {
    SetModes(ESpeechMode::Total, ESpeechMode::Total);
    Select(0);  // ÉTÉ
    writing->UseHint(true);
    ASSERT_EQ(speaker.queue.size(), 2u);
    // A search from the end limited to position 0 tests whether the sentence begins with this
    // text. The position itself depends on the letter drawn.
    EXPECT_TRUE(speaker.queue[0].rfind("hint pos", 0) == 0);
    EXPECT_TRUE(speaker.queue[1] == "e" || speaker.queue[1] == "t");
    writing->UseHint(true);
    EXPECT_EQ(speaker.queue.size(), 2u);  // a new sentence each time
    EXPECT_EQ(WordAt(0)._state, E_WordState::NotFound);

    // ÉTÉ has three letters and two are known, so this hint would complete it. The word is given
    // before the limit of three hints is passed.
    writing->UseHint(true);  // the last letter: the word is given
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"the answer is", "été"}));
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    EXPECT_EQ(grid->RevealedWordsNb(), 1);
    EXPECT_EQ(sounds.Count("hint"), 3);
    EXPECT_TRUE(writing->RevealWordCor().IsRunning());
    RunFrames(44, 0.1);
    EXPECT_EQ(grid->CurrentWordIndex(), 0);
    // The 45th frame reaches 4.5 s, the time allowed for speaking the answer before the next word
    // is selected.
    RunFrames(1, 0.1);
    EXPECT_EQ(grid->CurrentWordIndex(), 1);
    EXPECT_FALSE(writing->RevealWordCor());

    // Away from the game screen the pending step selects nothing.
    shownMenu.name = "MainMenu";
    writing->UseRevealWord(true);
    Advance(5);
    EXPECT_EQ(grid->CurrentWordIndex(), 1);
    EXPECT_EQ(grid->RevealedWordsNb(), 2);
}

// A hint asked by touch adds its two sentences to the queue, while one asked by voice replaces it.
// Inputs are locked for 1.5 s so that a second touch does not pile up more speech.
TEST_F(WordWritingTest, ASpokenHintInTouchModeLocksTheInputsBriefly) {
    SetModes(ESpeechMode::Partiel, ESpeechMode::Total);
    Select(4);
    speaker.AddSentence("before");
    writing->UseHint(false);
    ASSERT_EQ(speaker.queue.size(), 3u);  // queued after what was said
    EXPECT_EQ(speaker.queue[0], "before");
    EXPECT_TRUE(writing->AllInputsLocked());
    writing->OnClickRepeatDefinition();  // ignored while locked
    EXPECT_EQ(speaker.queue.size(), 3u);
    RunFrames(14, 0.1);
    EXPECT_TRUE(writing->AllInputsLocked());
    RunFrames(1, 0.1);
    EXPECT_FALSE(writing->AllInputsLocked());

    for (int i = 0; i < 2; ++i) {
        writing->UseHint(false);
        // Waits until the inputs are free again, so that the next touch is not made during the
        // lock.
        Advance(1.5);
    }
    writing->UseHint(false);  // the fourth: revealed, counted once
    EXPECT_EQ(WordAt(4)._state, E_WordState::Found);
    EXPECT_EQ(grid->RevealedWordsNb(), 1);
    // Unlike the single letters, the answer cuts off what was being said.
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"the answer is", "étole"}));
    EXPECT_TRUE(writing->AllInputsLocked());
    Advance(4.5);
    EXPECT_FALSE(writing->AllInputsLocked());
    EXPECT_EQ(grid->CurrentWordIndex(), 5);
}

// Partiel: "nouilles" heard for NOËL (its O already in the grid), then "hint" or "reveal"
// said while the heard word is on show. The slots hold what was heard: a hint would pick
// among them (a placed letter too), judge them as a typed answer and blank the O.
TEST_F(WordWritingTest, AHintOrARevealSaidDuringASpokenAnswersVerdictIsIgnored) {
    for (const bool reveal : {false, true})
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << (reveal ? "reveal" : "hint") << ", seed " << seed);
            grid->Init(MiniGrid());
            SetModes(ESpeechMode::Partiel, ESpeechMode::Sans);
            engine::Random::Seed(seed);
            LockCell(2, 2);
            Select(1);
            writing->TestCurrentWord("nouilles", true);
            // The spoken answer has just given its own verdict and may have asked for speech. Both
            // are reset so that what follows comes from the command alone.
            screen.wordWritingPopup.verdicts.clear();
            speaker.repeatRequests = 0;
            if (reveal)
                writing->UseRevealWord(true);
            else
                writing->UseHint(true);
            EXPECT_TRUE(screen.wordWritingPopup.verdicts.empty()) << "an answer nobody gave was judged";
            EXPECT_EQ(grid->RevealedWordsNb(), 0);
            // The command was understood but cannot be served now, so the player is asked to
            // repeat it and does not have to guess why nothing happened.
            EXPECT_EQ(speaker.repeatRequests, 1) << "a command said and refused in silence";
            Advance(3);
            ASSERT_EQ(WordAt(1)._state, E_WordState::NotFound);
            EXPECT_EQ(Slots(E_CharacterState::LockedSlot), 1) << "the O in the grid is shown as an empty slot";
            EXPECT_EQ(writing->CharactersSlots()[1].state, E_CharacterState::LockedSlot);
            EXPECT_FALSE(writing->AllInputsLocked());
        }
}

// The full navigation shows no slots: a hint or a reveal said during a wrong answer's
// verdict is served at once, as it always was.
TEST_F(WordWritingTest, TheFullNavigationTakesAHintOrARevealDuringAVerdict) {
    // The hint comes first because it leaves NOËL unfound. Both rounds open grid 7, and a word
    // revealed in the first would be taken back from its record in the second.
    for (const bool reveal : {false, true}) {
        SCOPED_TRACE(reveal ? "reveal" : "hint");
        grid->Init(MiniGrid());
        SetModes(ESpeechMode::Total, ESpeechMode::Total);
        Select(1);
        writing->TestCurrentWord("nouilles", true);
        ASSERT_TRUE(writing->AllInputsLocked());
        speaker.queue.clear();
        speaker.repeatRequests = 0;
        if (reveal)
            writing->UseRevealWord(true);
        else
            writing->UseHint(true);
        EXPECT_EQ(speaker.repeatRequests, 0);
        // The queue was emptied just before, so anything in it now answers the command.
        EXPECT_FALSE(speaker.queue.empty()) << "nothing said for the command";
        EXPECT_EQ(WordAt(1)._state, reveal ? E_WordState::Found : E_WordState::NotFound);
        EXPECT_EQ(grid->RevealedWordsNb(), reveal ? 1 : 0);
    }
}

// The last letter can be handed over in two ways. With the voice mode in Sans the hint fills the
// slot and the complete word is tested like a typed one, which shows a verdict. With a spoken hint
// the word is revealed instead. Both have to count as one revealed word.
TEST_F(WordWritingTest, AHintThatCompletesARightWordCountsItAsRevealed) {
    struct Case {
        ESpeechMode voice;
        int verdicts;  // a reveal shows no verdict, a keyboard test does
    };
    int32_t id = 300;
    for (const Case& c : {Case{ESpeechMode::Sans, 1}, Case{ESpeechMode::Partiel, 0}}) {
        auto g = MiniGrid();
        g->_id = ++id;
        grid->Init(g);
        SetModes(ESpeechMode::Sans, c.voice);
        LockCell(0, 0);
        Select(3);  // EN: only the N is left
        screen.wordWritingPopup.verdicts.clear();
        writing->UseHint(false);
        EXPECT_EQ(WordAt(3)._state, E_WordState::Found);
        EXPECT_EQ(grid->RevealedWordsNb(), 1);
        EXPECT_EQ(static_cast<int>(screen.wordWritingPopup.verdicts.size()), c.verdicts);
        Advance(5);
    }
}

// The count must go up before the letter is placed, since placing it can end the grid and work out
// the score in the same call. With a limit of 1 the single reveal loses its star, leaving 1 for
// finishing and 1 for time.
TEST_F(WordWritingTest, AHintThatHandsOverTheLastWordIsCountedInTheScore) {
    // The hint's letter ended the grid, and the score was saved, before the word was counted.
    const std::pair<ESpeechMode, ESpeechMode> modes[] = {
        {ESpeechMode::Sans, ESpeechMode::Sans}, {ESpeechMode::Sans, ESpeechMode::Partiel},
        {ESpeechMode::Total, ESpeechMode::Total}};
    int32_t id = 400;
    for (const auto& [navigation, voice] : modes) {
        SCOPED_TRACE(static_cast<int>(navigation) * 10 + static_cast<int>(voice));
        auto g = MiniGrid();
        g->_id = ++id;
        g->_maxRevealedWords = 1;  // one word revealed loses the star
        grid->Init(g);
        SetModes(navigation, voice);
        // ÉTÉ has already placed the E that EN shares with it, so one hint is enough to complete
        // both the word and the grid.
        for (std::size_t i : {0, 1, 2, 4, 5}) {
            WordAt(i)._state = E_WordState::Found;
            grid->FillCellsFromWord(&WordAt(i));
        }
        Select(3);  // EN: only the N is left
        writing->UseHint(false);
        ASSERT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
        EXPECT_EQ(grid->CurrentSave()->_revealedWordsNb, 1);
        EXPECT_EQ(grid->CurrentSave()->_bestScore, 2);  // the time star only
        EXPECT_EQ(sounds.Count("win"), 1);
        // Long enough for the 4.5 s step of a spoken reveal and for the score popup, so that
        // nothing is left over for the next pair of modes.
        Advance(6);
        sounds.played.clear();
    }
}

TEST_F(WordWritingTest, AHintForAWordAlreadyFoundChangesNothing) {
    // The word popup's hint button stays under the score popup once the grid is over.
    for (std::size_t i = 0; i < 6; ++i) {
        WordAt(i)._state = E_WordState::Found;
        grid->FillCellsFromWord(&WordAt(i));
    }
    ASSERT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    // The word is set directly because Select goes through SelectNextWord, which has no word left
    // to offer here.
    grid->SetCurrentWordData(&WordAt(5));
    writing->UseHint(false);
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
    // The request is turned away before it is counted, so it uses up none of the hints.
    EXPECT_EQ(writing->UsedHintsNb(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "A hint was asked for a word already found; ignored"));
}

TEST_F(WordWritingTest, APendingStepOfAnotherWordDoesNotMoveTheSelectionOnAgain) {
    // A second answer within the feedback, or a word chosen before a reveal's step, each
    // moved the selection on twice: a word was skipped.
    SetModes(ESpeechMode::Total, ESpeechMode::Total);
    Select(0);
    // The wrong answer's step is due at 2.5 s and the right one's at 3.5 s. Five more seconds pass
    // both, and if each moved on the selection would end at 2 instead of 1.
    writing->TestCurrentWord("wrong", true);
    Advance(1);
    writing->TestCurrentWord(WordAt(0)._word, true);
    Advance(5);
    EXPECT_EQ(grid->CurrentWordIndex(), 1);

    writing->UseRevealWord(true);  // NOËL
    Advance(1);
    // The reveal's step is due 4.5 s after it started, when its word is no longer the current one.
    // It has to compare the two and leave the selection alone.
    grid->SelectNextWord(true);  // the player moves on first
    ASSERT_EQ(grid->CurrentWordIndex(), 2);
    Advance(5);
    EXPECT_EQ(grid->CurrentWordIndex(), 2);
}

TEST_F(WordWritingTest, AHintWithNothingLeftToFillOnlyWarns) {
    LockCell(0, 0);
    LockCell(1, 0);
    Select(3);
    log.Clear();
    writing->UseHint(false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Error ! How could we use an hint when there is no remaining character to fill !"));
    // The hint is counted before the search for a missing letter, so the number goes up although
    // nothing was given. No sound is played and the word is not tested.
    EXPECT_EQ(writing->UsedHintsNb(), 1);
    EXPECT_EQ(WordAt(3)._state, E_WordState::NotFound);
    EXPECT_TRUE(sounds.played.empty());
}

// --- reveal, training, description ----------------------------------------------------------

TEST_F(WordWritingTest, RevealingTheLastWordEndsTheGridAndTheNextStepLeavesItFinished) {
    for (std::size_t i = 0; i < 5; ++i) {
        WordAt(i)._state = E_WordState::Found;
        grid->FillCellsFromWord(&WordAt(i));
    }
    // LA is the one word left, so revealing it ends the grid while its own step to the next word
    // is still to come.
    Select(5);
    writing->UseRevealWord(true);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    EXPECT_EQ(grid->CurrentSave()->_revealedWordsNb, 1);
    EXPECT_EQ(writing->PlayerCharacterByCharacterWordInput(), "LA");
    EXPECT_TRUE(writing->AllInputsLocked());
    log.Clear();
    Advance(4.5);
    EXPECT_FALSE(writing->AllInputsLocked());
    // The late step finds no word to select. It must not end the grid a second time, hence the
    // single popup and the single win sound checked below.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Next word, ALL WORDS FOUND !!"));
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    // The popup was due 2.5 s after the end, so it opened before the reveal's step at 4.5 s.
    EXPECT_EQ(screen.scorePopupOpenings, 1);
    EXPECT_EQ(sounds.Count("win"), 1);
}

TEST_F(WordWritingTest, TrainingSpeaksTheAnswerAndChangesNothing) {
    SetModes(ESpeechMode::Partiel, ESpeechMode::Total);
    Select(1);
    writing->UseTrainingCommand();
    // The answer is spoken as written in the grid, with its capital and its diaeresis, and not in
    // the upper-case form used for the cells.
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"training answer", "Noël"}));
    EXPECT_EQ(WordAt(1)._state, E_WordState::NotFound);
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
}

TEST_F(WordWritingTest, TheDescriptionNamesLengthClueInfosAndKnownLetters) {
    GridWordData word = Across(1, "championnats", 0, 0, {}, "Compétitions");
    word._additionalInfos = {"pluriel", "sport"};
    grid->Init(MakeGrid(400, 12, {word, Down(20, "si", 0, 11)}));
    // The letter at column 10 is the T of "championnats". Positions are spoken from 1, so it is
    // announced as the eleventh.
    LockCell(0, 10);
    Select(0);
    speaker.AddSentence("cut me");
    // With true the description replaces what was being said, so "cut me" is gone. With false it
    // is added after it, and the same four sentences bring the queue to eight.
    writing->RepeatWordDefinition(true);
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"word of 12 letters, clue: Compétitions", "infos: pluriel, sport",
                                                       "letter pos11 is", "t"}));
    writing->RepeatWordDefinition(false);
    EXPECT_EQ(speaker.queue.size(), 8u);

    grid->Init(MakeGrid(401, 3, {Across(1, "mer", 0, 0, {}, "")}));
    Select(0);
    writing->OnClickRepeatDefinition();
    // Parts with nothing to say are left out: without infos or known letters there is one
    // sentence, even though the clue is empty.
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"word of 3 letters, clue: "}));
}

// Text with separate accents must be composed when the grid is read. Left as it was, "animé" would
// count six characters, one too many for the five columns and for the length spoken to the player.
TEST_F(WordWritingTest, AGridWrittenDecomposedIsPlayedAndSpokenComposed) {
    std::string why;
    // In a raw string the escapes reach the JSON reader untouched, so it is the reader that turns
    // them into separate accents.
    const std::optional<GridData> read = ReadGridFromText(
        R"({"id": 402, "column_nb": 5, "line_nb": 5, "language_type": 1, "words": [{"id": 1,)"
        R"( "word": "anime\u0301", "definition": "plein d'e\u0301nergie", "direction": 1,)"
        R"( "additional_infos": ["participe passe\u0301"]}]})",
        &why);
    ASSERT_TRUE(read) << why;
    grid->Init(std::make_shared<GridData>(*read));
    // The pointer is checked first because the steps that follow need an open grid and would
    // otherwise fail with less to go on.
    ASSERT_NE(grid->GridData(), nullptr) << "the grid was refused";
    Select(0);
    writing->RepeatWordDefinition(true);
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"word of 5 letters, clue: plein d'\u00E9nergie",
                                                       "infos: participe pass\u00E9"}));
    writing->UseTrainingCommand();
    EXPECT_EQ(speaker.queue, (std::vector<std::string>{"training answer", "anim\u00E9"}));
    // The composed spelling has to match a word that was written decomposed in the source text.
    writing->TestCurrentWord("anim\u00E9", false);
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    std::string cells;
    for (int32_t y = 0; y < 5; ++y) cells += Cell(0, y).character;
    EXPECT_EQ(cells, "ANIME");
}

}  // namespace
}  // namespace echogrid::testing
