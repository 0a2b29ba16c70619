/*
 * Passes the arguments and standard streams to RunCli, returning its status.
 */
#include "tools/cli/CliApp.h"

#include <iostream>

int main(int argc, char** argv) {
    return kelpmoor::tools::RunCli(argc, argv, std::cin, std::cout, std::cerr);
}
