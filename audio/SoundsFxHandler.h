#pragma once
// Named sound effects from the settings asset's sound table, played once each on the
// effects channel; effects overlap, none is cut.
#include <cstdint>
#include <string>

namespace echogrid {

class AudioManager;

class SoundsFxHandler {
public:
    static constexpr const char* kTouchBtn = "touch_btn";
    static constexpr const char* kListening = "listening";
    static constexpr const char* kWin = "win";
    static constexpr const char* kStarPrefix = "star";
    static constexpr const char* kHint = "hint";
    static constexpr const char* kWordCorrect = "word_correct";
    static constexpr const char* kWordIncorrect = "word_incorrect";

    explicit SoundsFxHandler(AudioManager& audioManager) : _audioManagerRef(audioManager) {}

    // Warning "No clip found for sound with name: <name>" when the table lacks it.
    void PlaySound(const std::string& soundName);

    void PlayBtnSound() { PlaySound(kTouchBtn); }
    void PlayListening() { PlaySound(kListening); }
    void PlayWin() { PlaySound(kWin); }
    // "star" followed by the number: star1, star2, star3.
    void PlayStar(int32_t starNb) { PlaySound(kStarPrefix + std::to_string(starNb)); }
    void PlayHint() { PlaySound(kHint); }
    void PlayCorrectWord() { PlaySound(kWordCorrect); }
    void PlayIncorrectWord() { PlaySound(kWordIncorrect); }
    // No sound is bound to these two.
    void PlayCommandAccepted() {}
    void PlayCommandDenied() {}

private:
    AudioManager& _audioManagerRef;
};

}  // namespace echogrid
