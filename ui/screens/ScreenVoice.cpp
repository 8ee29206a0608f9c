/*
 * Registers speech listeners from construction to destruction, in creation order, and gives
 * command sets the sorted form that makes them comparable.
 */
#include "ui/screens/ScreenVoice.h"

#include <algorithm>

namespace echogrid {

namespace {
// Built on first use, so a listener constructed during static initialisation still finds it.
std::vector<ScreenListener*>& Alive() {
    static std::vector<ScreenListener*> listeners;
    return listeners;
}
}  // namespace

void VoiceCommandSet::Add(E_VoiceCommand command, bool number) {
    commands.push_back(command);
    numbers = numbers || number;
}

void VoiceCommandSet::Clear() {
    commands.clear();
    numbers = false;
}

void VoiceCommandSet::Normalize() {
    std::sort(commands.begin(), commands.end());
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
}

ScreenListener::ScreenListener() { Alive().push_back(this); }

ScreenListener::~ScreenListener() { std::erase(Alive(), this); }

const std::vector<ScreenListener*>& ScreenListener::All() { return Alive(); }

}  // namespace echogrid
