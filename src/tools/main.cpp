#include "tools/cli/CliApp.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A save larger than `ulimit -f` allows must fail like a full disk, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    return kelpmoor::tools::RunCli(argc, argv, std::cin, std::cout, std::cerr);
}
