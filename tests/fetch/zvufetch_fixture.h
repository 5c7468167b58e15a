/*
 * Gives each test its own temporary directory with settings, element files, cache and served
 * files, and a local server that answers from it. SetUp lays out the files and starts the server;
 * a test then writes answers and settings, calls run() and checks the exit code, the output and
 * the files left behind. State lasts from one run() to the next within a test, which is how
 * caching and shrinking are tested.
 */
#pragma once

#include "fetch/calendar.h"
#include "fetch/element_file.h"
#include "platform/clock.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/fetch/program_run.h"
#include "tests/support/element_server.h"
#include "tests/support/temp_config.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The built zvufetch run as a process on a temporary config, element and cache directory,
// against the simulated element source on 127.0.0.1.
namespace zvu::test {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The first name is padded with spaces as sources send it; kGoodFile holds the same two sets with
// the padding gone and CRLF line ends.
inline const std::string kGoodAnswer =
    setText("AO-07                   ", "07530") + setText("UO-11", "14781", "26354.46682284");
inline const std::string kGoodFile = "AO-07\r\n" + line1("07530") + "\r\n" + line2("07530") +
                                     "\r\n" + "UO-11\r\n" + line1("14781", "26354.46682284") +
                                     "\r\n" + line2("14781") + "\r\n";

// A directory that does not exist gives an empty set, so a cache that was never created compares
// equal to an empty one.
inline std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    if (fs::exists(directory))
        for (const auto& entry : fs::directory_iterator(directory))
            names.insert(entry.path().filename().string());
    return names;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ZvufetchProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(keps);
        fs::create_directories(served);
        config.writeFile("keps/Freq.dat", "AO-07   145.9500  29.4500 USB\r\n");
        config.writeFile("served/good.txt", kGoodAnswer);
        setRoutes("{}");
        server = std::make_unique<ElementServer>(ElementServer::Options{served, routes, {}, {}});
    }

    // Also called in the middle of a test: the server was given the path of this file, and the new
    // routes have to count for the requests that follow.
    void setRoutes(const std::string& json) { config.writeFile("routes.json", json); }

    // ZVU.INI with the element directory, the file on the box and these lines in [Fetch].
    void writeSettings(const Strings& fetchLines, const std::string& pathKepler = "",
                       const std::string& lastFile = "") {
        // Replaces the whole file, so keys from an earlier call are gone. [Fetch] comes last and
        // ends with a line end, so a test can append another section.
        std::string ini =
            "[File]\r\nPathKepler=" + (pathKepler.empty() ? keps.string() + "/" : pathKepler) +
            "\r\n" + (lastFile.empty() ? "" : "LastFile=" + lastFile + "\r\n") + "[Fetch]\r\n";
        for (const std::string& line : fetchLines)
            ini += line + "\r\n";
        config.writeIni(ini);
    }

    ProgramRun run(const Strings& arguments = {}) {
        return runProgram(ZVUFETCH_PATH, arguments, {"XDG_CACHE_HOME=" + cache.string()});
    }

    // A file in the element directory with a modification time hours from now.
    void writeElementFile(const std::string& name, const std::string& bytes, int hoursFromNow) {
        config.writeFile("keps/" + name, bytes);
        // Set after the write, which would itself reset the time to now.
        fs::last_write_time(keps / name,
                            fs::file_time_type::clock::now() + std::chrono::hours(hoursFromNow));
    }

    static std::string today() {
        return fetch::elementFileName(fetch::dayOfYear(platform::systemClock().utcNow()));
    }

    // The order matters: the paths below are built from config.root(), and the server, declared
    // last, is destroyed before the directory it serves from.
    TempConfig config;
    fs::path keps = config.root() / "keps";
    fs::path served = config.root() / "served";
    fs::path cache = config.root() / "cache";
    fs::path routes = config.root() / "routes.json";
    std::unique_ptr<ElementServer> server;
};

} // namespace zvu::test
