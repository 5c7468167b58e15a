/*
 * Builds the monitor window with its label and capped memo once, in the constructor; the other
 * methods only show, empty or hide that same window.
 */
#include "updater/Unit2.h"

#include "updater/form_design.h"

namespace zvupdate {

namespace vcl = zvu::vcl;

TForm2::TForm2() {
    SetName("Form2");
    SetCaption("Zenivox Updater Monitor");
    SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetFont(kDesignFont);
    SetClientWidth(459);
    SetClientHeight(358);

    // Created first, so the memo, which covers it, lies above it.
    Label1 = new vcl::TLabel(this);
    Label1->SetName("Label1");
    Label1->SetLeft(152);
    Label1->SetTop(264);
    Label1->SetCaption("Label1");

    memo1 = new vcl::TMemo(this);
    memo1->SetName("memo1");
    // Spans x 4 to 453 and y 12 to 353 of the 459 by 358 client area, so Label1's corner at (152,
    // 264) falls under it.
    memo1->SetBounds(4, 12, 449, 341);
    memo1->SetReadOnly(true);
    memo1->SetFont({kDesignFont.families, kDesignFont.height, false, vcl::TColor::clBlack});
    memo1->SetCap(kMaxMonitorLines, kMaxMonitorChars);
    memo1->AddLine("Memo1");
}

void TForm2::showMonitor() {
    Show();
    BringToFront();
}

void TForm2::clearMonitor() {
    memo1->Clear();
}

void TForm2::hideMonitor() {
    Hide();
}

} // namespace zvupdate
