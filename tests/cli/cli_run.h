#pragma once

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace kest::cli::test {

/// What one in-process run of the terminal front end gave.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

/// Runs the terminal front end in the C locale (a point as the decimal separator).
inline CliRun RunWith(const std::vector<std::string>& args) {
    std::setlocale(LC_ALL, "C");
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

/// The lines of an output, without their line ends.
inline std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kest::cli::test
