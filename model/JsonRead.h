#pragma once
// Checked reads of JSON members shared by the grid format and the save format
// readers (internal to the model). A member that is absent or null leaves the
// target as it is; a wrong type or a number outside 32 bits fails with a reason.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace echogrid::json_detail {

template <class Json>
const Json* Member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

inline std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

template <class Json>
bool RequireObject(const Json& node, const std::string& what, std::string& why) {
    if (node.is_object()) return true;
    why = what + " must be a JSON object, not " + std::string(node.type_name());
    return false;
}

template <class Json>
bool ToInt32(const Json& value, const std::string& what, int32_t& out, std::string& why) {
    if (!value.is_number_integer()) {
        why = what + " must be an integer, not " + std::string(value.type_name());
        return false;
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto u = value.template get<uint64_t>();
        if (u > static_cast<uint64_t>(kMax)) {
            why = what + " is " + std::to_string(u) + ", outside the 32-bit range";
            return false;
        }
        out = static_cast<int32_t>(u);
        return true;
    }
    const auto s = value.template get<int64_t>();
    if (s < kMin || s > kMax) {
        why = what + " is " + std::to_string(s) + ", outside the 32-bit range";
        return false;
    }
    out = static_cast<int32_t>(s);
    return true;
}

template <class Json>
bool ReadInt32(const Json& object, const char* key, int32_t& out, std::string& why) {
    const Json* value = Member(object, key);
    return value == nullptr || ToInt32(*value, Quoted(key), out, why);
}

// Enumerations keep any stored code, as the files may come from a newer version.
template <class Json, class E>
bool ReadEnum(const Json& object, const char* key, E& out, std::string& why) {
    int32_t code = static_cast<int32_t>(out);
    if (!ReadInt32(object, key, code, why)) return false;
    out = static_cast<E>(code);
    return true;
}

template <class Json>
bool ReadText(const Json& object, const char* key, std::string& out, std::string& why) {
    const Json* value = Member(object, key);
    if (value == nullptr) return true;
    if (!value->is_string()) {
        why = Quoted(key) + " must be a text, not " + std::string(value->type_name());
        return false;
    }
    out = value->template get<std::string>();
    return true;
}

// Strings, and numbers as their text when numbersAsText (a spoken "42" is an answer).
template <class Json>
bool ReadTextList(const Json& object, const char* key, std::vector<std::string>& out, std::string& why,
                  bool numbersAsText) {
    const Json* value = Member(object, key);
    if (value == nullptr) return true;
    if (!value->is_array()) {
        why = Quoted(key) + " must be an array, not " + std::string(value->type_name());
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const Json& element : *value) {
        if (element.is_string()) {
            texts.push_back(element.template get<std::string>());
        } else if (numbersAsText && element.is_number()) {
            texts.push_back(element.dump());
        } else {
            why = Quoted(key) + " element " + std::to_string(texts.size()) + " must be a text, not " +
                  std::string(element.type_name());
            return false;
        }
    }
    out = std::move(texts);
    return true;
}

}  // namespace echogrid::json_detail
