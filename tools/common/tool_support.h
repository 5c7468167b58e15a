#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace zvu::tools {

// Turns the given signals into a byte on a pipe, so a poll loop can end cleanly on them.
// Returns the pipe's read end. Throws std::system_error.
int stopSignalPipe(std::initializer_list<int> signals);

// Writes text and a line end to file in one rename, so a script waiting for the file never
// reads it half-written. Throws std::system_error.
void writeReadyFile(const std::filesystem::path& file, const std::string& text);

} // namespace zvu::tools
