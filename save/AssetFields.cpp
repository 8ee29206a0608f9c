/*
 * Reads optional fields of a JSON node into variables that already hold their defaults. The
 * readers look a key up through Node, leave the target alone when it is missing, and report a
 * value of the wrong type through Skip. Object and List build child readers with a longer path, so
 * a warning names the exact place. Children refer into the same JSON document, which must outlive
 * them.
 */
#include "save/AssetFields.h"

#include "engine/Log.h"

namespace echogrid {

const nlohmann::ordered_json* AssetFields::Node(const char* key) const {
    if (!node_.is_object()) return nullptr;
    auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
}

std::optional<AssetFields> AssetFields::Object(const char* key) const {
    const auto* value = Node(key);
    if (!value) return std::nullopt;
    if (!value->is_object()) {
        Skip(key, "an object");
        return std::nullopt;
    }
    return AssetFields(*value, where_ + "." + key);
}

void AssetFields::String(const char* key, std::string& out) const {
    const auto* value = Node(key);
    if (!value) return;
    if (value->is_string()) out = value->get<std::string>();
    else Skip(key, "a string");
}

void AssetFields::Float(const char* key, float& out) const {
    const auto* value = Node(key);
    if (!value) return;
    if (value->is_number()) out = value->get<float>();
    else Skip(key, "a number");
}

void AssetFields::Int(const char* key, int32_t& out) const {
    const auto* value = Node(key);
    if (!value) return;
    // The unsigned test catches values that wrap when read as int64: 18446744073709551615 becomes
    // -1 and would pass the two range tests before it.
    if (value->is_number_integer() && value->get<int64_t>() >= INT32_MIN && value->get<int64_t>() <= INT32_MAX &&
        !(value->is_number_unsigned() && value->get<uint64_t>() > INT32_MAX))
        out = value->get<int32_t>();
    else Skip(key, "a 32-bit integer");
}

void AssetFields::List(const char* key, const std::function<void(const AssetFields&)>& each) const {
    const auto* value = Node(key);
    if (!value) return;
    if (!value->is_array()) {
        Skip(key, "an array");
        return;
    }
    for (size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        // One bad item costs only itself and a warning. It still counts in i, so the paths match
        // the positions in the array.
        if (item.is_object()) each(AssetFields(item, where_ + "." + key + "[" + std::to_string(i) + "]"));
        else Skip(key, "an array of objects");
    }
}

void AssetFields::Skip(const char* key, const char* expected) const {
    engine::Log::Warning("Settings asset " + where_ + ": \"" + key + "\" must be " + expected + "; kept the default");
}

}  // namespace echogrid
