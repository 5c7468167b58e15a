#include "Unit3.h"

#include "form_style.h"

namespace zvupdate {

namespace {
constexpr int kClientWidth = 221;
constexpr int kClientHeight = 0;
// A tool frame adds about 4 px on each side and an 18 px small caption.
constexpr QSize kOuterSize(kClientWidth + 8, kClientHeight + 26);
} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Updating Time Zenivox"));
    setWindowIcon(updaterIcon());
    setFont(designFont());
    resize(kClientWidth, kClientHeight);
    centreOnScreen(*this, kOuterSize);
}

} // namespace zvupdate
