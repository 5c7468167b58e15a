// A small windowed program on the Win32 glue, the way zvupdate and zvuconf start: it
// answers its command line, and run without arguments shows the standard error box and a
// port warning, ending with 0 after Retry and 1 after Abort. The tests start it as a
// process; it is not installed.
#include "vcl/application.h"
#include "vcl/message_box.h"
#include "vcl/program_start.h"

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
    namespace vcl = zvu::vcl;
    const vcl::ProgramStart start(argc, argv, usage(), {});
    if (const auto exitCode = start.endNow())
        return *exitCode;

    vcl::runGuarded([] { throw std::runtime_error("File not found"); });
    vcl::BoxRequest warning;
    warning.caption = "Warning";
    warning.text = "Error opening COM2: The system cannot find the file specified.";
    warning.icon = vcl::BoxIcon::Warning;
    warning.buttons = {vcl::BoxButton::Abort, vcl::BoxButton::Retry};
    warning.defaultButton = vcl::BoxButton::Retry;
    warning.closeCountsAs = vcl::BoxButton::Retry;
    return vcl::showBox(warning) == vcl::BoxButton::Abort ? 1 : 0;
}
