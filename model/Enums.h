#pragma once
// Framework enumerations shared by every layer, and the name/code helpers that
// every enumeration of the model uses (an enumeration opts in by specialising
// EnumInfo with its members).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace echogrid {

enum class ELang : int32_t { None = 0, French = 1, English = 2 };
enum class ESpeechMode : int32_t { Sans = 0, Partiel = 1, Total = 2, None = 3 };
enum class EOrientation : int32_t { Portrait = 0, Landscape = 1, None = 2 };
enum class EFont : int32_t { None = -1, RobotoRegular = 0, OpenDyslexic = 1 };

template <class E>
struct EnumInfo;  // static constexpr std::array<std::pair<E, std::string_view>, N> entries

template <class E>
concept NamedEnum = requires { EnumInfo<E>::entries; };

template <>
struct EnumInfo<ELang> {
    static constexpr std::array<std::pair<ELang, std::string_view>, 3> entries{{
        {ELang::None, "None"}, {ELang::French, "French"}, {ELang::English, "English"}}};
};
template <>
struct EnumInfo<ESpeechMode> {
    static constexpr std::array<std::pair<ESpeechMode, std::string_view>, 4> entries{{
        {ESpeechMode::Sans, "Sans"}, {ESpeechMode::Partiel, "Partiel"},
        {ESpeechMode::Total, "Total"}, {ESpeechMode::None, "None"}}};
};
template <>
struct EnumInfo<EOrientation> {
    static constexpr std::array<std::pair<EOrientation, std::string_view>, 3> entries{{
        {EOrientation::Portrait, "Portrait"}, {EOrientation::Landscape, "Landscape"},
        {EOrientation::None, "None"}}};
};
template <>
struct EnumInfo<EFont> {
    static constexpr std::array<std::pair<EFont, std::string_view>, 3> entries{{
        {EFont::None, "None"}, {EFont::RobotoRegular, "RobotoRegular"},
        {EFont::OpenDyslexic, "OpenDyslexic"}}};
};

template <NamedEnum E>
constexpr int32_t ToInt(E value) {
    return static_cast<int32_t>(value);
}

// True when the value is one of the declared members (stored codes may be anything).
template <NamedEnum E>
constexpr bool IsKnown(E value) {
    for (const auto& entry : EnumInfo<E>::entries) {
        if (entry.first == value) return true;
    }
    return false;
}

// The member's name; an undeclared code reads as its decimal number.
template <NamedEnum E>
std::string ToString(E value) {
    for (const auto& entry : EnumInfo<E>::entries) {
        if (entry.first == value) return std::string(entry.second);
    }
    return std::to_string(ToInt(value));
}

// Exact, case-sensitive member name (the preferences key "Lang" holds "French").
template <NamedEnum E>
constexpr std::optional<E> EnumFromString(std::string_view name) {
    for (const auto& entry : EnumInfo<E>::entries) {
        if (entry.second == name) return entry.first;
    }
    return std::nullopt;
}

// Only declared members; use static_cast where any stored code must be kept.
template <NamedEnum E>
constexpr std::optional<E> EnumFromInt(int64_t code) {
    for (const auto& entry : EnumInfo<E>::entries) {
        if (static_cast<int64_t>(entry.first) == code) return entry.first;
    }
    return std::nullopt;
}

}  // namespace echogrid
