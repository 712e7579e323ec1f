#pragma once
// Test doubles of the application core: a data exchange that plays a
// scripted fetch and send and writes marker files instead of documents, a
// status sink that records, and a Bluetooth LE link with settable flags.

#include "app/core/BleLink.h"
#include "app/core/DataExchange.h"
#include "common/StatusSink.h"

#include <QFile>
#include <QStringList>

#include <functional>

namespace fluxport::app::testing {

// Writes `text` into `name`; false when it cannot.
inline bool writeMarker(const QString& name, const QString& text)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Succeeds for empty text too, since write returns 0 then; only an open or write error gives
    // false.
    return file.write(text.toUtf8()) >= 0;
}

// An unreadable or missing file reads as an empty string, the same as an empty marker.
inline QString readMarker(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class FakeDataExchange : public DataExchange
{
public:
    // The arguments of one xziv_make call, kept in makeCalls in call order.
    struct MakeCall
    {
        QString path;
        QString in_file;
        bool only_info;
    };

    // What the fetch does; default: success.
    std::function<bool(QString& error_text)> make = [](QString& error_text) {
        error_text.clear();
        return true;
    };
    // How the customer document is judged; default: ready, nothing to write.
    std::function<zivimport::DocumentCheck(const QString& file)> check = [](const QString&) {
        zivimport::DocumentCheck ready;
        ready.ready = true;
        return ready;
    };
    // What the send does; default: writes "STATE_OK" into the result file.
    // False: the send failed ("Kommunikationsfehler 3 mit Geraet!").
    std::function<bool(const QString& file, const QString& result)> read =
        [](const QString&, const QString& result) {
            return writeMarker(result, QStringLiteral("STATE_OK"));
        };
    // When false, xziv_write reports failure and, by short-circuit, writes no marker file.
    bool writeSucceeds = true;
    // Returned unchanged by storeProblem; empty unless a test sets it.
    QString problem;

    QList<MakeCall> makeCalls;
    QStringList calls;  // "make", "write <name>", "failure <name>|<txt>|<only_info>", ...
    QStringList checks; // the documents judged, in order

    QString storeProblem() const override { return problem; }
    bool xziv_make(const QString& path, const QString& in_file, QString& error_text,
                   bool only_info) override
    {
        calls.append(QStringLiteral("make"));
        makeCalls.append({path, in_file, only_info});
        // The call is recorded before the scripted make runs, so it shows in calls and makeCalls
        // even when make fails.
        return make(error_text);
    }
    bool xziv_write(const QString& name) override
    {
        calls.append(QStringLiteral("write ") + name);
        return writeSucceeds && writeMarker(name, QStringLiteral("STATE_OK"));
    }
    bool xziv_write_failure(const QString& name, const QString& txt, bool only_info) override
    {
        calls.append(QStringLiteral("failure %1|%2|%3").arg(name, txt).arg(only_info));
        // The marker carries the failure text after "STATE_ERROR ", so readMarker lets a test
        // check which text was written.
        return writeMarker(name, QStringLiteral("STATE_ERROR ") + txt);
    }
    bool xziv_write_transmissionResult(const QString& name, bool state,
                                       const QString& err_text) override
    {
        calls.append(QStringLiteral("result %1|%2|%3").arg(name).arg(state).arg(err_text));
        // The state picks the marker's prefix; the error text follows it even on success.
        return writeMarker(name,
                           (state ? QStringLiteral("STATE_OK ") : QStringLiteral("STATE_ERROR ")) +
                               err_text);
    }
    void xziv_clear_device_info() override { calls.append(QStringLiteral("clear")); }
    zivimport::DocumentCheck checkSendDocument(const QString& fileName) override
    {
        checks.append(fileName);
        return check(fileName);
    }
    zivimport::TransferResult sendCheckedDocument(const QString& fileName,
                                                  const QString& resultFile) override
    {
        calls.append(QStringLiteral("read %1|%2").arg(fileName, resultFile));
        zivimport::TransferResult result;
        // The scripted read decides stateOk; only a false result gets the fixed communication
        // error text.
        result.stateOk = read(fileName, resultFile);
        if (!result.stateOk)
            result.errorText = QStringLiteral("Kommunikationsfehler 3 mit Geraet!");
        // Whether a document was written is judged by the result file existing after read,
        // whatever created it, so a scripted read that writes nothing yields false.
        result.documentWritten = QFile::exists(resultFile);
        return result;
    }
    bool bShutdown() const override { return shutdown; }
    void setShutdown(bool on) override { shutdown = on; }

    bool shutdown = false;
};

class RecordingStatusSink : public common::StatusSink
{
public:
    void setStatus(const QString& text) override { statuses.append(text); }
    void setProgress(int done, int total) override { progress.append({done, total}); }
    // On an empty list value(-1) returns an empty string instead of failing.
    QString last() const { return statuses.value(statuses.size() - 1); }

    QStringList statuses;
    QList<QPair<int, int>> progress;
};

class FakeBleLink : public BleLink
{
public:
    bool ready = false;
    bool connected = false;
    bool error = false;
    bool shutdown = false;
    QStringList found;
    bool openSucceeds = true;
    QList<int> opened;
    int disconnects = 0;
    int discoveries = 0;

    bool bMldpReady() const override { return ready; }
    bool IsConnected() const override { return connected; }
    bool bError() const override { return error; }
    bool bShutdown() const override { return shutdown; }
    void setShutdown(bool on) override { shutdown = on; }
    // The argument is ignored; only the number of discoveries is counted.
    void BTinit(int) override { ++discoveries; }
    QStringList labels() const override { return found; }
    // Every attempt is recorded in opened, failed ones too; why is filled only on failure and only
    // when a pointer is given.
    bool BTOpen(int index, QString* why) override
    {
        opened.append(index);
        if (!openSucceeds && why)
            *why = QStringLiteral("not paired");
        return openSucceeds;
    }
    void disconnectAndRelease() override { ++disconnects; }
};

} // namespace fluxport::app::testing
