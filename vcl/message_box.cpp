/*
 * Fills a BoxRequest in which OK is the one button, the default and the answer to closing, so
 * showBox's result is not needed.
 */
#include "vcl/message_box.h"

namespace zvu::vcl {

void showOkBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    BoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = {BoxButton::Ok};
    request.defaultButton = BoxButton::Ok;
    request.closeCountsAs = BoxButton::Ok;
    showBox(request);
}

} // namespace zvu::vcl
