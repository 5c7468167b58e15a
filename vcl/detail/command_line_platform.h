#pragma once

#include "platform/command_line.h"
#include "vcl/program_start.h"

#include <memory>
#include <string>

// What a program's start leaves to each backend.
namespace zvu::vcl::command_line_platform {

// The toolkit's own options and what --help says of them and where it sends the reader.
platform::CommandLineToolkit toolkit(const std::string& programName);

// What --help says of unattended runs, as the backend decides them: a paragraph of the
// description, and the text of --unattended.
std::string unattendedDescription(const std::string& programName);
std::string unattendedOptionHelp();

// Whether a run may find no desktop to show its windows on.
bool desktopMayLack();

// Shows the answer to the command line as the platform's programs show it.
void showAnswer(const platform::CommandLineAnswer& answer, const std::string& programName);

// Readies the toolkit for a run without a screen, before it starts.
void prepareRunWithoutScreen(int argc, char** argv);

// Starts the toolkit's application object, which lives as long as the result (nothing where
// the toolkit has none).
std::shared_ptr<void> startToolkit(int& argc, char** argv, const ProgramWishes& wishes);

} // namespace zvu::vcl::command_line_platform
