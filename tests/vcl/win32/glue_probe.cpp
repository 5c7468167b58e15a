// A small windowed program on the Win32 glue, the way zvupdate and zvuconf start: it
// answers its command line, and run without arguments shows the standard error box and a
// port warning, ending with 0 after Retry and 1 after Abort. The tests start it as a
// process; it is not installed.
#include "application.h"
#include "message_box.h"
#include "program_start.h"

#include <stdexcept>

namespace {

zvu::platform::ProgramUsage usage() {
    zvu::platform::ProgramUsage usage;
    usage.name = "zvu_glue_probe";
    usage.description = "Shows the boxes of the Win32 glue.";
    usage.notes = zvu::platform::settingsNote;
    usage.exitCodes = {
        {{0}, "Retry was pressed\n"}, {{1}, "Abort was pressed\n"}, {{64}, "a bad command line\n"}};
    return usage;
}

} // namespace

int main(int argc, char** argv) {
    namespace platform = zvu::platform;
    const platform::ProgramStart start(argc, argv, usage(), {});
    if (const auto exitCode = start.endNow())
        return *exitCode;

    platform::runGuarded([] { throw std::runtime_error("File not found"); });
    platform::BoxRequest warning;
    warning.caption = "Warning";
    warning.text = "Error opening COM2: The system cannot find the file specified.";
    warning.icon = platform::BoxIcon::Warning;
    warning.buttons = {platform::BoxButton::Abort, platform::BoxButton::Retry};
    warning.defaultButton = platform::BoxButton::Retry;
    warning.closeCountsAs = platform::BoxButton::Retry;
    return platform::showBox(warning) == platform::BoxButton::Abort ? 1 : 0;
}
