// The rules of an unattended run's lines, the same on every platform; session_platform.h
// says what each backend does.
#include "vcl/session.h"

#include "vcl/detail/session_platform.h"

namespace zvu::vcl {

namespace {
// The one process-wide switch; set once by the program's start before any window exists.
bool g_unattended = false;
} // namespace

void setUnattended(bool unattended) {
    g_unattended = unattended;
}

bool unattended() {
    return g_unattended;
}

void printLogLine(const std::string& line) {
    if (g_unattended)
        session_platform::writeLine(session_platform::LineKind::Log, line);
}

void printErrorLine(const std::string& line) {
    if (g_unattended)
        session_platform::writeLine(session_platform::LineKind::Error, line);
}

void printLogAndErrorLine(const std::string& line) {
    if (!g_unattended)
        return;
    if (!session_platform::outputAndErrorMeet())
        session_platform::writeLine(session_platform::LineKind::Log, line);
    session_platform::writeLine(session_platform::LineKind::Error, line);
}

void printHint(const std::string& text) {
    if (g_unattended)
        session_platform::writeLine(session_platform::LineKind::Hint,
                                    session_platform::programName() + ": hint: " + text);
}

} // namespace zvu::vcl
