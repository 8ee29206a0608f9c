/*
 * Builds the framework's settings object on first access and fills its template names, clip paths
 * and cursors from a JSON asset. Instance keeps the object until DropInstance, and ApplyJSON
 * copies the values in field by field.
 */
#include "save/VelquinSettings.h"

#include <memory>

#include "engine/Log.h"
#include "save/AssetFields.h"
#include "save/SettingsAssets.h"

namespace echogrid {

namespace {

std::unique_ptr<VelquinSettings>& Slot() {
    static std::unique_ptr<VelquinSettings> instance;
    return instance;
}

}  // namespace

VelquinSettings& VelquinSettings::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // Stored before the read, so a failed load is logged once and later calls return the same
        // object with its construction values.
        slot = std::make_unique<VelquinSettings>();
        std::string error;
        if (auto asset = SettingsAssets::Read(fileNameFromResources, "VelquinSettings", &error)) slot->ApplyJSON(*asset);
        else engine::Log::Error("Settings asset " + std::string(fileNameFromResources) + " not loaded: " + error);
    }
    return *slot;
}

// References from an earlier Instance() dangle after this.
void VelquinSettings::DropInstance() { Slot().reset(); }

void VelquinSettings::ApplyJSON(const nlohmann::ordered_json& asset) {
    const AssetFields in(asset, fileNameFromResources);
    for (auto [key, field] : {std::pair{"debugConsole", &debugConsole},
                              {"debugConsoleLine", &debugConsoleLine},
                              {"hoverPopup", &hoverPopup},
                              {"click", &click},
                              {"hover", &hover},
                              {"close", &close},
                              {"open", &open}})
        in.String(key, *field);
    // Cursors are appended in file order. An entry without a pivot object keeps 0, 0.
    in.List("cursors", [&](const AssetFields& entry) {
        MyCursor cursor;
        entry.String("texture", cursor.texture);
        if (auto pivot = entry.Object("pivot")) {
            pivot->Float("x", cursor.pivot[0]);
            pivot->Float("y", cursor.pivot[1]);
        }
        cursors.push_back(std::move(cursor));
    });
}

}  // namespace echogrid
