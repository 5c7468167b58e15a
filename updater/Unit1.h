#pragma once

#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TTimer.h"
#include "platform/clock.h"
#include "platform/locale_separators.h"

#include <cstdint>
#include <string>

namespace zvu {
class T_VXCom32;
namespace vcl {
class PassEvents;
}
} // namespace zvu

namespace zvupdate {

class TForm1;
class TForm2;
class TForm3;

// The updater's globals: zero, empty or false at program start; LoadSettings sets the first
// six once, the pass sets NewestElementFile.
extern std::int32_t ComPortNumber;
extern std::int32_t BaudRateSetting;
extern std::string ElementPath; // a plain prefix of file names: it ends with '/'
extern std::string LastUploadedFile;
extern std::string NewestElementFile;
extern bool UpdateTimeOption;
extern bool UpdateKeplerOption;
// Sends the clock with a four-digit year. Nothing sets it: the box expects two digits.
extern bool FourDigitYear;

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;

// Puts every global above back to its start value (tests run many passes in one process).
void ResetGlobalsForTest();

// The main window: settings display, log memo, the serial component and the one-shot pass.
class TForm1 : public zvu::vcl::TForm {
public:
    enum class TimerStart { Running, Stopped };

    explicit TForm1(zvu::platform::Clock& clock);
    // With TimerStart::Stopped, Timer1 is built (3000 ms, its handler attached) but not
    // enabled, so a test runs the pass by calling Timer1Timer() itself.
    TForm1(zvu::platform::Clock& clock, TimerStart timerStart);
    ~TForm1() override;

    zvu::vcl::TGroupBox* GroupBox1 = nullptr;
    zvu::vcl::TLabel* Label1 = nullptr;
    zvu::vcl::TLabel* Label2 = nullptr;
    zvu::vcl::TLabel* Label4 = nullptr;
    zvu::vcl::TLabel* Label5 = nullptr;
    zvu::vcl::TLabel* Label6 = nullptr;
    zvu::vcl::TLabel* Label7 = nullptr;
    zvu::vcl::TLabel* Label8 = nullptr;
    zvu::vcl::TLabel* Label10 = nullptr;
    zvu::vcl::TLabel* Label11 = nullptr;
    zvu::vcl::TLabel* Label12 = nullptr;
    zvu::vcl::TGroupBox* GroupBox2 = nullptr;
    zvu::T_VXCom32* Com = nullptr;
    zvu::vcl::TTimer* Timer1 = nullptr;
    zvu::vcl::TMemo* Memo1 = nullptr;

    // Event handlers; each runs its body guarded, so a failure ends in the standard error box.
    void ComTimeout(zvu::vcl::TObject* Sender);
    void Timer1Timer();
    void FormCreate();

    // Start-up: starts the log, reads ZVU.INI into the globals, sets Com and the labels.
    void LoadSettings();
    // The pass: frequency file check, newest element file, upload, clock, log file, quit.
    void RunUpdate();
    // True when the frequency file is there; otherwise logs, shows the "Error" dialog and
    // asks the program to quit.
    bool CheckFrequencyFile();
    // Sets NewestElementFile, logs it and stages it as ZVU.ele when it is new.
    void FindNewestElementFile();
    // Holds the pass for ms milliseconds of the tick counter, never less. The windows are
    // painted meanwhile, but no input is taken and no timer of the program fires.
    void Pause(std::int32_t ms);

    // The pacing of a device dialogue. A send that fails logs "Error writing to COM<n>: ...",
    // closes the port and gives false, which ends the dialogue.
    bool SendToBox(const std::string& text);
    // Takes what the box has sent and adds it as the last line of the monitor memo.
    void ReadToMonitor();
    bool SendAndRead(const std::string& text, std::int32_t ms);

    // Sets the box's clock to UTC.
    void UpdateClock();
    // Uploads ZVU.ele and freq.dat to the box and records the file as uploaded.
    void UploadElements();

    // Adds a line to the log memo; every log line goes through here.
    void AddLog(const std::string& line);

    // The clock text for the box: "YY/MM/DD HH:MM:SS" (four-digit year with FourDigitYear),
    // with the locale's separators.
    std::string ClockText(const zvu::platform::DateTime& utc) const;

    const zvu::platform::LocaleSeparators& localeSeparators() const { return m_separators; }
    void setLocaleSeparators(const zvu::platform::LocaleSeparators& separators) {
        m_separators = separators;
    }

private:
    void buildControls();
    std::string startTimeText(const zvu::platform::DateTime& local) const;
    // Opens Com; on failure logs "Error opening COM<n>: <reason>" and gives false.
    bool openPort();
    // A device step failed: the line goes to the log (and, unattended, to standard error),
    // and the pass that completes ends with exit code 3 when unattended.
    void logDeviceFailure(const std::string& line);
    bool runUploadDialogue();
    bool sendFileLines(const std::string& fileName);
    void saveLog();

    zvu::platform::Clock& m_clock;
    zvu::platform::LocaleSeparators m_separators;
    bool m_deviceStepFailed = false;
    // Where the settings could not be written, and why, for the hint after the box.
    std::string m_settingsWriteHint;
    // While the pass runs: how its pauses treat events.
    zvu::vcl::PassEvents* m_passEvents = nullptr;
};

} // namespace zvupdate
