/*
 * Builds the settings window in code and carries its values between the controls and the settings
 * file. The constructor creates the controls through the small helpers above it and attaches two
 * handlers: activation reads each value into its control, and Save reads the controls back into
 * the same sections and keys. Each handler opens its own SettingsFile, so the controls are the
 * only state the two share. Edits therefore show a placeholder from construction until the first
 * activation.
 */
#include "config/Zvuconf.h"

#include "settings/SettingsFile.h"
#include "settings/settings_names.h"
#include "vcl/application.h"

namespace zvuconf {

namespace {

namespace names = zvu::settings;
namespace vcl = zvu::vcl;

// Fallback texts for ReadText. Save writes whatever an edit holds, so a fallback left untouched is
// written as ordinary text: a Commport still showing "None" is stored as "None".
constexpr const char* kCommportDefault = "None";
constexpr const char* kBaudrateDefault = "None";
constexpr const char* kLastFileDefault = "orbs000n.ele";
constexpr const char* kPathKeplerDefault = "C:\\WISP\\KEPS\\";
// Stands in all four edits until FormActivate replaces it.
constexpr const char* kNotLoaded = "(None)";

vcl::TFont arialFont(int height, bool bold) {
    return {{"Arial"}, height, bold};
}

// A control on the form or in a group box, at its designed place and size.
template <class Control, class Parent>
Control* place(Parent* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

vcl::TGroupBox* groupBox(vcl::TForm* form, const char* name, int left, int top, int width,
                         int height, const char* caption) {
    // Positions inside a box count from the box, not the form: Label4 at top 32 in GroupBox5,
    // itself at 248, lies about 280 down the form.
    auto* box = place<vcl::TGroupBox>(form, name, left, top, width, height);
    box->SetCaption(caption);
    box->SetFont(arialFont(13, true));
    return box;
}

// Sized as designed, not to the caption: the runs of blanks line the colons up.
vcl::TLabel* label(vcl::TGroupBox* box, const char* name, int left, int top, int width, int height,
                   const char* caption) {
    auto* text = new vcl::TLabel(box);
    text->SetName(name);
    // Turned off before the bounds are set, so the caption and font that follow cannot resize the
    // label.
    text->SetAutoSize(false);
    text->SetBounds(left, top, width, height);
    text->SetCaption(caption);
    text->SetFont(arialFont(13, false));
    return text;
}

vcl::TEdit* edit(vcl::TGroupBox* box, const char* name, int left, int top, int width, int height,
                 int fontHeight) {
    auto* line = place<vcl::TEdit>(box, name, left, top, width, height);
    line->SetText(kNotLoaded);
    line->SetFont(arialFont(fontHeight, false));
    return line;
}

// A check box without a font of its own takes its group box's.
vcl::TCheckBox* checkBox(vcl::TGroupBox* box, const char* name, int left, int top, int width,
                         int height, const char* caption, bool ownFont) {
    auto* check = place<vcl::TCheckBox>(box, name, left, top, width, height);
    check->SetCaption(caption);
    if (ownFont)
        check->SetFont(arialFont(13, false));
    return check;
}

} // namespace

TForm1::TForm1() {
    SetName("Form1");
    SetCaption("Zenivox Updater Configuration  1.10");
    SetBorderStyle(vcl::TFormBorderStyle::bsSingle);
    SetBorderIcons({.systemMenu = true, .minimize = true, .maximize = false});
    SetPosition(vcl::TPosition::poScreenCenter);
    SetIcon("zvuconf");
    SetFont({{"System"}, 13, false});
    // The boxes reach 8 + 313 = 321 across and the buttons 336 + 33 = 369 down, so the client area
    // leaves a margin of 13 and 14.
    SetClientWidth(334);
    SetClientHeight(383);

    GroupBox1 = groupBox(this, "GroupBox1", 8, 8, 313, 81, "Commport settings");
    Label1 = label(GroupBox1, "Label1", 48, 24, 98, 16, "Comm Port       :");
    Label2 = label(GroupBox1, "Label2", 48, 48, 96, 16, "Baud-rate         :");
    Commport = edit(GroupBox1, "Commport", 192, 16, 65, 23, 12);
    BaudRat = edit(GroupBox1, "BaudRat", 192, 48, 65, 23, 12);

    GroupBox2 = groupBox(this, "GroupBox2", 8, 96, 313, 57, "Rom version");
    // Passes false for ownFont, so this caption is bold like its box's, while the two check boxes
    // in GroupBox3 are regular.
    Rom = checkBox(GroupBox2, "Rom", 48, 24, 213, 17, "Rom version higher then 3.30", false);

    GroupBox3 = groupBox(this, "GroupBox3", 8, 160, 137, 73, "Options");
    UpdKepler = checkBox(GroupBox3, "UpdKepler", 8, 24, 113, 17, "Update Keplers", true);
    UpdTime = checkBox(GroupBox3, "UpdTime", 8, 48, 97, 17, "Update Time", true);

    // Shares a row with GroupBox3, which ends at 145; 160 + 161 = 321 lines its right edge up with
    // the wide boxes.
    GroupBox4 = groupBox(this, "GroupBox4", 160, 160, 161, 73, "Last Keplerfile used");
    LastKep = edit(GroupBox4, "LastKep", 16, 32, 129, 24, 13);

    GroupBox5 = groupBox(this, "GroupBox5", 8, 248, 313, 73, "Path's");
    Label4 = label(GroupBox5, "Label4", 16, 32, 129, 16, "Path for Keplerfiles    :");
    Pathprog = edit(GroupBox5, "Pathprog", 160, 32, 137, 23, 12);

    BitBtn1 = place<vcl::TBitBtn>(this, "BitBtn1", 40, 336, 97, 33);
    // Gets no OnClick here: the kind supplies the closing. Edits not saved before that are lost,
    // as only BitBtn2Click writes.
    BitBtn1->SetKind(vcl::TBitBtnKind::bkClose);
    BitBtn2 = place<vcl::TBitBtn>(this, "BitBtn2", 192, 336, 89, 33);
    BitBtn2->SetCaption("&Save");
    BitBtn2->SetGlyph("save", "save_disabled");
    BitBtn2->OnClick = [this](vcl::TObject* Sender) { BitBtn2Click(Sender); };

    // Runs across the group boxes in one sequence, starting at Commport, where FormActivate also
    // puts the focus.
    SetTabOrder({Commport, BaudRat, Rom, UpdKepler, UpdTime, LastKep, Pathprog, BitBtn1, BitBtn2});

    OnActivate = [this](vcl::TObject* Sender) { FormActivate(Sender); };
}

void TForm1::FormActivate(vcl::TObject* /*Sender*/) {
    // A read that throws ends the loading there: the controls after it keep what they showed, and
    // the focus is not moved.
    zvu::vcl::runGuarded([this] {
        const names::SettingsFile ini(names::kFileName);
        Commport->SetText(
            ini.ReadText(names::kSectionSettings, names::kKeyCommport, kCommportDefault));
        BaudRat->SetText(
            ini.ReadText(names::kSectionSettings, names::kKeyBaudrate, kBaudrateDefault));
        Rom->SetChecked(ini.ReadFlag(names::kSectionSettings, names::kKeyRom, false));
        UpdKepler->SetChecked(ini.ReadFlag(names::kSectionOptions, names::kKeyKepler, false));
        UpdTime->SetChecked(ini.ReadFlag(names::kSectionOptions, names::kKeyTime, false));
        LastKep->SetText(ini.ReadText(names::kSectionFile, names::kKeyLastFile, kLastFileDefault));
        Pathprog->SetText(
            ini.ReadText(names::kSectionFile, names::kKeyPathKepler, kPathKeplerDefault));
        Commport->SetFocus();
    });
}

void TForm1::BitBtn2Click(vcl::TObject* /*Sender*/) {
    zvu::vcl::runGuarded([this] {
        const names::SettingsFile ini(names::kFileName);
        // Section and key must match the pair FormActivate reads for the same control, or a saved
        // value would not come back. Texts are not checked, so an emptied edit is written as empty
        // text.
        ini.WriteText(names::kSectionSettings, names::kKeyCommport, Commport->Text());
        ini.WriteText(names::kSectionSettings, names::kKeyBaudrate, BaudRat->Text());
        ini.WriteFlag(names::kSectionSettings, names::kKeyRom, Rom->Checked());
        ini.WriteFlag(names::kSectionOptions, names::kKeyKepler, UpdKepler->Checked());
        ini.WriteFlag(names::kSectionOptions, names::kKeyTime, UpdTime->Checked());
        ini.WriteText(names::kSectionFile, names::kKeyLastFile, LastKep->Text());
        ini.WriteText(names::kSectionFile, names::kKeyPathKepler, Pathprog->Text());
    });
}

} // namespace zvuconf
