/*
 * Checks that the global accessors return the backends of the set installed last, and that one
 * PollAll reaches them. FakePlatform and ServicesScope install a set while they live and put the
 * earlier one back when destroyed, so they must end in reverse order.
 */
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/doubles/FakePlatform.h"

namespace echogrid::platform {
namespace {

using testing::FakeHttpClient;
using testing::FakePlatform;

TEST(Services, ScopesInstallAndRestoreInNestedOrder) {
    const ServiceSet before = Services::Current();
    {
        FakePlatform outer;
        EXPECT_EQ(&Http(), &outer.http);
        EXPECT_EQ(&Speech(), &outer.speech);
        EXPECT_EQ(&Prefs(), &outer.prefs);
        {
            FakeHttpClient otherHttp;
            // Changing one pointer in a copy of the current set leaves the other services on the
            // outer fakes.
            ServiceSet set = Services::Current();
            set.http = &otherHttp;
            ServicesScope inner(set);
            EXPECT_EQ(&Http(), &otherHttp);
            EXPECT_EQ(&Files(), &outer.files);
        }
        EXPECT_EQ(&Http(), &outer.http);
    }
    EXPECT_EQ(Services::Current().http, before.http);
    EXPECT_EQ(Services::Current().ads, before.ads);
}

TEST(Services, PollAllDrivesEveryInstalledBackend) {
    FakePlatform fake;
    bool answered = false;
    fake.http.QueueResponse("http://bo/check_connection.php", 200, R"({"code":1})");
    Http().PostForm("http://bo/check_connection.php", {}, {}, [&](const HttpResponse&) { answered = true; });
    // Lets the single PollAll below also end the utterance.
    fake.speech.SetAutoFinishOnPoll(true);
    int done = 0;
    fake.speech.utteranceDone = [&] { ++done; };
    Speech().Speak("Bonjour");

    Services::PollAll();
    EXPECT_TRUE(answered);
    EXPECT_EQ(done, 1);
}

TEST(ServicesDeathTest, MissingBackendIsAWiringFault) {
    // The braces matter: with ServiceSet() this line would declare a function and install nothing.
    ServicesScope empty(ServiceSet{});
    EXPECT_DEATH(Ads(), "no ads backend installed");
}

}  // namespace
}  // namespace echogrid::platform
