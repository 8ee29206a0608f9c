#include <iostream>

#include "app/frontends/FrontEnds.h"

namespace echogrid::frontends {

// The window needs the SDL device and drawing backends wired to the game loop; until
// then the terminal and headless front ends are the ways to play.
int RunWindow(const std::vector<std::string>&) {
    std::cout << "error: the window front end is not built yet; use --tty or --headless" << std::endl;
    return 2;
}

}  // namespace echogrid::frontends
