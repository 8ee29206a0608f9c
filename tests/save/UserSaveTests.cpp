/*
 * Exercises the whole life of the player's save against in-memory files: start-up, loading,
 * saving, updates to its lists, and failures. Most loading tests place bytes at kPath and call
 * StartUp, which resets the record, reads the file, runs the after-load step and opens the next
 * scene. Saving goes the other way, from Serialize through the envelope to the file. The failure
 * tests hold the record to one promise: bytes it could not read are kept aside, or saving is
 * refused.
 */
#include "save/UserSave.h"

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "model/SavedJson.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SaveEnvelope.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using engine::LogLevel;

// The double slash is part of the path the save itself builds, which TweakablesTests also expects,
// so the tests use the same spelling.
constexpr const char* kPath = "/data//UserSave.dat";

class UserSaveTest : public ::testing::Test {
protected:
    // A fresh record has an empty file name, so it is set here before anything loads or saves.
    // Opening a scene is replaced by a counter, and the device version is what the after-load step
    // compares with the one in the file.
    UserSaveTest() {
        save.saveFilename = "UserSave.dat";
        save.loadNextScene = [this] { ++scenesOpened; };
        platform.device.SetApplicationVersion("1.2.0");
    }

    // The start scene's order: reset, then initialise (read, after-load step).
    void StartUp() {
        save.ResetStateBeforeLoadingSave();
        save.Initialize();
    }

    std::vector<std::string> FilesInDataFolder() const { return platform.files.List("/data"); }

    // Declared before save, so the fake services exist before the record is built and outlive it.
    testing::FakePlatform platform;
    testing::LogCapture logs;
    UserSave save;
    int scenesOpened = 0;
};

// The state after a reset and the after-load step when no usable file was found. It needs the
// device version to be 1.2.0. The -1 versions come from the reset, since a newly built record has
// 0; graphMode and orientation are left out because the reset does not touch them.
void ExpectFirstRun(const UserSave& save) {
    EXPECT_TRUE(save.firstTime);
    EXPECT_EQ(save.version, "1.2.0");
    EXPECT_EQ(save.navigationMode, ESpeechMode::None);
    EXPECT_EQ(save.voiceMode, ESpeechMode::None);
    EXPECT_EQ(save.currentFont, EFont::RobotoRegular);
    EXPECT_EQ(save.voiceCommandsVersionNb, -1);
    EXPECT_EQ(save.localizedTextsVersionNb, -1);
    EXPECT_TRUE(save.gamesSavedDatas.empty());
    EXPECT_TRUE(save.gridsRawDatas.empty());
    EXPECT_TRUE(save.voiceCommandDatas.empty());
    EXPECT_TRUE(save.localizedTextsDatas.empty());
}

// These differ from the state after a reset: version is "0" rather than the device's, and both
// data versions are 0 rather than -1.
TEST_F(UserSaveTest, NewRecordHasConstructionValues) {
    const UserSave fresh;
    EXPECT_TRUE(fresh.firstTime);
    EXPECT_EQ(fresh.version, "0");
    EXPECT_EQ(fresh.navigationMode, ESpeechMode::None);
    EXPECT_EQ(fresh.voiceMode, ESpeechMode::None);
    EXPECT_EQ(fresh.orientation, EOrientation::None);
    EXPECT_EQ(fresh.graphMode, ESpeechMode::Sans);
    EXPECT_EQ(fresh.currentFont, EFont::RobotoRegular);
    EXPECT_EQ(fresh.voiceCommandsVersionNb, 0);
    EXPECT_EQ(fresh.localizedTextsVersionNb, 0);
}

TEST_F(UserSaveTest, FirstLaunchWithoutFileIsAFirstRunAndOpensTheMainScene) {
    // Both are set away from their construction values, Sans and None, so that a reset touching
    // them would show.
    save.graphMode = ESpeechMode::Total;
    save.orientation = EOrientation::Landscape;
    StartUp();
    ExpectFirstRun(save);
    EXPECT_EQ(save.graphMode, ESpeechMode::Total);  // not touched by the reset
    EXPECT_EQ(save.orientation, EOrientation::Landscape);
    EXPECT_EQ(scenesOpened, 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "User save loading done ! navigationMode: None, voiceMode: None"));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "first time"));
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_TRUE(FilesInDataFolder().empty());  // the after-load step does not save
}

TEST_F(UserSaveTest, FixtureLoadsAndSavesBackByteForByte) {
    const std::string fixture = testing::FixtureSave();
    // The fixture holds version 0.0.9 while the device says 1.2.0, so this launch also goes
    // through the update path.
    platform.files.SetFile(kPath, fixture);
    StartUp();
    ASSERT_EQ(logs.Count(LogLevel::Error), 0);

    EXPECT_FALSE(save.firstTime);
    EXPECT_EQ(save.navigationMode, ESpeechMode::Total);
    EXPECT_EQ(save.voiceMode, ESpeechMode::Partiel);
    EXPECT_EQ(save.graphMode, ESpeechMode::Total);
    EXPECT_EQ(save.orientation, EOrientation::Landscape);
    EXPECT_EQ(save.currentFont, EFont::OpenDyslexic);
    EXPECT_TRUE(save.muteMusic);
    ASSERT_EQ(save.gamesSavedDatas.size(), 1u);
    EXPECT_EQ(save.gamesSavedDatas[0]->_elapsedTime, 125);
    EXPECT_EQ(save.gamesSavedDatas[0]->_cellsSavedData.at(0)._state, E_CellState::Locked);
    ASSERT_EQ(save.gridsRawDatas.size(), 1u);
    const auto& word = save.gridsRawDatas[0]->_wordsDatas.at(0);
    EXPECT_EQ(word._word, "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(word._definition, "Saison \"chaude\"");
    EXPECT_EQ(save.gridsRawDatas[0]->_blackSpotsDatas.at(0), (GridCoordinates{1, 1}));
    ASSERT_EQ(save.voiceCommandDatas.size(), 1u);
    EXPECT_EQ(save.voiceCommandDatas[0]->_command, E_VoiceCommand::Game_SelectLine);
    EXPECT_EQ(save.voiceCommandDatas[0]->_homophonesFR, (std::vector<std::string>{"ligne", "la ligne"}));
    EXPECT_EQ(save.voiceCommandsVersionNb, 5);
    ASSERT_EQ(save.localizedTextsDatas.size(), 1u);
    EXPECT_EQ(save.localizedTextsDatas[0]->_frText, "Bonjour\n\xc3\xa0 tous");
    EXPECT_EQ(save.localizedTextsVersionNb, -1);

    // Older version: takes the new version string, keeps its progress, no first run.
    EXPECT_EQ(save.version, "1.2.0");
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "maj"));
    EXPECT_FALSE(logs.Contains(LogLevel::Info, "first time"));

    // With the version put back, the output must equal the input exactly. A change in key order,
    // number format, escaping or envelope would break this comparison.
    save.version = "0.0.9";  // the one field the after-load step changed
    ASSERT_TRUE(save.Save());
    EXPECT_EQ(platform.files.FileContents(kPath), fixture);
}

TEST_F(UserSaveTest, SameVersionLogsNothingAboutVersions) {
    // The file is written with the device's own version, so the after-load step finds nothing to
    // update.
    save.version = "1.2.0";
    save.firstTime = false;
    ASSERT_TRUE(save.Save());
    StartUp();
    EXPECT_FALSE(save.firstTime);
    EXPECT_FALSE(logs.Contains(LogLevel::Info, "maj"));
    EXPECT_FALSE(logs.Contains(LogLevel::Info, "first time"));
}

TEST_F(UserSaveTest, KeysStandInDeclarationOrder) {
    // Each list gets one entry, since an empty list would show none of its records' keys.
    save.gamesSavedDatas.push_back(std::make_shared<GridSavedData>());
    save.gamesSavedDatas[0]->_cellsSavedData.emplace_back(0, 0, E_CellState::Interactive);
    save.gamesSavedDatas[0]->_wordsSavedData.emplace_back(1, E_WordState::NotFound);
    save.gridsRawDatas.push_back(std::make_shared<GridData>());
    save.gridsRawDatas[0]->_wordsDatas.emplace_back();
    save.voiceCommandDatas.push_back(std::make_shared<VoiceCommandData>());
    save.localizedTextsDatas.push_back(std::make_shared<LocalizedTextData>());
    // The ordered type keeps the keys as they stand in the text; plain nlohmann::json would sort
    // them by name and hide a wrong order.
    const auto root = nlohmann::ordered_json::parse(save.Serialize());

    auto keys = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) names.push_back(item.key());
        return names;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(root), (Keys{"loadMode", "saveMode", "saveFilename", "version", "firstTime", "navigationMode",
                                "voiceMode", "graphMode", "dyslexia", "orientation", "currentFont", "muteMusic",
                                "muteSound", "gamesSavedDatas", "gridsRawDatas", "voiceCommandDatas",
                                "voiceCommandsVersionNb", "localizedTextsDatas", "localizedTextsVersionNb"}));
    EXPECT_EQ(keys(root["gamesSavedDatas"][0]), (Keys{"_gridId", "_state", "_cellsSavedData", "_wordsSavedData",
                                                      "_elapsedTime", "_revealedWordsNb", "_bestScore"}));
    EXPECT_EQ(keys(root["gamesSavedDatas"][0]["_cellsSavedData"][0]), (Keys{"_coordX", "_coordY", "_state"}));
    EXPECT_EQ(keys(root["gamesSavedDatas"][0]["_wordsSavedData"][0]), (Keys{"_wordId", "_state"}));
    EXPECT_EQ(keys(root["gridsRawDatas"][0]),
              (Keys{"_id", "_width", "_height", "_difficulty", "_maxTimer", "_maxRevealedWords", "_wordsDatas",
                    "_blackSpotsDatas", "_localId", "_languageType", "_versionNb"}));
    // A word's _state is not among these keys, so it is not stored with the grid; found words are
    // recorded in _wordsSavedData instead.
    EXPECT_EQ(keys(root["gridsRawDatas"][0]["_wordsDatas"][0]),
              (Keys{"_id", "_word", "_upperCaseWord", "_definition", "_type", "_gender", "_grammaticalNumber",
                    "_startingCoordinates", "_direction", "_homophones", "_additionalInfos"}));
    EXPECT_EQ(keys(root["voiceCommandDatas"][0]),
              (Keys{"_id", "_command", "_type", "_homophonesFR", "_homophonesEN"}));
    EXPECT_EQ(keys(root["localizedTextsDatas"][0]), (Keys{"_textKey", "_frText", "_enText"}));
}

TEST_F(UserSaveTest, RoundTripKeepsEmptyListsAndMinusOneVersions) {
    save.ResetStateBeforeLoadingSave();
    save.version = "1.2.0";
    const std::string before = save.Serialize();
    ASSERT_TRUE(save.Save());
    UserSave reloaded;
    reloaded.saveFilename = "UserSave.dat";
    // LoadFromFile reads without the after-load step, which is why currentFont is still None
    // below. The new record starts with versions of 0, so the -1 must have come from the file.
    reloaded.LoadFromFile();
    EXPECT_EQ(reloaded.Serialize(), before);
    EXPECT_EQ(reloaded.voiceCommandsVersionNb, -1);
    EXPECT_EQ(reloaded.currentFont, EFont::None);
}

TEST_F(UserSaveTest, JsonTextOverwritesOnlyTheKeysItHolds) {
    save.ResetStateBeforeLoadingSave();
    save.muteSound = true;
    // Here 2 is ESpeechMode::Total and -1 is EFont::None. Keys absent from the text, such as
    // muteSound, keep the value they had in memory.
    ASSERT_TRUE(save.Deserialize(R"({"firstTime":false,"voiceMode":2,"currentFont":-1})"));
    EXPECT_FALSE(save.firstTime);
    EXPECT_EQ(save.voiceMode, ESpeechMode::Total);
    EXPECT_EQ(save.navigationMode, ESpeechMode::None);
    EXPECT_TRUE(save.muteSound);
    EXPECT_EQ(save.voiceCommandsVersionNb, -1);
    // The after-load step replaces a font of None with RobotoRegular, so a stored -1 does not
    // remain in use.
    save.OnAfterLoad();
    EXPECT_EQ(save.currentFont, EFont::RobotoRegular);
}

TEST_F(UserSaveTest, ABadValueAnywhereChangesNothing) {
    save.ResetStateBeforeLoadingSave();
    const std::string before = save.Serialize();
    // Most texts start with a valid version of "9", so a reader that applied fields as it went
    // would leave a trace in Serialize. 4294967296 is 2 to the power 32 and would become 0 if cut
    // down to 32 bits. The last two have an array as root and an unclosed object.
    const char* texts[] = {
        R"({"version":"9","firstTime":"no"})",
        R"({"version":"9","voiceCommandsVersionNb":4294967296})",
        R"({"version":"9","gridsRawDatas":[{"_id":1,"_wordsDatas":[{"_word":3}]}]})",
        R"({"version":"9","gamesSavedDatas":{}})",
        R"({"version":"9","localizedTextsDatas":[{"_textKey":"A"},7]})",
        R"({"version":"9","voiceCommandDatas":[{"_homophonesEN":["a",1]}]})",
        R"(["version"])",
        R"({"version":"9")",
    };
    for (const char* text : texts) {
        std::string error;
        EXPECT_FALSE(save.Deserialize(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(save.Serialize(), before) << text;
    }
}

TEST_F(UserSaveTest, LoadingKeepsTheListObjectsHandedToOtherServices) {
    // Other services may hold these addresses, so loading has to fill the existing lists; the
    // entry is then visible through the pointer taken beforehand.
    const auto* commands = &save.voiceCommandDatas;
    const auto* texts = &save.localizedTextsDatas;
    platform.files.SetFile(kPath, testing::FixtureSave());
    StartUp();
    EXPECT_EQ(&save.voiceCommandDatas, commands);
    EXPECT_EQ(&save.localizedTextsDatas, texts);
    EXPECT_EQ(commands->size(), 1u);
}

TEST_F(UserSaveTest, LoadModes) {
    save.firstTime = false;
    save.version = "1.2.0";
    // This mode keeps the values already in memory and still opens the next scene.
    save.Load(SOSave::LoadMode::LoadFromProject);
    EXPECT_FALSE(save.firstTime);
    EXPECT_EQ(scenesOpened, 1);

    save.muteSound = true;
    // A new game also clears the file name, so it is put aside before the reset and given back by
    // RestoreAfterReset. Without that pair the record would no longer know where to save.
    save.PreserveBeforeReset();
    save.Load(SOSave::LoadMode::NewGame);  // a fresh record's values, its file name too
    EXPECT_FALSE(save.muteSound);
    EXPECT_EQ(save.saveFilename, "");
    save.RestoreAfterReset();
    EXPECT_EQ(save.saveFilename, "UserSave.dat");
    EXPECT_EQ(save.version, "1.2.0");  // "0" after the reset, then the after-load step
    EXPECT_EQ(scenesOpened, 2);
}

TEST_F(UserSaveTest, SaveModes) {
    // The first two modes return true without writing anything, so true means that nothing failed,
    // not that a file exists.
    EXPECT_TRUE(save.Save(SOSave::SaveMode::DontSave));
    EXPECT_TRUE(save.Save(SOSave::SaveMode::SaveToProject));
    EXPECT_FALSE(platform.files.Exists(kPath));
    EXPECT_TRUE(save.Save(SOSave::SaveMode::SaveToFile));
    EXPECT_TRUE(platform.files.Exists(kPath));
}

TEST_F(UserSaveTest, AddGridDataUpdatesInPlaceOrAppends) {
    auto cached = std::make_shared<GridData>();
    cached->_id = 4;
    cached->_versionNb = 1;
    // The second argument says whether to save at once: the write count stays 0 here and becomes 1
    // after the call with true.
    save.AddGridData(cached, false);
    EXPECT_EQ(platform.files.WriteCount(kPath), 0u);

    auto newer = std::make_shared<GridData>();
    newer->_id = 4;
    newer->_versionNb = 2;
    newer->_wordsDatas.emplace_back();
    newer->_wordsDatas[0]._state = E_WordState::Found;
    save.AddGridData(newer, true);
    ASSERT_EQ(save.gridsRawDatas.size(), 1u);
    // The same id, 4, means the cached object takes the new contents and stays in the list, so
    // pointers to it held elsewhere see version 2. The incoming object is not stored.
    EXPECT_EQ(save.gridsRawDatas[0], cached);  // the cached object, updated
    EXPECT_EQ(cached->_versionNb, 2);
    // The word arrived as Found, but its state in the cached grid is NotFound: progress does not
    // travel with grid data.
    EXPECT_EQ(cached->_wordsDatas.at(0)._state, E_WordState::NotFound);
    EXPECT_EQ(platform.files.WriteCount(kPath), 1u);

    auto other = std::make_shared<GridData>();
    other->_id = 5;
    save.AddGridData(other, false);
    ASSERT_EQ(save.gridsRawDatas.size(), 2u);
    EXPECT_EQ(save.gridsRawDatas[1], other);
    EXPECT_EQ(save.GetGridData(5), other);
    EXPECT_EQ(save.GetGridData(6), nullptr);
}

TEST_F(UserSaveTest, AddGridSavedDataKeepsOneEntryPerGridAndAlwaysSaves) {
    // A grid without saved progress gives null, so callers must check the result.
    EXPECT_EQ(save.GetGridSavedData(3), nullptr);
    auto first = std::make_shared<GridSavedData>();
    first->_gridId = 3;
    first->_cellsSavedData.emplace_back(0, 0, E_CellState::Locked);
    save.AddGridSavedData(first);

    // This record has a word entry but no cell entries. After the merge the words, score and state
    // come from it, while the one cell of the first record remains.
    auto second = std::make_shared<GridSavedData>();
    second->_gridId = 3;
    second->_bestScore = 3;
    second->_state = E_GridSavedState::Finished;
    second->_wordsSavedData.emplace_back(8, E_WordState::Found);
    save.AddGridSavedData(second);

    ASSERT_EQ(save.gamesSavedDatas.size(), 1u);
    EXPECT_EQ(save.GetGridSavedData(3), first);
    EXPECT_EQ(first->_bestScore, 3);
    EXPECT_EQ(first->_wordsSavedData, second->_wordsSavedData);
    EXPECT_EQ(first->_cellsSavedData.size(), 1u);  // cell records stay
    // There is no flag to hold back the write as AddGridData has, so two calls make two writes.
    EXPECT_EQ(platform.files.WriteCount(kPath), 2u);
}

TEST_F(UserSaveTest, VersionUpdatesAreSaved) {
    save.SaveVoiceCommandsUpdate(8);
    save.SaveLocalizedTextsUpdate(9);
    // Each call stores its version number and saves by itself; the fresh record below reads both
    // back from the file.
    EXPECT_EQ(platform.files.WriteCount(kPath), 2u);
    UserSave reloaded;
    reloaded.saveFilename = "UserSave.dat";
    reloaded.LoadFromFile();
    EXPECT_EQ(reloaded.voiceCommandsVersionNb, 8);
    EXPECT_EQ(reloaded.localizedTextsVersionNb, 9);
}

TEST_F(UserSaveTest, FailedWriteLeavesTheOldFileAndSaysSo) {
    save.version = "old";
    ASSERT_TRUE(save.Save());
    const auto old = platform.files.FileContents(kPath);
    // The failure is set after a good save, so there is an old file to lose. Save must return
    // false, leave those bytes alone and log the reason it was given.
    platform.files.FailWritesTo(kPath, "disk full");
    save.version = "new";
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(platform.files.FileContents(kPath), old);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "disk full"));
}

TEST_F(UserSaveTest, FileNameStoredInTheFileDoesNotMoveTheSave) {
    // The name inside the file is ignored with a warning, so later saves still go to the path the
    // record was loaded from. The firstTime of false shows that the rest of the file was accepted.
    platform.files.SetFile(kPath, SaveEnvelope::Wrap(R"({"saveFilename":"../elsewhere.dat","version":"1.0","firstTime":false})"));
    StartUp();
    EXPECT_FALSE(save.firstTime);
    EXPECT_EQ(save.saveFilename, "UserSave.dat");
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "../elsewhere.dat"));
}

// Every cut of a good file, and garbage: a first run, the bytes kept aside, and a
// later save that does not touch them.
TEST_F(UserSaveTest, UnreadableFileIsKeptAsideAndTheLaunchIsAFirstRun) {
    const std::string fixture = testing::FixtureSave();
    std::vector<std::string> bad;
    // Length 0 is included: an empty file counts as unreadable, unlike a missing one, which is a
    // plain first run without errors.
    for (size_t length = 0; length < fixture.size(); ++length) bad.push_back(fixture.substr(0, length));
    bad.push_back("garbage");
    bad.push_back(std::string(64, '\xff'));
    // From here on the envelope is good and the content is not: cut JSON, a number for a boolean,
    // a root that is not an object, and a string that is not valid UTF-8.
    bad.push_back(SaveEnvelope::Wrap("{\"firstTime\":false"));
    bad.push_back(SaveEnvelope::Wrap("{\"firstTime\":0}"));
    bad.push_back(SaveEnvelope::Wrap("\"text\""));
    bad.push_back(SaveEnvelope::Wrap("{\"version\":\"\xc3\"}"));

    for (size_t i = 0; i < bad.size(); ++i) {
        // Each case has its own files and log, so the counts below concern this case alone.
        testing::FakePlatform local;
        local.device.SetApplicationVersion("1.2.0");
        testing::LogCapture caseLogs;
        UserSave fresh;
        fresh.saveFilename = "UserSave.dat";
        int opened = 0;
        fresh.loadNextScene = [&] { ++opened; };
        local.files.SetFile(kPath, bad[i]);

        fresh.ResetStateBeforeLoadingSave();
        fresh.Initialize();
        SCOPED_TRACE("case " + std::to_string(i) + " (" + std::to_string(bad[i].size()) + " bytes)");
        ExpectFirstRun(fresh);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(caseLogs.Count(LogLevel::Error, "Error while loading UserSave.dat: "), 1);
        ASSERT_FALSE(fresh.LastUnreadableCopy().empty());
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the rest of the name open.
        EXPECT_EQ(fresh.LastUnreadableCopy().rfind("/data//UserSave.dat.unreadable-", 0), 0u);
        EXPECT_EQ(local.files.FileContents(fresh.LastUnreadableCopy()), bad[i]);
        // The bad file was moved, not copied, which frees the path for the next save.
        EXPECT_FALSE(local.files.Exists(kPath));

        ASSERT_TRUE(fresh.Save());
        EXPECT_EQ(local.files.FileContents(fresh.LastUnreadableCopy()), bad[i]);
        // Two files: the new save and the kept copy, which the save did not overwrite.
        EXPECT_EQ(local.files.List("/data").size(), 2u);
    }
}

// Refuses every rename and otherwise behaves as the in-memory files, which forces the record to
// fall back to copying when it keeps a bad file aside.
class NoRenameFileSystem : public testing::MemoryFileSystem {
public:
    platform::FileResult Rename(const std::string&, const std::string&) override {
        return platform::FileResult::Failure("renames refused");
    }
};

TEST_F(UserSaveTest, UnreadableFileIsCopiedWhenItCannotBeRenamed) {
    NoRenameFileSystem files;
    // Takes the fixture's services and swaps only the files. The file system is declared before
    // the scope, so it is still alive when the scope ends.
    auto set = platform.Set();
    set.files = &files;
    platform::ServicesScope scope(set);
    files.SetFile(kPath, "garbage");
    StartUp();
    ASSERT_FALSE(save.LastUnreadableCopy().empty());
    EXPECT_EQ(files.FileContents(save.LastUnreadableCopy()), "garbage");
    // Saving is allowed again because the bytes exist in the copy, even though the bad file could
    // not be moved away.
    EXPECT_TRUE(save.Save());
}

TEST_F(UserSaveTest, SavingIsRefusedWhenTheUnreadableFileCannotBeKept) {
    NoRenameFileSystem files;
    auto set = platform.Set();
    set.files = &files;
    platform::ServicesScope scope(set);
    files.SetFile(kPath, "garbage");
    // With renames refused, copying is the only way left to keep the bytes, and this makes the
    // copy fail too. The game still starts as a first run, but saving is blocked, because a save
    // would overwrite the only copy of the player's file.
    files.FailNextWrite("read-only folder");
    StartUp();
    ExpectFirstRun(save);
    EXPECT_TRUE(save.SavingBlocked());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "could not be kept aside"));
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(files.FileContents(kPath), "garbage");
}

TEST_F(UserSaveTest, ReadFailureIsReportedAndTheFileKept) {
    platform.files.SetFile(kPath, testing::FixtureSave());
    // A file that cannot be read is handled like one with bad contents: a first run, an error with
    // the reason, and the file kept aside under the name LastUnreadableCopy gives.
    platform.files.FailReadsOf(kPath, "input/output error");
    StartUp();
    ExpectFirstRun(save);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "input/output error"));
    EXPECT_FALSE(save.LastUnreadableCopy().empty());
}

}  // namespace
}  // namespace echogrid
