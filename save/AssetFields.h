#pragma once
// Lenient reading of a settings asset: a missing key keeps the default, a value of the
// wrong type is logged as a warning with the asset's name and skipped.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace echogrid {

class AssetFields {
public:
    AssetFields(const nlohmann::ordered_json& node, std::string where) : node_(node), where_(std::move(where)) {}

    // The value under `key` when the node is an object holding it.
    const nlohmann::ordered_json* Node(const char* key) const;
    std::optional<AssetFields> Object(const char* key) const;
    void String(const char* key, std::string& out) const;
    void Float(const char* key, float& out) const;
    void Int(const char* key, int32_t& out) const;
    // Calls `each` for every object of the array under `key`.
    void List(const char* key, const std::function<void(const AssetFields&)>& each) const;

private:
    void Skip(const char* key, const char* expected) const;

    const nlohmann::ordered_json& node_;
    std::string where_;
};

}  // namespace echogrid
