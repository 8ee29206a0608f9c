#pragma once
// One online text: a localization key with its French and English texts.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace echogrid {

class LocalizedTextData {
public:
    LocalizedTextData() = default;
    LocalizedTextData(std::string pTextKey, std::string pFrLanguage, std::string pEnLanguage);

    const std::string& TextKey() const { return _textKey; }
    const std::string& FrText() const { return _frText; }
    const std::string& EnText() const { return _enText; }

    // Same key: takes the other's French and English texts; otherwise nothing.
    void UpdateFromVoiceCommandData(const LocalizedTextData& anotherData);

    // One text of the back office ("text_key", "fr_language", "en_language"); a
    // member that is absent or null reads as "", another scalar as its JSON text.
    static std::shared_ptr<LocalizedTextData> CreateLocalizedTextDataFromJSON(const nlohmann::json& node);

    // Stored fields, in this order.
    std::string _textKey;
    std::string _frText;
    std::string _enText;
};

// Save-file form: {"_textKey","_frText","_enText"}.
nlohmann::ordered_json ToSaveJSON(const LocalizedTextData& data);
// Overwrites the fields the object holds; false with the reason on a value of the wrong type.
bool FromSaveJSON(const nlohmann::ordered_json& node, LocalizedTextData& into, std::string* whyRefused = nullptr);

}  // namespace echogrid
