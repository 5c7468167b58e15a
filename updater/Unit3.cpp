/*
 * Sets up the time window with no controls and a client area 221 wide but 0 high, leaving just its
 * frame.
 */
#include "updater/Unit3.h"

#include "updater/form_design.h"

namespace zvupdate {

namespace vcl = zvu::vcl;

TForm3::TForm3() {
    SetName("Form3");
    SetCaption("Updating Time Zenivox");
    SetBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetIcon(kUpdaterIcon);
    SetFont(kDesignFont);
    SetClientWidth(221);
    SetClientHeight(0);
}

} // namespace zvupdate
