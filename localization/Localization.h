#pragma once
// The one text service: every label, message and spoken sentence is a key looked up
// here in the current language. Static, one set of tables for the whole run, main
// thread only.
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationTable.h"
#include "model/Enums.h"

namespace echogrid {

namespace engine {
class SceneObject;
}

class Localization {
public:
    // Loads the tables and picks the starting language (the stored "Lang", else the
    // device language); later calls return at once.
    static void Init();
    // Reads the local resource (see SetResourcePath) into the tables.
    static void LoadLocalizationFile();
    // Parses an in-memory resource into the tables, replacing them.
    static void LoadLocalizationText(std::string_view resourceText);

    static ELang CurrentLanguage();
    // Stores the language under "Lang" and broadcasts the change; a language the
    // resource does not list is refused with an error line.
    static void SetCurrentLanguage(ELang value);

    // The text in the current language with custom tags replaced; the key itself when
    // missing (so it shows on screen), empty before a language is set.
    static std::string GetText(std::string_view key);
    // The raw text in `language`; empty when missing.
    static std::string GetText(std::string_view key, ELang language);
    // "[LB]" -> line break, "[b]" -> "<b>", "[/b]" -> "</b>".
    static std::string ParseCustomTags(std::string stringToParse);
    // Creates the key when missing, then sets both texts (online texts win).
    static void AddLocalizationKey(const std::string& textKey, const std::string& frText, const std::string& enText);

    // Sends OnLocalizeOnText, then OnLocalize, to every active receiver under each
    // screen root, root by root.
    static void BroadcastLanguageChange();
    // A screen root is the top object of one screen tree (it carries the canvas).
    // Roots are visited in registration order; registering twice changes nothing.
    static void RegisterScreenRoot(engine::SceneObject& root);
    static void UnregisterScreenRoot(const engine::SceneObject& root);

    // The file LoadLocalizationFile reads; "content/localization.txt" by default.
    static void SetResourcePath(std::string path);
    static const std::string& ResourcePath();

    static bool HasBeenInitialized();
    static const std::vector<ELang>& AvailableLanguages();
    // True when the key has a text in that language (no warning).
    static bool HasText(std::string_view key, ELang language);

    // Back to the uninitialised state: empty tables, no language, no screen roots.
    static void Reset();

    static constexpr const char* kPreferencesKey = "Lang";
};

}  // namespace echogrid
