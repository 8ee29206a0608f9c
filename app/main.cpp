// echogrid: the window (default), --tty (the terminal) or --headless (scripted, on a
// virtual clock). Game flags: --data-dir DIR, --backoffice URL, --lang fr|en, --seed N,
// --nav/--voice sans|partiel|total, --grid FILE, --screenshot-dir DIR, --script FILE.
#include <string>
#include <vector>

#include "app/frontends/FrontEnds.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--headless") return echogrid::frontends::RunHeadless(args);
        if (arg == "--tty") return echogrid::frontends::RunTty(args);
    }
    return echogrid::frontends::RunWindow(args);
}
