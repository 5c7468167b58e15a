/*
 * Answers modal message boxes from a timer, which keeps firing inside the event loop a modal box
 * runs while the test's own call is blocked. Each tick handles at most one visible box: it records
 * the contents, picks a button, runs the beforeAnswer hook and clicks.
 */
#include "tests/support/box_answerer.h"

#include "vcl/qt/text_codec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace zvu::test {

BoxAnswerer::BoxAnswerer() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

void BoxAnswerer::queue(const QString& buttonCaption, int times) {
    for (int i = 0; i < times; ++i)
        m_answers.push_back(buttonCaption);
}

void BoxAnswerer::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    Seen entry;
    entry.caption = vcl::fromQString(box->windowTitle());
    entry.text = vcl::fromQString(box->text());
    entry.icon = static_cast<int>(box->icon());
    QAbstractButton* fallback = nullptr;
    QAbstractButton* chosen = nullptr;
    const QString wanted = m_answers.empty() ? QString() : m_answers.front();
    for (QAbstractButton* button : box->buttons()) {
        entry.buttons.push_back(vcl::fromQString(button->text()));
        fallback = button;
        if (!wanted.isEmpty() && button->text() == wanted)
            chosen = button;
    }
    if (wanted.isEmpty()) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("OK"))
                chosen = button;
    } else {
        // The queued answer is used up even when no button carries that caption; the box then gets
        // its last button.
        m_answers.pop_front();
    }
    if (chosen == nullptr)
        chosen = fallback;
    // Recorded before the hook runs, so beforeAnswer can already find this box in seen.
    seen.push_back(std::move(entry));
    if (beforeAnswer)
        beforeAnswer();
    if (chosen != nullptr)
        chosen->click();
    else
        box->close();
}

} // namespace zvu::test
