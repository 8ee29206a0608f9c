#pragma once
// Preferences double: a map, with a save counter and an injectable save failure.
#include <cstddef>
#include <map>
#include <string>

#include "platform/MapPreferences.h"

namespace echogrid::testing {

class MemoryPreferences : public platform::MapPreferences {
public:
    bool Save() override;

    // While on, every save fails (values still change for this run).
    void SetFailSaves(bool fail) { failSaves_ = fail; }
    std::size_t SaveCount() const { return saveCount_; }
    // What the last successful save stored: what a restart would read back.
    const std::map<std::string, std::string>& Saved() const { return saved_; }

private:
    std::map<std::string, std::string> saved_;
    std::size_t saveCount_ = 0;
    bool failSaves_ = false;
};

}  // namespace echogrid::testing
