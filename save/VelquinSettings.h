#pragma once
// The framework's settings asset: UI sounds, console and hover-popup templates, cursors.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace echogrid {

// One pointer picture: mode 0 the default pointer, mode 1 over a clickable element.
struct MyCursor {
    std::string texture;  // path under content/
    std::array<float, 2> pivot{0.0f, 0.0f};
    // The mode shown now, shared by every cursor.
    static inline int32_t currentMode = 0;
};

class VelquinSettings {
public:
    static constexpr const char* assetPathToResources = "Assets/Resources/";
    static constexpr const char* fileNameFromResources = "Tweakables/VelquinSettings";
    static constexpr const char* extension = ".asset";
    static std::string assetPath() { return std::string(assetPathToResources) + fileNameFromResources + extension; }

    // Template names.
    std::string debugConsole;
    std::string debugConsoleLine;
    std::string hoverPopup;
    // UI clips, paths under content/.
    std::string click;
    std::string hover;
    std::string close;
    std::string open;
    std::vector<MyCursor> cursors;

    // Loaded from the content folder on first access and kept; a missing or invalid
    // asset is logged as an error and leaves construction values.
    static VelquinSettings& Instance();
    static void DropInstance();

    void ApplyJSON(const nlohmann::ordered_json& asset);
};

}  // namespace echogrid
