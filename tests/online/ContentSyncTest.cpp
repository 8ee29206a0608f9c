/*
 * Runs the start-up content loading against a fake HTTP client and checks what reaches the
 * catalogue, the save, the texts and the screens. A connection check and three streams (grids,
 * voice commands, texts) start together; each stream first asks for versions, then downloads only
 * what it needs. Tests queue answers per script URL, call StartSync, and let RunFrames or Advance
 * deliver them. A version check and its download post to the same script, so answers for one URL
 * must be queued in that order.
 */
#include <gtest/gtest.h>

#include "OnlineTestSupport.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using nlohmann::json;
using testing::Envelope;
using testing::FixtureGrid;

class ContentSyncTest : public testing::OnlineTest {
protected:
    // Counts version checks and downloads together, as both use the same script: 1 means only the
    // check went out, 2 means a download followed.
    std::size_t PostsTo(const std::string& script) const { return platform.http.RequestsTo(Url(script)).size(); }
};

TEST_F(ContentSyncTest, CurrentCachesCompleteWithoutDownloadsAndOpenTheFirstScreenOnce) {
    FillCaches();
    // The announced versions match what FillCaches stored, which is why no stream has anything to
    // fetch.
    QueueCurrentVersions(json::array({{{"id", 201}, {"version", 1}}}), 1, 1);
    StartSync();
    EXPECT_EQ(platform.http.InFlightCount(), 4u);  // the check and three streams, together
    EXPECT_EQ(catalog->GridsDatas().size(), 1u);   // the cache is in the catalogue at once
    // Compares pointers: a cached grid is in the catalogue as an object of its own, not the one
    // the save holds, so a change to one does not show in the other.
    EXPECT_NE(catalog->GridsDatas()[0], save.gridsRawDatas[0]);
    RunFrames(5);
    // Still the four requests of the start, so no download followed the version answers.
    EXPECT_EQ(platform.http.Requests().size(), 4u);
    EXPECT_TRUE(manager->LoadingComplete());
    EXPECT_TRUE(manager->ActiveServerConnection());
    EXPECT_EQ(screens.changeModeCount, 1);
    EXPECT_TRUE(screens.messages.empty());
    EXPECT_EQ(voice.VoiceCommandsDatas().size(), 1u);
    EXPECT_EQ(Localization::GetText("LOCAL_KEY"), "En online");  // the cached text overrides the local one
}

TEST_F(ContentSyncTest, AFirstStartDownloadsEveryStreamAndStoresItInTheSave) {
    // The last two arguments are the announced voice command and text versions. Text version 0 is
    // a real version here and must still trigger a download on an empty save.
    QueueCurrentVersions(json::array({{{"id", 201}, {"version", 1}}, {{"id", 202}, {"version", 4}},
                                      {{"id", 101}, {"version", 1}}}),
                         3, 0);
    // Second answer queued for this script, after the version list above; in the other order the
    // check would receive full grids.
    platform.http.QueueResponse(
        Url("get_owned_grids.php"), 200,
        Envelope(json::array({FixtureGrid("cat", 201, 1), FixtureGrid("cat", 202, 4), FixtureGrid("sol", 101, 1)})));
    platform.http.QueueResponse(
        Url("get_localized_voice_commands.php"), 200,
        Envelope(json::array({{{"id", 7}, {"command", 70}, {"parameter", 0}, {"fr_language", "mot suivant"},
                               {"en_language", "next word"}}})));
    // LOCAL_KEY comes twice, as A/B and then as C/D, with another key between them, to show which
    // entry survives the merge.
    platform.http.QueueResponse(Url("get_localized_texts.php"), 200,
                                Envelope(json::array({{{"text_key", "LOCAL_KEY"}, {"fr_language", "A"}, {"en_language", "B"}},
                                                      {{"text_key", "NEW_KEY"}, {"fr_language", "Nouveau"}, {"en_language", "New"}},
                                                      {{"text_key", "LOCAL_KEY"}, {"fr_language", "C"}, {"en_language", "D"}}})));
    StartSync();
    RunFrames(1);  // the version answers arrive; the three downloads go out
    // Index 0 is the version check, so index 1 is the download. It names the ids in the order the
    // server announced them.
    const auto download = platform.http.RequestsTo(Url("get_owned_grids.php")).at(1);
    EXPECT_EQ(testing::FakeHttpClient::FieldValue(download, "grids_id"), "[201,202,101]");
    EXPECT_EQ(testing::FakeHttpClient::FieldValue(download, "are_full_version"), "1");
    // Taken after the version answers and before the downloads arrive, so the difference below
    // counts only writes caused by downloaded content.
    const std::size_t writesBefore = SaveWrites();
    RunFrames(3);

    EXPECT_TRUE(manager->LoadingComplete());
    EXPECT_EQ(screens.changeModeCount, 1);
    // Grids: in answer order, numbered within language and width, cached and saved.
    ASSERT_EQ(catalog->GridsDatas().size(), 3u);
    EXPECT_EQ(catalog->GridsDatas()[1]->_id, 202);
    // The two "cat" grids are numbered 1 and 2, and the "sol" grid starts again at 1.
    EXPECT_EQ(catalog->GridsDatas()[1]->_localId, 2);
    EXPECT_EQ(catalog->GridsDatas()[2]->_localId, 1);
    ASSERT_EQ(save.gridsRawDatas.size(), 3u);
    EXPECT_EQ(save.gridsRawDatas[0], catalog->GridsDatas()[0]);  // downloaded grids are shared
    // Voice commands and texts: merged into the save's very lists, versions stored.
    EXPECT_EQ(save.voiceCommandDatas.size(), 1u);
    EXPECT_EQ(save.voiceCommandsVersionNb, 3);
    ASSERT_EQ(save.localizedTextsDatas.size(), 2u);  // a repeated key keeps one entry, the later texts win
    EXPECT_EQ(texts.GetLocalizedTextData("LOCAL_KEY")->_enText, "D");
    EXPECT_EQ(save.localizedTextsVersionNb, 0);
    EXPECT_EQ(Localization::GetText("LOCAL_KEY", ELang::French), "C");
    EXPECT_EQ(Localization::GetText("NEW_KEY", ELang::English), "New");
    // One save per stream that stored something, and the file holds the new content.
    EXPECT_EQ(SaveWrites() - writesBefore, 3u);
    // A second save object reading the same file proves the content reached the disk, not just the
    // lists in memory.
    UserSave reloaded;
    reloaded.saveFilename = save.saveFilename;
    reloaded.LoadFromFile();
    EXPECT_EQ(reloaded.gridsRawDatas.size(), 3u);
    EXPECT_EQ(reloaded.localizedTextsDatas.size(), 2u);
}

TEST_F(ContentSyncTest, AnEmptyGridListCompletesTheGridStreamWithoutADownload) {
    // An empty list is a valid answer: with no grid to ask for, the stream has to finish by itself
    // instead of waiting for a download that is never sent.
    QueueCurrentVersions(json::array(), 1, 1);
    StartSync();
    RunFrames(3);
    EXPECT_TRUE(manager->GridsLoadingComplete());
    EXPECT_EQ(PostsTo("get_owned_grids.php"), 1u);
    EXPECT_TRUE(catalog->GridsIdsFullVersionsToRetrieve().empty());
}

TEST_F(ContentSyncTest, ABadDownloadedGridIsSkippedWithEveryProblemAndTheRestIsKept) {
    FillCaches();
    // Two independent faults in one grid, a word that no longer fits and a black spot outside the
    // cells, so that the log line can show both are collected.
    json broken = FixtureGrid("sol", 150, 1);
    broken["words"][0]["starting_column_index"] = 2;  // runs off the grid
    broken["black_spots"].push_back({{"x", 9}, {"y", 9}});
    QueueCurrentVersions(json::array({{{"id", 150}, {"version", 1}}, {{"id", 101}, {"version", 1}}}), 1, 1);
    // The good grid stands between bad entries, so neither a fault before it nor one after it may
    // stop the loop. The last three are a bare string, an id that is a nested array, and an id of
    // 5000 characters.
    platform.http.QueueResponse(Url("get_owned_grids.php"), 200,
                                Envelope(json::array({broken, FixtureGrid("sol", 101, 1), "not a grid",
                                                      {{"id", json::array({json::array({7})})}},
                                                      {{"id", std::string(5000, 'x')}}})));
    StartSync();
    RunFrames(5);

    EXPECT_TRUE(manager->GridsLoadingComplete());
    // The cached grid and 101. The cached one stays although the announced list does not name it.
    ASSERT_EQ(catalog->GridsDatas().size(), 2u);
    EXPECT_EQ(catalog->GridsDatas()[1]->_id, 101);
    EXPECT_EQ(save.GetGridData(150), nullptr);
    EXPECT_NE(save.GetGridData(101), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Warning, "Downloaded grid 150 skipped:"), 1);
    std::string line;
    // Fetches the full text of the warning, since Count only matches a part of it.
    for (const auto& l : log.Lines())
        if (l.text.find("Downloaded grid 150") != std::string::npos) line = l.text;
    EXPECT_NE(line.find(';'), std::string::npos) << line;  // both problems, not just the first
    EXPECT_EQ(log.Count(LogLevel::Warning, "Downloaded grid without an id skipped"), 1);
    // An id from the network is named briefly, and only when it is a plain value.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Downloaded grid with an id that is not a number skipped"), 1);
    // The quoted id is cut after 40 characters, the opening quote and 39 letters, so a huge id
    // cannot flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Downloaded grid \"" + std::string(39, 'x') + "... skipped"), 1);
}

TEST_F(ContentSyncTest, AnOutdatedCachedGridIsReplacedInPlace) {
    FillCaches();
    // Cached 3 against announced 2: grids are downloaded when the versions differ, not only when
    // the server's is higher.
    save.gridsRawDatas[0]->_versionNb = 3;
    const auto cachedObject = save.gridsRawDatas[0];
    json newer = FixtureGrid("cat", 201, 2);
    newer["words"][0]["definition"] = "A pet that purrs";
    QueueCurrentVersions(json::array({{{"id", 201}, {"version", 2}}}), 1, 1);  // lower than cached: still new
    platform.http.QueueResponse(Url("get_owned_grids.php"), 200, Envelope(json::array({newer})));
    StartSync();
    // Read after StartSync, which fills the catalogue from the cache, and before any answer
    // arrives, so it is the object built from the old grid.
    const auto catalogObject = catalog->GridsDatas()[0];
    RunFrames(5);

    ASSERT_EQ(catalog->GridsDatas().size(), 1u);
    // Same pointer as before the download: the new content is written into the existing object, so
    // code already holding the grid sees the update. The save's own object is checked the same way
    // below.
    EXPECT_EQ(catalog->GridsDatas()[0], catalogObject);
    EXPECT_EQ(catalogObject->_versionNb, 2);
    ASSERT_EQ(save.gridsRawDatas.size(), 1u);
    EXPECT_EQ(save.gridsRawDatas[0], cachedObject);
    EXPECT_EQ(cachedObject->_wordsDatas[0]._definition, "A pet that purrs");
    EXPECT_EQ(cachedObject->_id, 201);
}

TEST_F(ContentSyncTest, ADamagedCachedGridIsLeftOutAndDownloadedAgain) {
    // A height of 2^31 - 1 read from an edited save had the resume screen ask for 16 GB of cells.
    FillCaches();
    save.gridsRawDatas[0]->_height = 2147483647;
    const auto cachedObject = save.gridsRawDatas[0];
    // This is the version that needed no download when the cache was sound, so the request can
    // only come from the grid having been left out of the catalogue.
    QueueCurrentVersions(json::array({{{"id", 201}, {"version", 1}}}), 1, 1);
    platform.http.QueueResponse(Url("get_owned_grids.php"), 200, Envelope(json::array({FixtureGrid("cat", 201, 1)})));
    StartSync();
    EXPECT_TRUE(catalog->GridsDatas().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cached grid 201 left out: "));
    RunFrames(5);

    EXPECT_TRUE(manager->GridsLoadingComplete());
    ASSERT_EQ(catalog->GridsDatas().size(), 1u);
    // The fixture grid is square, so equal sides show that the damaged height was replaced.
    EXPECT_EQ(catalog->GridsDatas()[0]->_height, catalog->GridsDatas()[0]->_width);
    ASSERT_EQ(save.gridsRawDatas.size(), 1u);
    EXPECT_EQ(save.gridsRawDatas[0], cachedObject);  // mended in place
    EXPECT_EQ(cachedObject->_height, cachedObject->_width);
}

TEST_F(ContentSyncTest, OfflineFirstStartAsksForAFirstConnectionOnceAndStaysLoading) {
    platform.device.SetReachability(platform::NetworkReachability::NotReachable);
    // The streams post even when the device reports no network; only the connection check is held
    // back. That gives three requests instead of four.
    for (const char* script : {"get_owned_grids.php", "get_localized_voice_commands.php", "get_localized_texts.php"})
        platform.http.QueueTransportFailure(Url(script), "Could not resolve host");
    StartSync();
    RunFrames(5);

    EXPECT_EQ(PostsTo("check_connection.php"), 0u);
    EXPECT_FALSE(manager->ActiveServerConnection());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CheckServerConnection -> Check internet connection!"));
    EXPECT_EQ(platform.http.Requests().size(), 3u);
    // Three streams fail without a cache, yet the player sees one message.
    EXPECT_EQ(screens.messages, std::vector<std::string>{"Connection needed"});
    EXPECT_EQ(screens.changeModeCount, 0);
    EXPECT_FALSE(manager->LoadingComplete());
}

TEST_F(ContentSyncTest, OfflineStartWithEveryCacheCompletesWithoutAMessage) {
    FillCaches();
    // The connection check is listed three times because it is retried; with fewer failures
    // queued, a later check would stay unanswered.
    for (const char* script : {"check_connection.php", "check_connection.php", "check_connection.php",
                               "get_owned_grids.php", "get_localized_voice_commands.php", "get_localized_texts.php"})
        platform.http.QueueTransportFailure(Url(script), "Connection refused");
    StartSync();
    RunFrames(5);

    EXPECT_TRUE(manager->LoadingComplete());
    EXPECT_EQ(screens.changeModeCount, 1);  // the text stream reports twice; the screen opens once
    EXPECT_TRUE(screens.messages.empty());
    EXPECT_EQ(catalog->GridsDatas().size(), 1u);
    EXPECT_EQ(Localization::GetText("LOCAL_KEY"), "En online");
    // A failed check leaves the stored version alone, so the next start still compares against the
    // texts really held.
    EXPECT_EQ(save.localizedTextsVersionNb, 1);
}

TEST_F(ContentSyncTest, AStreamWithItsCacheCompletesButAMissingCacheStillShowsTheMessage) {
    FillCaches();
    // Only the texts lose their cache, so the other two streams can fall back on theirs and
    // complete.
    save.localizedTextsDatas.clear();
    for (const char* script : {"get_owned_grids.php", "get_localized_voice_commands.php", "get_localized_texts.php"})
        platform.http.QueueTransportFailure(Url(script), "Connection refused");
    // The connection check succeeds here, so the message comes from the stream that failed with
    // nothing cached, not from the check.
    platform.http.QueueResponse(Url("check_connection.php"), 200, Envelope("connected"));
    StartSync();
    RunFrames(5);

    EXPECT_TRUE(manager->GridsLoadingComplete());
    EXPECT_TRUE(manager->VoiceCommandsLoadingComplete());
    EXPECT_FALSE(manager->LocalizedTextsLoadingComplete());
    EXPECT_EQ(screens.messages.size(), 1u);
    EXPECT_EQ(screens.changeModeCount, 0);
}

TEST_F(ContentSyncTest, ThreeFailedConnectionChecksStopTheRetries) {
    FillCaches();
    // Queues answers for the three streams only, leaving the connection check to the lines below.
    QueueStreamVersions(json::array({{{"id", 201}, {"version", 1}}}), 1, 1);
    for (int i = 0; i < 3; ++i) platform.http.QueueTransportFailure(Url("check_connection.php"), "refused");
    platform.http.QueueResponse(Url("check_connection.php"), 200, Envelope("connected"));  // for a fourth check
    StartSync();
    RunFrames(10);
    EXPECT_EQ(PostsTo("check_connection.php"), 3u);
    // The success queued for a fourth check is still there, which proves that none was sent.
    EXPECT_EQ(platform.http.QueuedCount(Url("check_connection.php")), 1u);
    EXPECT_EQ(manager->CheckServerConnectionRetryNb(), 3);
    EXPECT_FALSE(manager->ActiveServerConnection());
    EXPECT_EQ(log.Count(LogLevel::Warning, ">> OnCheckServerConnectionFailed: -1"), 3);
    EXPECT_TRUE(manager->LoadingComplete());  // the check never gates the streams
}

TEST_F(ContentSyncTest, AServerRefusalNeverShowsTheConnectionMessage) {
    platform.http.QueueResponse(Url("check_connection.php"), 200, Envelope("connected"));
    // The server does answer, with code 3 in the envelope. That is a refusal and not a lost
    // connection, so asking the player to connect would mislead.
    for (const char* script : {"get_owned_grids.php", "get_localized_voice_commands.php", "get_localized_texts.php"})
        platform.http.QueueResponse(Url(script), 200, Envelope("maintenance", 3));
    StartSync();
    RunFrames(5);
    EXPECT_TRUE(screens.messages.empty());
    // Nothing is cached and nothing was received, so the streams have no content to complete with;
    // the error in the log is the only sign of it.
    EXPECT_FALSE(manager->LoadingComplete());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, ">> OnCheckGridsVersionsFailed: 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, ">> OnCheckLocalizedTextsVersionFailed: 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loading cannot complete"));
}

TEST_F(ContentSyncTest, ABackOfficeThatNeverAnswersNoLongerHangsTheLoading) {
    FillCaches();
    StartSync();  // nothing is ever answered
    // 14.5 seconds is just short of the time-out and the next second crosses it. The streams then
    // fail and complete from their caches.
    Advance(14.5);
    EXPECT_FALSE(manager->LoadingComplete());
    Advance(1.0);
    EXPECT_TRUE(manager->LoadingComplete());
    EXPECT_EQ(screens.changeModeCount, 1);
    EXPECT_TRUE(screens.messages.empty());
    // Each check waits its own time-out before the next is sent.
    EXPECT_EQ(PostsTo("check_connection.php"), 2u);
    // 46.5 seconds in all. With a time-out near 15 seconds the three checks end at about 15, 30
    // and 45, so the last one is over and nothing is left in flight.
    Advance(31.0);
    EXPECT_EQ(PostsTo("check_connection.php"), 3u);
    EXPECT_EQ(platform.http.InFlightCount(), 0u);
}

TEST_F(ContentSyncTest, TextsVersionDecidesTheDownload) {
    struct Case {
        int32_t cached;
        int32_t announced;
        bool downloads;
    };
    // Texts are fetched only when the announced version is higher: 3 against 3 and 4 against 2
    // send nothing more, while -1 against 0 does. Grids differ, as any change of version counts
    // there.
    for (const Case c : {Case{3, 3, false}, Case{-1, 0, true}, Case{4, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.cached) + " vs " + std::to_string(c.announced));
        save.localizedTextsVersionNb = c.cached;
        const std::size_t before = PostsTo("get_localized_texts.php");
        platform.http.QueueResponse(Url("get_localized_texts.php"), 200, Envelope({{"version_nb", c.announced}}));
        texts.CheckLocalizedTextsVersion();
        RunFrames(2);
        EXPECT_EQ(PostsTo("get_localized_texts.php") - before, c.downloads ? 2u : 1u);
        if (c.downloads) {
            // Type 1 asks for the texts themselves, and the version check uses type 0.
            EXPECT_EQ(testing::FakeHttpClient::FieldValue(platform.http.Requests().back(), "type"), "1");
            // Ends the download that is still in flight, so the next case starts with no request
            // open and its count is not disturbed.
            platform.http.QueueTransportFailure(Url("get_localized_texts.php"), "reset");
            RunFrames(2);
        }
        EXPECT_EQ(platform.http.InFlightCount(), 0u);
    }
}

TEST_F(ContentSyncTest, AFailedTextListLeavesTheCachedVersionAndTexts) {
    FillCaches();
    QueueCurrentVersions(json::array({{{"id", 201}, {"version", 1}}}), 1, 5);
    // Status 200 with a page that is not JSON: the transfer succeeds but the answer is unreadable,
    // which is reported as code 0.
    platform.http.QueueResponse(Url("get_localized_texts.php"), 200, "<html>busy</html>");
    StartSync();
    RunFrames(5);
    // The version must not move to 5 without the texts. The next start would then compare 5 with
    // 5, skip the download and keep the old texts for good.
    EXPECT_EQ(save.localizedTextsVersionNb, 1);
    ASSERT_EQ(save.localizedTextsDatas.size(), 1u);
    EXPECT_EQ(save.localizedTextsDatas[0]->_enText, "En online");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, ">> OnGetOnlineLocalizedTextsFailed: 0"));
    EXPECT_TRUE(manager->LoadingComplete());
}

}  // namespace
}  // namespace echogrid
