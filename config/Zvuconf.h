#pragma once

#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"

namespace zvuconf {

// The configuration dialog: shows the seven settings of ZVU.INI and writes them back, as
// typed, when Save is pressed. The controls keep the names the form designer gave them.
class TForm1 : public zvu::vcl::TForm {
public:
    TForm1();

    zvu::vcl::TGroupBox* GroupBox1 = nullptr;
    zvu::vcl::TLabel* Label1 = nullptr;
    zvu::vcl::TLabel* Label2 = nullptr;
    zvu::vcl::TEdit* Commport = nullptr;
    zvu::vcl::TEdit* BaudRat = nullptr;
    zvu::vcl::TGroupBox* GroupBox2 = nullptr;
    zvu::vcl::TGroupBox* GroupBox3 = nullptr;
    zvu::vcl::TCheckBox* UpdKepler = nullptr;
    zvu::vcl::TCheckBox* UpdTime = nullptr;
    zvu::vcl::TGroupBox* GroupBox4 = nullptr;
    zvu::vcl::TEdit* LastKep = nullptr;
    zvu::vcl::TBitBtn* BitBtn1 = nullptr;
    zvu::vcl::TBitBtn* BitBtn2 = nullptr;
    zvu::vcl::TGroupBox* GroupBox5 = nullptr;
    zvu::vcl::TLabel* Label4 = nullptr;
    zvu::vcl::TEdit* Pathprog = nullptr;
    zvu::vcl::TCheckBox* Rom = nullptr;

    // Loads the settings into the controls and focuses Commport. The dialog is the only
    // form, so it becomes the active form once: on its first activation (a click into it
    // included, before the clicked control acts). Values typed and not saved survive a
    // switch to another program and back.
    void FormActivate(zvu::vcl::TObject* Sender);
    // Writes all seven settings, changed or not, in the order they are shown. A failed
    // write ends the save at that key and goes to the standard error box.
    void BitBtn2Click(zvu::vcl::TObject* Sender);
};

} // namespace zvuconf
