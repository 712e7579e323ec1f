/*
 * Shows the link's diagnostic log in a read-only, unwrapped text view and saves it on request.
 * Each time the window is shown, the view is refilled from the whole log; while it is visible,
 * every appended line is added as it arrives. Saving asks the injected asker (by default a save
 * dialog) for a file name and reports a failed write through the message sink, including the
 * reason.
 */
#include "app/gui/BleLogWindow.h"

#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fluxport::app {

namespace {

constexpr QSize kClientSize{640, 480};
constexpr QStringView kCaption = u"FormBTLE";
constexpr QStringView kSaveText = u"Protokoll speichern...";
constexpr QStringView kSaveFilter = u"Textdateien (*.txt);;Alle Dateien (*)";
constexpr QStringView kSaveFailed = u"Protokoll nicht gespeichert: ";

std::optional<QString> askWithDialog(QWidget* parent)
{
    const QString name = QFileDialog::getSaveFileName(parent, kSaveText.toString(), QString(),
                                                      kSaveFilter.toString());
    // The dialog returns an empty string on cancel; that becomes nullopt, so saveToFile does
    // nothing.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

BleLogWindow::BleLogWindow(common::DiagnosticLog& log, common::MessageSink& messages,
                           SaveFileAsker asker, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
    , m_messages(messages)
    , m_asker(asker ? std::move(asker) : SaveFileAsker(&askWithDialog))
{
    setObjectName(QStringLiteral("Formbtle"));
    setWindowTitle(kCaption.toString());
    resize(kClientSize);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_save = new QPushButton(kSaveText.toString(), this);
    m_save->setObjectName(QStringLiteral("btnSaveLog"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] { saveToFile(); });
    // Lines arriving while the window is hidden are picked up when it is
    // shown (the log may have dropped old lines or been cleared meanwhile).
    connect(&m_log, &common::DiagnosticLog::lineAppended, Memo1, [this](const QString& line) {
        if (isVisible())
            Memo1->appendPlainText(line);
    });
}

void BleLogWindow::showEvent(QShowEvent* event)
{
    // The reload runs before the base handler, so the view already holds the full log when the
    // window appears.
    reload();
    QWidget::showEvent(event);
}

void BleLogWindow::reload()
{
    // The reload replaces the text wholesale rather than appending, so lines already added while
    // the window was visible are not doubled.
    Memo1->setPlainText(m_log.lines().join(u'\n'));
}

bool BleLogWindow::saveToFile()
{
    const std::optional<QString> name = m_asker(this);
    if (!name)
        return false;
    QString error;
    // The reason reported by saveTo is appended to the fixed prefix in the error box, and nothing
    // counts as saved.
    if (!m_log.saveTo(*name, &error)) {
        m_messages.ShowError(kSaveFailed.toString() + error);
        return false;
    }
    return true;
}

} // namespace fluxport::app
