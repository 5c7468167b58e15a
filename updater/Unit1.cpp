#include "updater/Unit1.h"

#include "platform/ascii_text.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/scope.h"
#include "platform/text_file.h"
#include "serial/VXCom32.h"
#include "settings/SettingsFile.h"
#include "settings/integer_text.h"
#include "settings/settings_names.h"
#include "updater/Unit2.h"
#include "updater/exit_code.h"
#include "updater/form_design.h"
#include "updater/hints.h"
#include "vcl/PassEvents.h"
#include "vcl/application.h"
#include "vcl/message_box.h"
#include "vcl/session.h"

#include <cstdio>
#include <initializer_list>

namespace zvupdate {

namespace platform = zvu::platform;
namespace settings = zvu::settings;
namespace vcl = zvu::vcl;

std::int32_t ComPortNumber = 0;
std::int32_t BaudRateSetting = 0;
std::string ElementPath;
std::string LastUploadedFile;
std::string NewestElementFile;
bool UpdateTimeOption = false;
bool UpdateKeplerOption = false;
bool FourDigitYear = false;

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;

void ResetGlobalsForTest() {
    ComPortNumber = 0;
    BaudRateSetting = 0;
    ElementPath.clear();
    LastUploadedFile.clear();
    NewestElementFile.clear();
    UpdateTimeOption = false;
    UpdateKeplerOption = false;
    FourDigitYear = false;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}

namespace {

constexpr int kPassDelayMs = 3000;
const std::string kSeparatorLine(44, '=');
const std::string kCtrlZ(1, '\x1a');

// A label that sizes itself to its caption.
vcl::TLabel* makeLabel(vcl::TGroupBox* parent, const char* name, int left, int top,
                       const char* caption) {
    auto* label = new vcl::TLabel(parent);
    label->SetName(name);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

vcl::TGroupBox* makeGroupBox(vcl::TForm* parent, const char* name, int left, int top, int width,
                             int height, const char* caption) {
    auto* box = new vcl::TGroupBox(parent);
    box->SetName(name);
    box->SetBounds(left, top, width, height);
    box->SetCaption(caption);
    return box;
}

} // namespace

TForm1::TForm1(platform::Clock& clock) : TForm1(clock, TimerStart::Running) {}

TForm1::TForm1(platform::Clock& clock, TimerStart timerStart)
    : m_clock(clock), m_separators(platform::readLocaleSeparators()) {
    buildControls();

    Com = new zvu::T_VXCom32(this);
    Com->SetName("Com");
    Com->SetResponseTime(1000);
    Com->SetBaud(9600);
    Com->SetPort(2);
    Com->SetShowErrors(false);
    Com->SetEndOfResponse(std::string());
    Com->OnTimeout = [this](vcl::TObject* Sender) { ComTimeout(Sender); };

    Timer1 = new vcl::TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(timerStart == TimerStart::Running);
    Timer1->SetInterval(kPassDelayMs);
    Timer1->OnTimer = [this](vcl::TObject* /*Sender*/) { Timer1Timer(); };

    // The date and time separators follow the system's settings while the program runs.
    OnSettingChange = [this](vcl::TObject* /*Sender*/) {
        m_separators = platform::readLocaleSeparators();
    };

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    SetName("Form1");
    SetCaption("Zenivox Updater 2.00 Beta");
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetIcon(kUpdaterIcon);
    SetFont(kDesignFont);
    SetWidth(327);
    SetHeight(275);

    GroupBox1 = makeGroupBox(this, "GroupBox1", 4, 8, 309, 89, "Parameters");
    Label1 = makeLabel(GroupBox1, "Label1", 20, 24, "Com Port    :");
    Label2 = makeLabel(GroupBox1, "Label2", 20, 42, "BaudRate  :");
    Label4 = makeLabel(GroupBox1, "Label4", 148, 24, "Path Keplers  :");
    Label5 = makeLabel(GroupBox1, "Label5", 148, 44, "Time Update  :");
    Label6 = makeLabel(GroupBox1, "Label6", 148, 64, "KeplerUpdate :");
    Label7 = makeLabel(GroupBox1, "Label7", 84, 24, "Label7");
    Label8 = makeLabel(GroupBox1, "Label8", 84, 42, "Label8");
    Label10 = makeLabel(GroupBox1, "Label10", 224, 24, "Label10");
    Label11 = makeLabel(GroupBox1, "Label11", 224, 46, "Label11");
    Label12 = makeLabel(GroupBox1, "Label12", 224, 64, "Label12");

    GroupBox2 = makeGroupBox(this, "GroupBox2", 4, 100, 309, 141, "Info");
    Memo1 = new vcl::TMemo(GroupBox2);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(16, 16, 273, 109);
    Memo1->SetReadOnly(true);
    Memo1->SetBorderStyle(vcl::TBorderStyle::bsNone);
    Memo1->SetColor(vcl::TColor::clBtnFace);
    Memo1->AddLine("Memo1");
}

void TForm1::ComTimeout(vcl::TObject* /*Sender*/) {
    vcl::runGuarded([] { vcl::showOkBox(vcl::applicationTitle(), "Com Time out"); });
}

void TForm1::Timer1Timer() {
    if (m_passEvents != nullptr)
        return; // one pass at a time, whatever fires inside it
    // The windows are painted during the pass but take no input; a close asked for meanwhile
    // is carried out once this handler, and so an error box of the pass, is over.
    vcl::PassEvents passEvents;
    const platform::ScopedValue<vcl::PassEvents*> activePass(m_passEvents, &passEvents);
    vcl::runGuarded([this, &passEvents] {
        try {
            RunUpdate();
        } catch (const settings::SettingsWriteError& error) {
            passEvents.runDeferred();
            vcl::showStandardErrorBox(error.what(), m_settingsWriteHint);
        } catch (...) {
            passEvents.runDeferred(); // the error box comes after all that was read is shown
            throw;
        }
    });
}

void TForm1::FormCreate() {
    vcl::runGuarded([this] { LoadSettings(); });
}

void TForm1::AddLog(const std::string& line) {
    Memo1->AddLine(line);
    // Unattended, nobody sees the window: standard output carries the log as it grows.
    vcl::printLogLine(line);
}

void TForm1::logDeviceFailure(const std::string& line) {
    Memo1->AddLine(line);
    m_deviceStepFailed = true;
    // Standard output is often thrown away by a scheduler; standard error is mailed.
    vcl::printLogAndErrorLine(line);
}

std::string TForm1::startTimeText(const platform::DateTime& local) const {
    const char date = m_separators.dateOr('/');
    const char time = m_separators.timeOr(':');
    char text[64];
    std::snprintf(text, sizeof text, "%04d%c%02d%c%02d %02d%c%02d%c%02d", local.year, date,
                  local.month, date, local.day, local.hour, time, local.minute, time, local.second);
    return text;
}

std::string TForm1::ClockText(const platform::DateTime& utc) const {
    const char date = m_separators.dateOr('/');
    const char time = m_separators.timeOr(':');
    const int year = FourDigitYear ? utc.year : utc.year % 100;
    char text[64];
    std::snprintf(
        text, sizeof text,
        FourDigitYear ? "%04d%c%02d%c%02d %02d%c%02d%c%02d" : "%02d%c%02d%c%02d %02d%c%02d%c%02d",
        year, date, utc.month, date, utc.day, utc.hour, time, utc.minute, time, utc.second);
    return text;
}

void TForm1::LoadSettings() {
    Memo1->Clear();
    AddLog("Zenivox Updater Started :" + startTimeText(m_clock.localNow()));

    hintMissingSettingsFile();
    const settings::SettingsFile ini(settings::kFileName);

    ComPortNumber =
        settings::StrToInt(ini.ReadText(settings::kSectionSettings, settings::kKeyCommport, "0"));
    Label7->SetCaption(std::to_string(ComPortNumber));
    Com->SetPort(ComPortNumber);

    BaudRateSetting =
        settings::StrToInt(ini.ReadText(settings::kSectionSettings, settings::kKeyBaudrate, "0"));
    Label8->SetCaption(std::to_string(BaudRateSetting));
    Com->SetBaud(BaudRateSetting);

    ElementPath = ini.ReadText(settings::kSectionFile, settings::kKeyPathKepler, "0");
    Label10->SetCaption(ElementPath);

    LastUploadedFile = ini.ReadText(settings::kSectionFile, settings::kKeyLastFile, "0");
    AddLog("Last KeplerFile Uploaded: " + LastUploadedFile);

    UpdateTimeOption = ini.ReadFlag(settings::kSectionOptions, settings::kKeyTime, false);
    Label11->SetCaption(UpdateTimeOption ? "Yes " : "No");

    UpdateKeplerOption = ini.ReadFlag(settings::kSectionOptions, settings::kKeyKepler, false);
    Label12->SetCaption(UpdateKeplerOption ? "Yes" : "No");
}

void TForm1::RunUpdate() {
    Timer1->SetEnabled(false);
    if (!CheckFrequencyFile())
        return;
    FindNewestElementFile();
    // Without a match there is nothing to upload, whatever was uploaded last.
    if (UpdateKeplerOption && !NewestElementFile.empty() &&
        !platform::equalsIgnoringAsciiCase(LastUploadedFile, NewestElementFile))
        UploadElements();
    if (UpdateTimeOption)
        UpdateClock();
    AddLog(kSeparatorLine);
    saveLog();
    Pause(5000);
    // A scheduler (or a script) learns from the exit code that the box got nothing.
    if (m_deviceStepFailed)
        vcl::requestExit(code(ExitCode::PortFailed));
    else
        vcl::requestQuit();
}

bool TForm1::CheckFrequencyFile() {
    if (platform::fileExists(ElementPath + "Freq.dat"))
        return true;
    AddLog("Freq.Dat file NOT FOUND, Program aborted");
    vcl::BoxRequest box;
    box.caption = "Error";
    box.text = "Can t Find Freq.dat file in " + ElementPath;
    box.icon = vcl::BoxIcon::Stop;
    box.buttons = {vcl::BoxButton::Abort};
    box.closeCountsAs = vcl::BoxButton::Abort;
    vcl::showBox(box);
    // The box's text does not say why.
    hintMissingFrequencyFile(ElementPath);
    // A scheduler tells this ending from a completed pass by the exit code.
    vcl::requestExit(code(ExitCode::NoFrequencyFile));
    return false;
}

void TForm1::FindNewestElementFile() {
    NewestElementFile = platform::newestMatching(ElementPath, "orbs???n.ele").value_or("");
    AddLog("Last KeplerFile Found  : " + NewestElementFile);

    if (NewestElementFile.empty() || NewestElementFile == LastUploadedFile)
        return;
    // The source is opened first, so one that cannot be read leaves ZVU.ele as it was.
    platform::TextLineReader source(ElementPath + NewestElementFile);
    platform::TextLineWriter staged(ElementPath + "ZVU.ele");
    std::string line;
    while (source.readLine(line))
        staged.writeLine(line);
    source.close();
    staged.close();
}

void TForm1::saveLog() {
    platform::saveTextFile(ElementPath + "ZVU.LOG", Memo1->Lines());
}

void TForm1::Pause(std::int32_t ms) {
    vcl::pausePass(m_clock, m_passEvents, ms);
}

bool TForm1::SendToBox(const std::string& text) {
    if (Com->SendString(text))
        return true;
    logDeviceFailure("Error writing to COM" + std::to_string(Com->Port()) + ": " +
                     Com->LastErrorText());
    Com->Close();
    return false;
}

void TForm1::ReadToMonitor() {
    std::string answer;
    Com->ReadResponse(answer);
    if (Form2 == nullptr)
        return;
    // Within a pass the line goes to the monitor late in the next pause: laying it out takes
    // longer than the send that follows, and would delay it, and painting just after that
    // send would hold back the kernel worker that takes its bytes to the line.
    if (m_passEvents != nullptr)
        m_passEvents->defer([answer] {
            if (Form2 != nullptr)
                Form2->memo1->AddLine(answer);
        });
    else
        Form2->memo1->AddLine(answer);
}

bool TForm1::SendAndRead(const std::string& text, std::int32_t ms) {
    if (!SendToBox(text))
        return false;
    Pause(ms);
    ReadToMonitor();
    return true;
}

bool TForm1::openPort() {
    if (Com->Open())
        return true;
    logDeviceFailure("Error opening COM" + std::to_string(Com->Port()) + ": " +
                     Com->LastErrorText());
    hintPortNotOpened(Com->Port());
    return false;
}

void TForm1::UpdateClock() {
    AddLog("Updating clock Zenivox");
    if (!openPort())
        return;
    const auto sendThenPause = [this](const std::string& text, std::int32_t ms) {
        if (!SendToBox(text))
            return false;
        Pause(ms);
        return true;
    };
    if (!sendThenPause("5", 200) || !sendThenPause("\r", 200))
        return;
    // Read only now, so the box gets a time less than a second old.
    const std::string clockText = ClockText(m_clock.utcNow());
    if (!sendThenPause(clockText + '\r', 100) || !sendThenPause("Q\r", 250))
        return;
    Com->Close();
    Pause(2000);
}

void TForm1::UploadElements() {
    AddLog("Uploaded new kepler file");
    if (Form2 != nullptr) {
        Form2->showMonitor();
        Form2->clearMonitor();
    }
    // A port that cannot open or a write that fails ends the upload without recording it;
    // an unreadable file raises and leaves port and monitor as they are.
    if (!openPort() || !runUploadDialogue()) {
        if (Form2 != nullptr)
            Form2->hideMonitor();
        return;
    }
    Com->Close();
    Pause(4000);
    if (Form2 != nullptr)
        Form2->hideMonitor();
    try {
        settings::SettingsFile(settings::kFileName)
            .WriteText(settings::kSectionFile, settings::kKeyLastFile, NewestElementFile);
    } catch (const settings::SettingsWriteError&) {
        // The box's text names neither the place nor the cause.
        m_settingsWriteHint = settingsNotWrittenHint();
        throw;
    }
}

bool TForm1::runUploadDialogue() {
    Pause(500);
    ReadToMonitor();
    for (const char* keys : {"Q\r", "3", "3", "Y", "N"})
        if (!SendAndRead(keys, 1000))
            return false;
    if (!sendFileLines(ElementPath + "ZVU.ele") || !SendAndRead(kCtrlZ, 5500))
        return false;
    if (!sendFileLines(ElementPath + "freq.dat"))
        return false;
    Pause(1000);
    ReadToMonitor();
    return SendAndRead(kCtrlZ, 5500) && SendAndRead("Q\r", 1000);
}

bool TForm1::sendFileLines(const std::string& fileName) {
    platform::TextLineReader file(fileName);
    std::string line;
    while (file.readLine(line))
        if (!SendAndRead(line + '\r', 250))
            return false;
    file.close();
    return true;
}

} // namespace zvupdate
