#include "tests/support/emulator.h"

#include "emulator_command.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace zvu::test {

namespace {

// What an ELF header says a program runs on: its word size and its machine.
struct Machine {
    unsigned char wordClass = 0;
    std::uint16_t machine = 0;
    bool operator==(const Machine&) const = default;
};

std::optional<Machine> machineOf(const std::string& path) {
    std::error_code error;
    // Only a file: an argument naming a FIFO or a device must not be opened.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[EI_NIDENT + 4] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    if (std::memcmp(header, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // e_type (2 bytes) then e_machine, in the file's own byte order.
    const unsigned char* machine = header + EI_NIDENT + 2;
    const bool little = header[EI_DATA] == ELFDATA2LSB;
    return Machine{header[EI_CLASS],
                   static_cast<std::uint16_t>(little ? machine[0] | machine[1] << 8
                                                     : machine[0] << 8 | machine[1])};
}

} // namespace

const std::vector<std::string>& emulatorCommand() {
    static const std::vector<std::string> words{ZVU_TEST_EMULATOR_WORDS};
    return words;
}

bool underEmulator() {
    return !emulatorCommand().empty();
}

std::vector<std::string> emulated(std::vector<std::string> command) {
    if (!underEmulator())
        return command;
    // The emulator shows this test its own program as /proc/self/exe.
    static const std::optional<Machine> own = machineOf("/proc/self/exe");
    for (auto word = command.begin(); word != command.end(); ++word) {
        if (own && machineOf(*word) == own) {
            // To the emulator's own process that name would be the emulator.
            if (*word == "/proc/self/exe")
                *word = std::filesystem::read_symlink(*word).string();
            command.insert(word, emulatorCommand().begin(), emulatorCommand().end());
            break;
        }
    }
    return command;
}

void noteLeftOutUnderEmulator(std::string_view check, std::string_view why) {
    std::string note = std::string(check) + ": " + std::string(why);
    if (underEmulator())
        note += " (under " + emulatorCommand().front() + ")";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() + ": " : "";
    std::cout << "[ LEFT OUT ] " << name << note << std::endl;
    ::testing::Test::RecordProperty("left_out_under_emulator", note);
}

} // namespace zvu::test
