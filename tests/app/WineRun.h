#pragma once
// The Windows programs under Wine, for the same whole-job tests that run the
// Linux programs. With FLUXPORT_WINDOWS_BIN_DIR set (`make windows-test`
// sets it to build-windows/bin) the console tool of a test is
// fluxport.exe from there, run by Wine:
//  - in the Wine prefix WINEPREFIX, which scripts/windows-test prepares:
//    HKLM\Software\Wine\Ports maps COM5 to wineLinePath(), a link the
//    simulator makes to its pseudo-terminal (SimProcess adds --link);
//  - "--port <device>" becomes "--port COM5", so the program opens the
//    simulator's line through the Windows serial API;
//  - absolute file names become names on Wine's drive Z: ("/tmp/x" ->
//    "Z:\tmp\x");
//  - the program's CR LF line ends on its output streams become LF.
// One prefix, one COM5, one scratch store (%TEMP%\vkm): the tests that use
// it must not run side by side (ctest RESOURCE_LOCK wine).

#include <QDir>
#include <QString>
#include <QStringList>

namespace fluxport::app::testing {

// The folder of the Windows programs; empty: the Linux programs run.
inline QString windowsBinDir()
{
    return qEnvironmentVariable("FLUXPORT_WINDOWS_BIN_DIR");
}

inline bool underWine()
{
    return !windowsBinDir().isEmpty();
}

inline QString wineProgram()
{
    const QString wine = qEnvironmentVariable("FLUXPORT_WINE");
    return wine.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : wine;
}

inline QString wineComPort()
{
    return QStringLiteral("COM5");
}

// The link to the simulator's pseudo-terminal that COM5 stands for.
inline QString wineLinePath()
{
    return qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/simulator-line");
}

// "/tmp/x/y.xml" -> "Z:\tmp\x\y.xml"; anything not absolute stays as it is.
inline QString wineFileName(const QString& name)
{
    if (!name.startsWith(u'/'))
        return name;
    return QStringLiteral("Z:") + QDir::toNativeSeparators(name).replace(u'/', u'\\');
}

inline QStringList wineArguments(const QStringList& arguments)
{
    QStringList mapped;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0 && arguments.at(i - 1) == QStringLiteral("--port"))
            mapped << wineComPort();
        else
            mapped << wineFileName(arguments.at(i));
    }
    return mapped;
}

inline QString withoutCarriageReturns(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace fluxport::app::testing
