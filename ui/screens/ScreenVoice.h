#pragma once
// Voice dispatch of the screens by tables: each screen lists the commands it handles
// with what each does, and the same table says which commands the screen can accept
// now, so that the recogniser is handed exactly what the dispatch acts on.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/VoiceCommandData.h"
#include "voice/Listener.h"

namespace echogrid {

struct GridData;
struct GridWordData;

// The commands some listeners handle at one moment.
struct VoiceCommandSet {
    std::vector<E_VoiceCommand> commands;
    // A parameter command among them is said followed by a number.
    bool numbers = false;

    void Add(E_VoiceCommand command, bool number = false);
    void Clear();
    // Sorted, each command once: two sets of the same commands compare equal.
    void Normalize();
    bool operator==(const VoiceCommandSet&) const = default;
};

template <class Owner>
struct VoiceAction {
    E_VoiceCommand command;
    // Acts on the utterance; false when it is not taken after all (the caller's
    // fallback follows).
    bool (*run)(Owner& owner, const std::string& text);
    // Whether the command is handled now; null: whenever the owner listens.
    bool (*available)(const Owner& owner) = nullptr;
    // Said followed by a number.
    bool number = false;
};

template <class Owner, class Actions>
const VoiceAction<Owner>* FindVoiceAction(const Actions& actions, E_VoiceCommand command, const Owner& owner) {
    for (const VoiceAction<Owner>& action : actions)
        if (action.command == command && (action.available == nullptr || action.available(owner))) return &action;
    return nullptr;
}

// True when an action of `command` is available and took the utterance.
template <class Owner, class Actions>
bool RunVoiceAction(const Actions& actions, E_VoiceCommand command, Owner& owner, const std::string& text) {
    const VoiceAction<Owner>* action = FindVoiceAction(actions, command, owner);
    return action != nullptr && action->run(owner, text);
}

template <class Owner, class Actions>
void AppendAvailableCommands(const Actions& actions, const Owner& owner, VoiceCommandSet& set) {
    for (const VoiceAction<Owner>& action : actions)
        if (action.available == nullptr || action.available(owner)) set.Add(action.command, action.number);
}

// A speech listener of the screens that tells what it accepts now. Every one alive is
// known, so the screen manager can ask those that listen.
class ScreenListener : public Listener {
public:
    ScreenListener();
    ~ScreenListener() override;

    // Appends the commands its dispatch handles now; nothing while it ignores speech.
    virtual void AppendVoiceCommands(VoiceCommandSet& set) const = 0;
    // The word it takes as an answer now, or null.
    virtual const GridWordData* AcceptedAnswer() const { return nullptr; }
    // The grid whose answers it may take later, or null.
    virtual std::shared_ptr<const GridData> AnswersToCome() const { return nullptr; }

    // Alive ones, in creation order.
    static const std::vector<ScreenListener*>& All();
};

}  // namespace echogrid
