#pragma once

#include <QWidget>

class QCheckBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace zvuconf {

// The configuration dialog: shows the seven settings of ZVU.INI and writes them back, as
// typed, when Save is pressed. The controls keep the names the form designer gave them.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Commport = nullptr;
    QLineEdit* BaudRat = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* UpdKepler = nullptr;
    QCheckBox* UpdTime = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* LastKep = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Pathprog = nullptr;
    QCheckBox* Rom = nullptr;

    // Loads the settings into the controls and focuses Commport; runs on the first
    // activation of the window only (a click into it included, before the clicked control
    // acts), so values typed and not saved survive a switch away.
    void FormActivate(QObject* Sender);
    // Writes all seven settings, changed or not, in the order they are shown. A failed
    // write ends the save at that key and goes to the standard error box.
    void BitBtn2Click(QObject* Sender);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activateOnce();

    bool m_activated = false;
    bool m_placed = false;
};

} // namespace zvuconf
