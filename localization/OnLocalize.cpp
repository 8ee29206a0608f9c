/*
 * Hands the current-language text of KEY to the label's setter; with no key or no setter it logs a
 * warning and leaves the label unchanged.
 */
#include "localization/OnLocalize.h"

#include "engine/Log.h"
#include "localization/Localization.h"

namespace echogrid {

void OnLocalize::OnLocalizeOnText() {
    if (KEY.empty()) {
        engine::Log::Warning("KEY is null in OnLocalize");
        return;
    }
    if (!setText_) {
        engine::Log::Warning("OnLocalize on " + name() + " has no text label for key " + KEY);
        return;
    }
    setText_(Localization::GetText(KEY));
}

}  // namespace echogrid
