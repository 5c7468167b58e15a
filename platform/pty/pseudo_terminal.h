#pragma once

#include "platform/posix/posix_io.h"

#include <filesystem>
#include <string>

namespace zvu::platform {

// A pseudo-terminal standing in for a serial port: the box (simulated, recording or under
// test) holds the master, and the slave is linked as <ports dir>/COM<n>, where the programs
// look for port n. Owns both descriptors and the link.
class PseudoTerminal {
public:
    // Both ends close-on-exec (programs started later must not inherit them), the master
    // non-blocking, the slave raw from the start so a program that leaves the line alone gets
    // no echo or mapping. The slave stays open here, so a program can close and reopen the
    // port without the master seeing a hang-up. Throws std::system_error.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return m_master.get(); }
    int slave() const { return m_slave.get(); }
    const std::string& slavePath() const { return m_slavePath; }
    const std::filesystem::path& linkPath() const { return m_linkPath; }

    // Links the slave as <portsDir>/COM<portNumber>, creating portsDir and replacing an older
    // link, but never an entry that is no link. Throws std::system_error or std::runtime_error.
    void linkAsComPort(const std::filesystem::path& portsDir, int portNumber);
    // Removes the link, unless another terminal has taken its place since.
    void removeLink();
    // The far end vanishes: what the program writes is lost and its next write fails.
    void closeMaster();

private:
    Descriptor m_master;
    Descriptor m_slave;
    std::string m_slavePath;
    std::filesystem::path m_linkPath;
};

} // namespace zvu::platform
