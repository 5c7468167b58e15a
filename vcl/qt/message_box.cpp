/*
 * Shows a BoxRequest as a modal QMessageBox and maps the clicked button back to its BoxButton
 * through a table of button pointers. An unattended run is answered before any widget is created.
 */
#include "vcl/message_box.h"

#include "vcl/qt/text_codec.h"
#include "vcl/session.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace zvu::vcl {

namespace {

QMessageBox::Icon toQtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Stop:
        return QMessageBox::Critical;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString caption(BoxButton button) {
    switch (button) {
    case BoxButton::Abort:
        return QStringLiteral("&Abort");
    case BoxButton::Retry:
        return QStringLiteral("&Retry");
    case BoxButton::Ok:
        break;
    }
    return QStringLiteral("OK");
}

} // namespace

std::optional<BoxButton> showBox(const BoxRequest& request) {
    if (unattended())
        return answerBoxUnattended(request);
    QMessageBox box(toQtIcon(request.icon), toQString(request.caption), QString());
    // A message may quote a file name or a value: never take it for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(toQString(request.text));
    std::map<QAbstractButton*, BoxButton> answers;
    for (BoxButton button : request.buttons) {
        // ActionRole carries no accept or reject meaning, so with several buttons Escape and the
        // window's close work only if closeCountsAs names one of them. With Abort and Retry and
        // closeCountsAs Abort, Escape counts as a click on Abort and the table returns Abort.
        QPushButton* qtButton = box.addButton(caption(button), QMessageBox::ActionRole);
        answers[qtButton] = button;
        if (request.defaultButton == button)
            box.setDefaultButton(qtButton);
        if (request.closeCountsAs == button)
            box.setEscapeButton(qtButton);
    }
    if (!request.defaultButton)
        box.setDefaultButton(nullptr);
    box.exec();
    if (auto it = answers.find(box.clickedButton()); it != answers.end())
        return it->second;
    // Reached when the box ended without a click on a button from the table.
    return request.closeCountsAs;
}

} // namespace zvu::vcl
