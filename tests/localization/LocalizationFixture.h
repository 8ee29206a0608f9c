#pragma once
// Fresh static tables, preferences and device doubles for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "localization/Localization.h"
#include "platform/Services.h"
#include "platform/doubles/FakeDevice.h"
#include "platform/doubles/MemoryPreferences.h"

namespace echogrid::testing {

inline constexpr const char* kSmallResource =
    "Key|French|English\n"
    "HELLO|Bonjour|Hello\n"
    "TAGS|A[LB]B [b]C[/b]|A[LB]B [b]C[/b]\n"
    "FR_ONLY|Seulement\n";

// Static tables emptied on entry and exit; preferences and device doubles installed.
struct LocalizationEnvironment {
    LocalizationEnvironment() { Localization::Reset(); }
    ~LocalizationEnvironment() {
        Localization::Reset();
        Localization::SetResourcePath("content/localization.txt");
    }
    LocalizationEnvironment(const LocalizationEnvironment&) = delete;
    LocalizationEnvironment& operator=(const LocalizationEnvironment&) = delete;

    MemoryPreferences prefs;
    FakeDevice device;
    platform::ServicesScope scope{[this] {
        platform::ServiceSet set;
        set.preferences = &prefs;
        set.device = &device;
        return set;
    }()};
};

class LocalizationTestBase : public ::testing::Test {
protected:

    // Writes the resource to a file of its own and points Localization at it.
    void UseResourceFile(const std::string& text) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto path = std::filesystem::temp_directory_path() /
                          (std::string("echogrid_loc_") + info->test_suite_name() + "_" + info->name() + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        Localization::SetResourcePath(path.string());
    }

    LocalizationEnvironment env;
    MemoryPreferences& prefs = env.prefs;
    FakeDevice& device = env.device;
};

}  // namespace echogrid::testing
