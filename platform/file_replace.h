#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zvu::platform {

// A file name as the settings hold it (the system's narrow encoding: UTF-8 on Linux, the
// ANSI code page on Windows) as a path.
std::filesystem::path nativePath(const std::string& name);

// Replaces target with bytes so that a reader sees the old file or the new one, never a
// part: the bytes go to a new temporary file in target's directory, reach the disk, and the
// temporary file is renamed over target. Whatever fails, no temporary file is left. False,
// with error set ("write /x/orbs001n.ele: No space left on device"), on failure.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Whether a file can be created in directory, tried by creating and removing one.
bool canCreateFileIn(const std::filesystem::path& directory, std::string& error);

// The names replaceFile gives its temporary files: ".zvufetch-*.tmp" (the fetcher is its
// one user). One left by a process that was killed may be removed once it is old.
inline constexpr const char* kTemporaryPattern = ".zvufetch-*.tmp";

// For tests: what makes the temporary file durable before it is renamed over the target
// (fsync, FlushFileBuffers). A replacement sees each call, on the temporary file's
// descriptor (on Windows its handle, win32_handle.h), and says whether it worked; false with
// errno (the last error) set, as the system's call would. Null restores the system's.
using ReplaceFlush = bool (*)(int descriptor);
void setReplaceFlushForTest(ReplaceFlush flush);

} // namespace zvu::platform
