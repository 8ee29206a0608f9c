#pragma once
// Binds one text label to one key: the label shows GetText(KEY) when it becomes active
// and after every change of language.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "localization/LocalizeReceiver.h"

namespace echogrid {

class OnLocalize : public engine::Component, public ILocalizeReceiver {
public:
    using TextSetter = std::function<void(const std::string&)>;

    OnLocalize() = default;
    OnLocalize(std::string key, TextSetter setText) : KEY(std::move(key)), setText_(std::move(setText)) {}

    // Where the text goes: the label component of the same object.
    void SetLabel(TextSetter setText) { setText_ = std::move(setText); }

    void OnLocalizeOnText() override;

    std::string KEY;

protected:
    void OnEnable() override { OnLocalizeOnText(); }

private:
    TextSetter setText_;
};

}  // namespace echogrid
