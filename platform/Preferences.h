#pragma once
// A small persistent key-value store of strings (the current language lives here).
#include <optional>
#include <string>

namespace echogrid::platform {

class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    // Set and Delete persist at once; false (and a log line) when storing failed,
    // in which case the value still holds for this run.
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual bool Delete(const std::string& key) = 0;
    virtual bool Save() = 0;

    bool Has(const std::string& key) const { return Get(key).has_value(); }
    std::string GetString(const std::string& key, const std::string& fallback = {}) const {
        auto value = Get(key);
        return value ? *value : fallback;
    }
};

}  // namespace echogrid::platform
