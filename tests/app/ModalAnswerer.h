#pragma once
// Answers the modal message boxes the window shows, as a user would: a timer
// polls QApplication::activeModalWidget() and, for a QMessageBox, records its
// icon and text and clicks the next button of a queue (then the default
// answer). It stops at its deadline so a test never hangs on a box.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace fluxport::app::testing {

class ModalAnswerer : public QObject
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QString details; // the text behind the "Details" button
    };

    explicit ModalAnswerer(int deadlineMs = 60000)
        : m_deadline(deadlineMs)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    // The next boxes are answered with these buttons, in order; afterwards
    // with `fallback` (Ok when the box has it, else No).
    void queue(QMessageBox::StandardButton button) { m_answers.push_back(button); }

    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const
    {
        QStringList out;
        for (const Box& b : m_boxes)
            out << b.text;
        return out;
    }
    bool expired() const { return m_deadline.hasExpired(); }

private:
    void poll()
    {
        if (m_deadline.hasExpired()) {
            m_timer.stop();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_lastBox)
            return;
        m_lastBox = box;
        const QMessageBox::StandardButton defaultButton =
            box->defaultButton()
                ? box->standardButton(static_cast<QAbstractButton*>(box->defaultButton()))
                : QMessageBox::NoButton;
        m_boxes.append(
            {box->icon(), box->text(), box->standardButtons(), defaultButton, box->detailedText()});
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        } else {
            answer = (box->standardButtons() & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
        }
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    QTimer m_timer;
    QDeadlineTimer m_deadline;
    QPointer<QMessageBox> m_lastBox;
    std::deque<QMessageBox::StandardButton> m_answers;
    QList<Box> m_boxes;
};

} // namespace fluxport::app::testing
