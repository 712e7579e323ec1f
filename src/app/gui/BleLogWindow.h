#pragma once
// The Bluetooth LE link's window ("FormBTLE", 640 x 480): the diagnostic log
// of the link, growing as lines are appended, and a button that saves it to a
// file for support. Never shown in normal use; the window opens it with the
// "BLE" button (hidden at start), with Ctrl+Shift+B or from the context menu
// of the connection-type box.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
} // namespace fluxport::common

namespace fluxport::app {

class BleLogWindow : public QWidget
{
    Q_OBJECT
public:
    // Asks for the file to save to; nullopt when the user cancels.
    using SaveFileAsker = std::function<std::optional<QString>(QWidget* parent)>;

    // `log` and `messages` must outlive the window. An empty asker uses a
    // save dialog.
    BleLogWindow(common::DiagnosticLog& log, common::MessageSink& messages,
                 SaveFileAsker asker = {}, QWidget* parent = nullptr);

    // Writes the log to the file the asker names; a failure shows an error
    // box with the reason. False when nothing was saved.
    bool saveToFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();

    common::DiagnosticLog& m_log;
    common::MessageSink& m_messages;
    SaveFileAsker m_asker;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace fluxport::app
