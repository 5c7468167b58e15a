#include "Unit2.h"

#include "form_style.h"

#include <QLabel>
#include <QPalette>

namespace zvupdate {

namespace {
constexpr int kClientWidth = 459;
constexpr int kClientHeight = 358;
// A fixed dialog frame adds about 3 px on each side and a 19 px caption.
constexpr QSize kOuterSize(kClientWidth + 6, kClientHeight + 25);
} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Zenivox Updater Monitor"));
    setFont(designFont());
    setFixedSize(kClientWidth, kClientHeight);

    // Created first, so the memo, which covers it, lies above it.
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("Label1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(152, 264);
    Label1->adjustSize();

    memo1 = new LineMemo(this);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setGeometry(4, 12, 449, 341);
    QPalette palette = memo1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    memo1->setPalette(palette);
    memo1->setCap(kMaxMonitorLines, kMaxMonitorChars);
    memo1->addLine("Memo1");

    centreOnScreen(*this, kOuterSize);
}

void TForm2::showMonitor() {
    show();
    raise();
    activateWindow();
}

void TForm2::clearMonitor() {
    memo1->clearLines();
}

void TForm2::hideMonitor() {
    hide();
}

} // namespace zvupdate
