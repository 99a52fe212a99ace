// sorvath: the game on the desktop, in a window or headless. `sorvath --help` lists the options.

#include <csignal>
#include <iostream>

#include "HostOptions.h"
#include "HostProgram.h"

namespace {
void stopOnSignal(int) {
    HostProgram::requestStop();
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "sorvath: " << error << "\n" << HostOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << HostOptions::usage();
        return 0;
    }
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    HostProgram host(*options, std::cout, std::cerr);
    return host.run();
}
