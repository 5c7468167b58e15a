/*
 * Runs a program to its end or to a time limit and returns its exit code and output. The child
 * writes to two files in a fresh temporary directory, which are read back once it has ended and
 * then removed with the directory. Failures to set up, start or finish are reported as test
 * failures, and the caller still gets a ProgramRun with exit code -1.
 */
#include "tests/fetch/program_run.h"

#include "tests/support/process_runner.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

extern char** environ;

namespace zvu::test {

namespace fs = std::filesystem;

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnvironment,
                      std::chrono::seconds bound) {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "zvufetch-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp";
        return {};
    }
    const fs::path dir = pattern;

    Process::Options options;
    options.environment.emplace();
    for (char** entry = environ; *entry != nullptr; ++entry)
        options.environment->emplace_back(*entry);
    options.environment->insert(options.environment->end(), extraEnvironment.begin(),
                                extraEnvironment.end());
    options.nullInput = true;
    options.outputFile = dir / "out";
    options.errorFile = dir / "err";
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    ProgramRun run;
    {
        // Declared in an inner block so that the process is gone before its output directory is
        // removed.
        Process program(argv, options);
        if (!program.started()) {
            ADD_FAILURE() << "cannot start " << path;
        } else if (const std::optional<int> status = program.waitForStatus(bound)) {
            // A program ended by a signal keeps exit code -1, but its output is still returned.
            if (WIFEXITED(*status))
                run.exitCode = WEXITSTATUS(*status);
            run.out = program.out();
            run.err = program.err();
        } else {
            ADD_FAILURE() << path << " still ran after " << bound.count() << " s";
        }
    } // a program still running is killed here
    // The error code overload keeps a failed clean-up from throwing away the result.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return run;
}

} // namespace zvu::test
