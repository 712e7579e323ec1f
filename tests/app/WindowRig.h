#pragma once
// A window under test: settings in an INI folder and the scratch store in a
// private folder of one temporary directory, a recording or a real message
// sink, a scripted file picker, a Bluetooth LE link with settable flags and,
// when asked for, the simulated instrument behind a USB adapter with the
// analyser's identity.

#include "AppTestSupport.h"
#include "app/gui/FilePicker.h"
#include "app/gui/FormMain.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"

#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace fluxport::app::testing {

// The child widget of `window` with the object name `name`, or null.
template <typename W> W* control(QWidget& window, const char* name)
{
    return window.findChild<W*>(QLatin1String(name));
}

class ScriptedFilePicker : public FilePicker
{
public:
    std::deque<std::optional<QString>> answers;
    QStringList asked; // "save <current>", "open <current>"

    std::optional<QString> saveFileName(QWidget*, const QString& current) override
    {
        asked << QStringLiteral("save ") + current;
        return next();
    }
    std::optional<QString> openFileName(QWidget*, const QString& current) override
    {
        asked << QStringLiteral("open ") + current;
        return next();
    }

private:
    std::optional<QString> next()
    {
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The port the fake discovery reports for the simulated instrument.
inline link::PortInfo simulatedAdapter()
{
    link::PortInfo port;
    port.portName = QStringLiteral("ttySIM0");
    port.systemLocation = QStringLiteral("sim0");
    port.vendorId = 0x10C4;
    port.productId = 0x8310;
    port.serialNumber = QStringLiteral("0001");
    return port;
}

struct WindowRig
{
    WindowRig()
        : settingsOpener(common::UserSettings::iniFolder(dir.filePath(QStringLiteral("settings"))))
        , settings(recorder, settingsOpener)
    {}

    // Settings as a previous run left them.
    void store(const QString& name, const QString& value) { settings.write(name, value); }

    // Serves `profile` behind a USB adapter found by discovery.
    void plugInstrument(const sim::Profile& profile = sim::defaultProfile())
    {
        instrument = std::make_unique<sim::Instrument>(profile);
        adapterPresent = true;
    }

    FormMainOptions options(bool realBoxes = false)
    {
        FormMainOptions o;
        o.session.arguments = arguments;
        o.session.settingsOpener = settingsOpener;
        o.session.storeFolder =
            storeFolder.isEmpty() ? dir.filePath(QStringLiteral("store")) : storeFolder;
        o.session.environment = QProcessEnvironment();
        o.session.bleLink = &ble;
        const bool present = adapterPresent;
        o.session.portLister = [present] {
            return present ? QList<link::PortInfo>{simulatedAdapter()} : QList<link::PortInfo>{};
        };
        sim::Instrument* served = instrument.get();
        o.session.deviceFactory = [served](const QString& name) -> std::unique_ptr<QIODevice> {
            if (!served || !name.startsWith(QStringLiteral("sim")))
                return nullptr;
            return std::make_unique<sim::SimulatorDevice>(*served);
        };
        o.messages = realBoxes ? nullptr : &recorder;
        o.filePicker = &picker;
        o.terminate = [this](int code) { exitCodes.append(code); };
        return o;
    }

    std::unique_ptr<FormMain> open(bool realBoxes = false)
    {
        return std::make_unique<FormMain>(options(realBoxes));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    common::UserSettings::Opener settingsOpener;
    common::RecordingMessageSink recorder;
    common::UserSettings settings;
    ScriptedFilePicker picker;
    FakeBleLink ble;
    std::unique_ptr<sim::Instrument> instrument;
    bool adapterPresent = false;
    QStringList arguments;
    QString storeFolder;
    QList<int> exitCodes;
};

} // namespace fluxport::app::testing
