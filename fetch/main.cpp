// zvufetch: fetches element sets and writes the element file for the next zvupdate pass.
// One entry for Linux and Windows; a console program on both.
#include "fetch/fetch_command_line.h"
#include "fetch/fetch_run.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/config_dir.h"
#include "platform/http_client.h"
#include "settings/settings_names.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    using namespace zvu;
    const platform::ProgramUsage usage = fetch::fetchUsage();
    const platform::CommandLine commandLine = platform::parseCommandLine(argc, argv, usage);
    if (const auto answer = platform::commandLineAnswer(commandLine, usage)) {
        (answer->isError ? std::cerr : std::cout) << answer->text << std::flush;
        return answer->exitCode;
    }

    std::optional<std::string> extraCaFile;
    // For tests against a server whose certificate a private authority signed.
    if (const char* caFile = std::getenv("ZVU_FETCH_CA_FILE"); caFile != nullptr && *caFile != '\0')
        extraCaFile = caFile;
    std::optional<std::chrono::minutes> dailyPassLimit;
#ifdef ZVU_DAILY_PASS_MINUTES
    // The packaged systemd service's limit; Windows' scheduled task has none that short.
    dailyPassLimit = std::chrono::minutes(ZVU_DAILY_PASS_MINUTES);
#endif
    const fetch::FetchEnvironment environment{platform::systemClock(),
                                              platform::httpGet,
                                              platform::cacheDirectory(),
                                              settings::kFileName,
                                              extraCaFile,
                                              std::cout,
                                              std::cerr,
                                              dailyPassLimit};
    const int code = fetch::runFetch(fetch::fetchRun(commandLine), environment);
    std::cout << std::flush;
    return code;
}
