#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zvu::vcl {

enum class BoxIcon { None, Information, Warning, Stop };
enum class BoxButton { Ok, Abort, Retry };

struct BoxRequest {
    std::string caption;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    std::vector<BoxButton> buttons{BoxButton::Ok}; // in display order
    std::optional<BoxButton> defaultButton;
    // What closing the box (title bar, Esc) counts as; empty means "closed, no button".
    std::optional<BoxButton> closeCountsAs;
};

// Shows a modal box centred on the screen and runs its own event loop until it is answered,
// so timers keep firing meanwhile. Returns the button pressed, or closeCountsAs (possibly
// empty) when the box was closed without one. Captions: "OK", "&Abort", "&Retry".
// In unattended runs the box goes to standard error as "caption: text" instead and is
// answered with Abort where it has one, otherwise OK.
std::optional<BoxButton> showBox(const BoxRequest& request);

// The plain notice: one "OK", the default, that closing the box answers too.
void showOkBox(const std::string& caption, const std::string& text, BoxIcon icon = BoxIcon::None);

} // namespace zvu::vcl
