/*
 * Opens a pseudo-terminal pair, makes the slave raw and publishes it under a COM name as a
 * symbolic link. The slave's path, recorded on construction, is both the link's target and the
 * mark by which removal recognises its own link. Destruction removes the link before the members
 * close the descriptors.
 */
#include "platform/pty/pseudo_terminal.h"

#include "platform/posix/posix_io.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace zvu::platform {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void addFlags(int fd, int descriptorFlags, int statusFlags) {
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | descriptorFlags);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | statusFlags);
}

} // namespace

PseudoTerminal::PseudoTerminal() {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        fail("openpty");
    // Owned by the members before anything below can throw: a constructor that throws never
    // reaches the destructor.
    m_master.reset(master);
    m_slave.reset(slave);
    addFlags(master, FD_CLOEXEC, O_NONBLOCK);
    addFlags(slave, FD_CLOEXEC, 0);
    std::array<char, 128> name{};
    if (ptsname_r(master, name.data(), name.size()) != 0)
        fail("ptsname"); // the members close both ends
    m_slavePath = name.data();
    termios line{};
    if (tcgetattr(slave, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(slave, TCSANOW, &line);
    }
}

PseudoTerminal::~PseudoTerminal() {
    removeLink();
}

void PseudoTerminal::linkAsComPort(const std::filesystem::path& portsDir, int portNumber) {
    namespace fs = std::filesystem;
    // m_linkPath remembers a single link, so an earlier one has to go first.
    removeLink();
    fs::create_directories(portsDir);
    const fs::path link = portsDir / ("COM" + std::to_string(portNumber));
    // Does not follow the link, so one whose terminal is gone still counts as a link and gets
    // replaced.
    const fs::file_status existing = fs::symlink_status(link);
    if (fs::is_symlink(existing))
        fs::remove(link);
    else if (fs::exists(existing))
        throw std::runtime_error(link.string() + " exists and is no link; not replacing it");
    fs::create_symlink(m_slavePath, link);
    m_linkPath = link;
}

void PseudoTerminal::removeLink() {
    if (m_linkPath.empty())
        return;
    std::error_code ignored;
    // When the link cannot be read the result is an empty path, which differs from m_slavePath, so
    // nothing is removed.
    if (std::filesystem::read_symlink(m_linkPath, ignored) == m_slavePath)
        std::filesystem::remove(m_linkPath, ignored);
    m_linkPath.clear();
}

void PseudoTerminal::closeMaster() {
    m_master.reset();
}

} // namespace zvu::platform
