/*
 * Keeps one process-wide counter, starting at 1 and raised by each Mark.
 */
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {
uint64_t version = 1;
}

void UiChanges::Mark() { ++version; }
uint64_t UiChanges::Version() { return version; }

}  // namespace echogrid::engine::ui
