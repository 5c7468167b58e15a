#pragma once

#include <string>

// What the session's lines leave to each backend: where a line goes and how it is marked.
namespace zvu::vcl::session_platform {

enum class LineKind { Log, Error, Hint };

// Writes one line and flushes it: a log line on standard output, an error or a hint on
// standard error.
void writeLine(LineKind kind, const std::string& line);

// Whether standard output and standard error end in one place that takes a line once (the
// systemd journal), so a line for both is written there once, as an error.
bool outputAndErrorMeet();

// The program's name for its hints: "zvupdate".
std::string programName();

} // namespace zvu::vcl::session_platform
