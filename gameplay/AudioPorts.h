#pragma once
// The gameplay ports over the audio manager: the speech output queue it holds and its
// sound-effects player. Both are looked up at each call, so they may come and go.
#include <string>
#include <string_view>

#include "engine/SceneObject.h"
#include "gameplay/GameplayPorts.h"

namespace echogrid {

class AudioManager;
class SpeakerHandler;

class SpeakerSentenceSink : public ISentenceSink {
public:
    // Null: the queue of AudioManager::Instance().
    explicit SpeakerSentenceSink(SpeakerHandler* speaker = nullptr);

    void AddSentence(const std::string& sentence) override;
    void NewSentence(const std::string& sentence) override;
    void ResetSentence() override;
    void PleaseRepeat() override;

private:
    SpeakerHandler* Speaker() const;

    engine::WeakRef<SpeakerHandler> speaker_;
    bool explicit_ = false;
};

class AudioManagerSounds : public ISoundEffects {
public:
    // Null: AudioManager::Instance().
    explicit AudioManagerSounds(AudioManager* audioManager = nullptr);

    void PlaySound(std::string_view soundName) override;

private:
    engine::WeakRef<AudioManager> audioManager_;
    bool explicit_ = false;
};

}  // namespace echogrid
