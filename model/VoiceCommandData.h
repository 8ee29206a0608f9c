#pragma once
// One binding of a voice command to its accepted French and English phrasings, as the
// back office sends it and as the user save caches it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/Enums.h"

namespace echogrid {

// Stored in the back office and in the user save: the codes must never change.
enum class E_VoiceCommand : int32_t {
    None = -1,
    Back = 0,
    Command_Back = 1,
    Option = 2,
    Command_Option = 3,
    Instructions = 4,
    Command_Instructions = 5,
    Command_Quit = 6,
    Total = 10,
    Partiel = 11,
    Sans = 12,
    Simplifie = 13,
    Aesthetic = 14,
    Passer = 15,
    Passer2 = 16,
    Music = 20,
    Bruitage = 21,
    French = 22,
    English = 23,
    Vocal = 24,
    New = 30,
    Continue = 32,
    Finish = 34,
    Taille = 40,
    NextGrid = 50,
    PreviousGrid = 51,
    Jouer = 52,
    ResumeGame_Restart = 60,
    Game_NextWord = 70,
    Game_PreviousWord = 71,
    Game_Definition = 72,
    Game_Hint = 73,
    Game_RevealWord = 74,
    Game_SelectLine = 75,
    Game_SelectColumn = 76,
    Game_Training = 77,
    ScorePopup_Continue = 80,
};

enum class E_VoiceCommandType : int32_t { None = -1, NoParameters = 0, AcceptedParameters = 1 };

// Commands a player cannot take back by voice once done: ending the game, clearing a
// grid's progress, revealing a word, and the touch-only mode, which hides the speak
// button. Taking one by mistake costs far more than asking again.
constexpr bool CannotBeUndone(E_VoiceCommand command) {
    return command == E_VoiceCommand::Command_Quit || command == E_VoiceCommand::ResumeGame_Restart ||
           command == E_VoiceCommand::Game_RevealWord || command == E_VoiceCommand::Sans;
}

template <>
struct EnumInfo<E_VoiceCommand> {
    static constexpr std::array<std::pair<E_VoiceCommand, std::string_view>, 37> entries{{
        {E_VoiceCommand::None, "None"},
        {E_VoiceCommand::Back, "Back"},
        {E_VoiceCommand::Command_Back, "Command_Back"},
        {E_VoiceCommand::Option, "Option"},
        {E_VoiceCommand::Command_Option, "Command_Option"},
        {E_VoiceCommand::Instructions, "Instructions"},
        {E_VoiceCommand::Command_Instructions, "Command_Instructions"},
        {E_VoiceCommand::Command_Quit, "Command_Quit"},
        {E_VoiceCommand::Total, "Total"},
        {E_VoiceCommand::Partiel, "Partiel"},
        {E_VoiceCommand::Sans, "Sans"},
        {E_VoiceCommand::Simplifie, "Simplifie"},
        {E_VoiceCommand::Aesthetic, "Aesthetic"},
        {E_VoiceCommand::Passer, "Passer"},
        {E_VoiceCommand::Passer2, "Passer2"},
        {E_VoiceCommand::Music, "Music"},
        {E_VoiceCommand::Bruitage, "Bruitage"},
        {E_VoiceCommand::French, "French"},
        {E_VoiceCommand::English, "English"},
        {E_VoiceCommand::Vocal, "Vocal"},
        {E_VoiceCommand::New, "New"},
        {E_VoiceCommand::Continue, "Continue"},
        {E_VoiceCommand::Finish, "Finish"},
        {E_VoiceCommand::Taille, "Taille"},
        {E_VoiceCommand::NextGrid, "NextGrid"},
        {E_VoiceCommand::PreviousGrid, "PreviousGrid"},
        {E_VoiceCommand::Jouer, "Jouer"},
        {E_VoiceCommand::ResumeGame_Restart, "ResumeGame_Restart"},
        {E_VoiceCommand::Game_NextWord, "Game_NextWord"},
        {E_VoiceCommand::Game_PreviousWord, "Game_PreviousWord"},
        {E_VoiceCommand::Game_Definition, "Game_Definition"},
        {E_VoiceCommand::Game_Hint, "Game_Hint"},
        {E_VoiceCommand::Game_RevealWord, "Game_RevealWord"},
        {E_VoiceCommand::Game_SelectLine, "Game_SelectLine"},
        {E_VoiceCommand::Game_SelectColumn, "Game_SelectColumn"},
        {E_VoiceCommand::Game_Training, "Game_Training"},
        {E_VoiceCommand::ScorePopup_Continue, "ScorePopup_Continue"},
    }};
};
template <>
struct EnumInfo<E_VoiceCommandType> {
    static constexpr std::array<std::pair<E_VoiceCommandType, std::string_view>, 3> entries{{
        {E_VoiceCommandType::None, "None"},
        {E_VoiceCommandType::NoParameters, "NoParameters"},
        {E_VoiceCommandType::AcceptedParameters, "AcceptedParameters"}}};
};

class VoiceCommandData {
public:
    VoiceCommandData() = default;
    VoiceCommandData(E_VoiceCommand command, E_VoiceCommandType type, std::vector<std::string> homophonesFR,
                     std::vector<std::string> homophonesEN, int32_t id);

    int32_t Id() const { return _id; }
    E_VoiceCommand Command() const { return _command; }
    E_VoiceCommandType Type() const { return _type; }

    // Does the utterance say this command? `language` must already be resolved: the
    // caller replaces ELang::None by the current language. English reads the English
    // phrasings, any other language the French ones. Exact match after lower-casing
    // both sides; a parameter command needs one more word, the parameter.
    bool TestVoiceInput(std::string_view voiceInput, ELang language) const;

    // Same id: takes the other's command, type and phrasings; otherwise nothing.
    void UpdateFromVoiceCommandData(const VoiceCommandData& another);

    // One record of the back office's list ("id", "command", "parameter",
    // "fr_language", "en_language"). Never throws: odd values read as 0 or "".
    static std::shared_ptr<VoiceCommandData> CreateVoiceCommandDataFromJSON(const nlohmann::json& node);

    // Stored fields, in this order, under these names in the save file.
    int32_t _id = 0;
    E_VoiceCommand _command = E_VoiceCommand::Back;
    E_VoiceCommandType _type = E_VoiceCommandType::NoParameters;
    std::vector<std::string> _homophonesFR;
    std::vector<std::string> _homophonesEN;
};

// Save-file form: {"_id","_command","_type","_homophonesFR","_homophonesEN"}.
nlohmann::ordered_json ToSaveJSON(const VoiceCommandData& data);
// Overwrites the fields the object holds; false with the reason on a value of the
// wrong type or range (what was read before stays overwritten).
bool FromSaveJSON(const nlohmann::ordered_json& node, VoiceCommandData& into, std::string* whyRefused = nullptr);

// Lower case, code point by code point (the matching of utterances and phrasings).
std::string LowerCaseUtf8(std::string_view text);

}  // namespace echogrid
