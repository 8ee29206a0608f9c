// Every fuzz target but those with a start of their own: log lines at millions of runs
// would bury libFuzzer's own output.
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    echogrid::engine::Log::SetSink([](echogrid::engine::LogLevel, std::string_view) {});
    return 0;
}
