#pragma once
// Implemented by components that follow a change of language. A component overrides
// the handlers it has; the other one stays a no-op.
namespace echogrid {

class ILocalizeReceiver {
public:
    virtual ~ILocalizeReceiver() = default;
    // First pass: labels take their new texts.
    virtual void OnLocalizeOnText() {}
    // Second pass, once every label is done: screens and services re-read what they need.
    virtual void OnLocalize() {}
};

}  // namespace echogrid
