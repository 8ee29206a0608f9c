#include "platform/doubles/MemoryPreferences.h"

namespace echogrid::testing {

std::optional<std::string> MemoryPreferences::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryPreferences::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return Save();
}

bool MemoryPreferences::Delete(const std::string& key) {
    values_.erase(key);
    return Save();
}

bool MemoryPreferences::Save() {
    if (failSaves_) return false;
    saved_ = values_;
    ++saveCount_;
    return true;
}

}  // namespace echogrid::testing
