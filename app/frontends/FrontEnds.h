#pragma once
// The three ways to drive the game; each returns the process exit code.
#include <string>
#include <vector>

namespace echogrid::frontends {

int RunHeadless(const std::vector<std::string>& args);
int RunTty(const std::vector<std::string>& args);
int RunWindow(const std::vector<std::string>& args);

}  // namespace echogrid::frontends
