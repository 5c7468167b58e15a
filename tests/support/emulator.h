#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvu::test {

// A cross-built test tree runs on another machine's instructions: CTest starts each test
// under an emulator (qemu-user), and without the kernel's binfmt_misc the programs a test
// starts need the same emulator put before them.

// The emulator's command words (program and options); empty in a native build.
const std::vector<std::string>& emulatorCommand();
bool underEmulator();

// The command with the emulator put before its first word that names a program built for
// this test's own machine, so a wrapper such as setpriv still comes first and host
// programs (python3, sh) run as they are. Unchanged in a native build.
std::vector<std::string> emulated(std::vector<std::string> command);

// Says on the test's output which check of the running test is left out because the
// emulator cannot take part in it (a request it does not pass on to the kernel), so that
// skipping it is never silent; the test's other checks go on.
void noteLeftOutUnderEmulator(std::string_view check, std::string_view why);

} // namespace zvu::test
