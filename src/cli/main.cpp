#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    // Number texts follow the user's locale, as in the window.
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = kest::cli::RunCli(args, std::cout, std::cerr);
    // RunCli has flushed the output and checked it; a file system may still refuse it on close.
    // (A stream that failed before has been reported already.)
    if (status != 2 && std::cout.good() && std::fclose(stdout) != 0) {
        std::cerr << "kest-hrv-cli: error: cannot write to standard output: "
                  << std::generic_category().message(errno) << '\n';
        return 1;
    }
    return status;
}
