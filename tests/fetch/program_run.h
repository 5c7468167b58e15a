#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zvu::test {

// How a program run ended: its exit code (-1 when it did not exit by itself) and its
// standard output and error.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs path with arguments in the test's environment plus extra ("NAME=value"), standard
// input empty, and waits for it; one still running after bound is killed and the run fails
// the test.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnvironment = {},
                      std::chrono::seconds bound = std::chrono::seconds(60));

} // namespace zvu::test
