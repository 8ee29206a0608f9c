#pragma once
// Preferences held in a map and persisted whole by Save(); backends only say how to save.
#include <map>
#include <optional>
#include <string>

#include "platform/Preferences.h"

namespace echogrid::platform {

class MapPreferences : public IPreferences {
public:
    std::optional<std::string> Get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& value) override {
        values_[key] = value;
        return Save();
    }
    bool Delete(const std::string& key) override {
        values_.erase(key);
        return Save();
    }

    const std::map<std::string, std::string>& Values() const { return values_; }

protected:
    std::map<std::string, std::string> values_;
};

}  // namespace echogrid::platform
