// Writes ZVU.INI in a loop through the programs' own SettingsFile, for the test that kills
// writers at random moments.
//
//   settings_writer lastfile <tag>  writes File/LastFile = "last-<tag>-<n>" for n = 1, 2, ...
//                                   as the updater does after an upload, until killed.
//   settings_writer all             writes the seven keys in the configuration program's
//                                   order, round n = 1, 2, ... with roundValues(n), until its
//                                   standard input ends; then prints "rounds <n>" for the
//                                   last round it completed.
// Both print "ready" once their first write (or round) is in the file.
#include "settings/SettingsFile.h"
#include "settings/settings_names.h"
#include "tests/faults/settings_writer_rounds.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

namespace {

using zvu::settings::SettingsFile;
namespace names = zvu::settings;

void announceReady() {
    std::puts("ready");
    std::fflush(stdout);
}

bool inputEnded() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

int writeLastFile(const std::string& tag) {
    for (long n = 1;; ++n) {
        SettingsFile(names::kFileName)
            .WriteText(names::kSectionFile, names::kKeyLastFile,
                       "last-" + tag + "-" + std::to_string(n));
        if (n == 1)
            announceReady();
    }
}

int writeAllKeys() {
    long round = 0;
    while (round == 0 || !inputEnded()) {
        ++round;
        const zvu::test::RoundValues values = zvu::test::roundValues(round);
        const SettingsFile ini(names::kFileName);
        ini.WriteText(names::kSectionSettings, names::kKeyCommport, values.commport);
        ini.WriteText(names::kSectionSettings, names::kKeyBaudrate, values.baudrate);
        ini.WriteFlag(names::kSectionSettings, names::kKeyRom, values.rom);
        ini.WriteFlag(names::kSectionOptions, names::kKeyKepler, values.kepler);
        ini.WriteFlag(names::kSectionOptions, names::kKeyTime, values.time);
        ini.WriteText(names::kSectionFile, names::kKeyLastFile, values.lastFile);
        ini.WriteText(names::kSectionFile, names::kKeyPathKepler, values.pathKepler);
        if (round == 1)
            announceReady();
    }
    std::printf("rounds %ld\n", round);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "lastfile" && argc == 3)
            return writeLastFile(argv[2]);
        if (mode == "all" && argc == 2)
            return writeAllKeys();
        std::fprintf(stderr, "usage: settings_writer lastfile <tag> | all\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "settings_writer: %s\n", error.what());
        return 3;
    }
}
