/*
 * Keeps the text tables, the current language and the list of screen roots in one static state,
 * and answers text lookups from it. Init fills the tables first, because a language is accepted
 * only when the loaded header lists it, then settles on one through SetCurrentLanguage, which also
 * writes the preference and broadcasts the change. Both GetText forms go through FindText and
 * Lookup, which hand back a pointer into the tables, and copy the text before returning. Receivers
 * are found by walking the registered roots at each broadcast, so they do not register themselves.
 */
#include "localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/Log.h"
#include "engine/Component.h"
#include "localization/LocalizationState.h"
#include "localization/LocalizeReceiver.h"
#include "platform/Services.h"

namespace echogrid {
namespace {

using engine::Log;

// The search resumes after the inserted text, so a replacement is not scanned again. `from` must
// not be empty: an empty pattern matches at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// "en", "en-US", "en_GB", "EN": English; anything else (or unknown) is not.
bool IsEnglishLocale(std::string_view locale) {
    if (locale.size() < 2) return false;
    // The casts are needed because tolower is undefined for a negative char, which a non-ASCII
    // byte can be.
    const bool en = std::tolower(static_cast<unsigned char>(locale[0])) == 'e' &&
                    std::tolower(static_cast<unsigned char>(locale[1])) == 'n';
    // A longer name needs a separator in third place, so "en.UTF-8" passes while "eng" does not.
    return en && (locale.size() == 2 || locale[2] == '-' || locale[2] == '_' || locale[2] == '.');
}

ELang DeviceLanguage() {
    platform::IDevice* device = platform::Services::Current().device;
    if (device == nullptr) {
        Log::Warning("Localization: no device service, the device language counts as French");
        return ELang::French;
    }
    return IsEnglishLocale(device->PreferredLocale()) ? ELang::English : ELang::French;
}

// None is refused even when it is in the list: the parser enters None for a header cell it cannot
// read, to hold the column, and that entry must not become selectable.
bool IsAvailable(ELang language) {
    const auto& available = localization_detail::State().availableLanguages;
    return language != ELang::None && std::find(available.begin(), available.end(), language) != available.end();
}

// Empty result means found; otherwise the reason of the failed lookup.
std::string Lookup(std::string_view key, ELang language, const std::string** text) {
    // On success `*text` points into the tables and stays usable until they are replaced or
    // cleared. On failure it is left as it was, so callers start it at null and test it
    // afterwards.
    const auto& tables = localization_detail::State().dicoLanguages;
    const auto entry = tables.find(key);
    if (entry == tables.end()) return "the key is not in the tables";
    const auto found = entry->second.find(language);
    if (found == entry->second.end()) return "the key has no text in this language";
    *text = &found->second;
    return {};
}

enum class TextLookup { NoLanguage, EmptyKey, Missing, Found };

// The steps both GetText forms share, with their warnings.
TextLookup FindText(std::string_view key, ELang language, const std::string** text) {
    // Tested even when the caller names a language, so GetText(key, ELang::English) is also empty
    // until a current language is set.
    if (localization_detail::State().currentLanguage == ELang::None) {
        Log::Warning("Current language hasn't been set !");
        return TextLookup::NoLanguage;
    }
    if (key.empty()) return TextLookup::EmptyKey;
    const std::string failure = Lookup(key, language, text);
    if (*text != nullptr) return TextLookup::Found;
    Log::Warning("key " + std::string(key) + " NOT FOUND for language: " + ToString(language) + " \n" + failure);
    return TextLookup::Missing;
}

}  // namespace

namespace localization_detail {
// Built on the first call, so it is ready even for code that runs during static initialisation.
LocalizationState& State() {
    static LocalizationState state;
    return state;
}
}  // namespace localization_detail

void Localization::Init() {
    auto& state = localization_detail::State();
    if (state.hasBeenInitialized) return;
    LoadLocalizationFile();

    std::string stored = "None";
    if (platform::IPreferences* prefs = platform::Services::Current().preferences) {
        stored = prefs->GetString(kPreferencesKey, "None");
    } else {
        Log::Error("Localization: no preferences store, the language will not be kept");
    }
    // "None" is both the default for an absent preference and the name of ELang::None; either way
    // the device language is taken without a warning. "French" is kept if the header lists it,
    // while "Spanish" matches no member and falls to the last branch.
    if (stored == "None") {
        SetCurrentLanguage(DeviceLanguage());
    } else if (auto lang = EnumFromString<ELang>(stored); lang && IsAvailable(*lang)) {
        SetCurrentLanguage(*lang);
    } else {
        Log::Warning("Localization: stored language \"" + stored + "\" is not usable, the device language is used");
        SetCurrentLanguage(DeviceLanguage());
    }
    // Set even when the chosen language was refused, for example with empty tables. The current
    // language then stays as it was, and another Init does not try again until Reset.
    state.hasBeenInitialized = true;
}

void Localization::LoadLocalizationFile() {
    const std::string& path = localization_detail::State().resourcePath;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Localization: cannot read the text resource " + path);
        // Parsing an empty text empties the tables, so texts from an earlier load do not survive a
        // failed read.
        LoadLocalizationText({});
        return;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    LoadLocalizationText(contents.str());
}

void Localization::LoadLocalizationText(std::string_view resourceText) {
    // Parsing ends before the state is touched, and both members are replaced together so that the
    // languages and texts come from the same header. Keys added through AddLocalizationKey are
    // lost, the current language is kept and nothing is broadcast.
    LocalizationTable table = ParseLocalizationTable(resourceText);
    auto& state = localization_detail::State();
    state.availableLanguages = std::move(table.availableLanguages);
    state.dicoLanguages = std::move(table.dicoLanguages);
}

ELang Localization::CurrentLanguage() { return localization_detail::State().currentLanguage; }

void Localization::SetCurrentLanguage(ELang value) {
    auto& state = localization_detail::State();
    // Comes before the availability test, so repeating the current value neither writes the
    // preference nor broadcasts.
    if (value == state.currentLanguage) return;
    if (!IsAvailable(value)) {
        Log::Error(ToString(value) + " isn't registered as a valid language !");
        return;
    }
    // Must precede the broadcast, because receivers that call GetText read this value.
    state.currentLanguage = value;
    if (platform::IPreferences* prefs = platform::Services::Current().preferences) {
        prefs->Set(kPreferencesKey, ToString(value));
    }
    BroadcastLanguageChange();
}

std::string Localization::GetText(std::string_view key) {
    const std::string* text = nullptr;
    switch (FindText(key, CurrentLanguage(), &text)) {
        case TextLookup::Found: return ParseCustomTags(*text);
        // The key is returned as it is, without tag parsing.
        case TextLookup::Missing: return std::string(key);
        case TextLookup::NoLanguage:
        case TextLookup::EmptyKey: break;
    }
    return {};
}

std::string Localization::GetText(std::string_view key, ELang language) {
    const std::string* text = nullptr;
    return FindText(key, language, &text) == TextLookup::Found ? *text : std::string();
}

std::string Localization::ParseCustomTags(std::string stringToParse) {
    // No tag occurs inside another, so the order of the three replacements does not matter.
    ReplaceAll(stringToParse, "[LB]", "\n");
    ReplaceAll(stringToParse, "[b]", "<b>");
    ReplaceAll(stringToParse, "[/b]", "</b>");
    return stringToParse;
}

void Localization::AddLocalizationKey(const std::string& textKey, const std::string& frText,
                                      const std::string& enText) {
    // Leaves availableLanguages alone, so adding an English text does not make English selectable.
    // The texts are stored as given, without the UTF-8 check of the table parser.
    LanguageTexts& texts = localization_detail::State().dicoLanguages[textKey];
    texts[ELang::French] = frText;
    texts[ELang::English] = enText;
}

void Localization::BroadcastLanguageChange() {
    // A copy: receivers may register or drop roots while they run.
    const std::vector<engine::WeakRef<engine::SceneObject>> roots = localization_detail::State().screenRoots;
    if (roots.empty()) return;
    using Handler = void (ILocalizeReceiver::*)();
    for (const auto& weakRoot : roots) {
        // Both passes finish under one root before the next root starts. The root is fetched again
        // for each pass because a receiver of the first may destroy it; the break then gives up on
        // that root only.
        for (Handler handler : {&ILocalizeReceiver::OnLocalizeOnText, &ILocalizeReceiver::OnLocalize}) {
            engine::SceneObject* root = weakRoot.Get();
            if (root == nullptr || root->isDestroying()) break;
            // Collected per pass, and checked again before each call: a receiver may
            // switch other objects off.
            for (ILocalizeReceiver* receiver : root->GetComponentsInChildren<ILocalizeReceiver>()) {
                // The interface cannot tell whether its object is active, hence the cast across to
                // Component. A receiver that is not a component is skipped.
                auto* component = dynamic_cast<engine::Component*>(receiver);
                if (component == nullptr || !component->isActiveAndEnabled()) continue;
                (receiver->*handler)();
            }
        }
    }
}

void Localization::RegisterScreenRoot(engine::SceneObject& root) {
    auto& roots = localization_detail::State().screenRoots;
    std::erase_if(roots, [](const auto& ref) { return !ref; });
    for (const auto& ref : roots) {
        if (ref.Get() == &root) return;
    }
    roots.emplace_back(&root);
}

void Localization::UnregisterScreenRoot(const engine::SceneObject& root) {
    // Expired references are dropped on the way, and a root that was not registered is no error.
    std::erase_if(localization_detail::State().screenRoots,
                  [&root](const auto& ref) { return !ref || ref.Get() == &root; });
}

void Localization::SetResourcePath(std::string path) { localization_detail::State().resourcePath = std::move(path); }
const std::string& Localization::ResourcePath() { return localization_detail::State().resourcePath; }

bool Localization::HasBeenInitialized() { return localization_detail::State().hasBeenInitialized; }
const std::vector<ELang>& Localization::AvailableLanguages() { return localization_detail::State().availableLanguages; }

bool Localization::HasText(std::string_view key, ELang language) {
    const std::string* text = nullptr;
    // Only the pointer matters here, the failure reason is ignored. Unlike GetText, this works
    // before a language is set.
    Lookup(key, language, &text);
    return text != nullptr;
}

void Localization::Reset() {
    auto& state = localization_detail::State();
    // The resource path and the stored preference are kept, so the next Init reads the same file
    // and starts from the stored language.
    state.dicoLanguages.clear();
    state.availableLanguages.clear();
    state.currentLanguage = ELang::None;
    state.hasBeenInitialized = false;
    state.screenRoots.clear();
}

}  // namespace echogrid
