#pragma once
// Keeps a label inside its box: the font goes down from its base size when the text
// (another language, the dyslexia font, a narrow screen) would run past the sides, and
// back up when it fits again. One line by default; a wrapped label fits its longest word
// to the width and its lines to the height.
#include <string>

#include "engine/Component.h"

namespace echogrid::engine::ui {
class Label;
}

namespace echogrid::toolkit {

class FitText : public engine::Component {
public:
    // The label of the same object when left empty.
    engine::ui::Label* label = nullptr;
    // The size the text has when it fits; the label's size at the first fit when 0.
    float baseSize = 0;
    // Room kept free on each side, canvas units.
    float margin = 0;
    // The text is broken into lines at its spaces: no word may be wider than the box, nor
    // the lines together higher than it.
    bool wrapped = false;

    // Fits at once; later changes of text, font or box size are fitted each frame.
    void Fit();

protected:
    void Update() override;

private:
    void FitWrapped(float roomWidth);

    std::string text_;
    std::string font_;
    float width_ = -1;
    float height_ = -1;
};

}  // namespace echogrid::toolkit
