#pragma once
// Why the serial line could not be had, in words a user can act on: the
// device, what stands there, the system's reason and, where there is one,
// the remedy. The job's own message ("1. 2.  Kommunikationsfehler 2 mit dem
// Messgerät!") stays as it is; these texts are its details.
//
// The look at the device is made when the open has failed: whether the path
// exists and what it is, whether this user may read and write it, and
// whether a lock file of the serial port lock convention (LCK..<name> in the
// usual lock folders) is held, and by which program.

#include <QSerialPort>
#include <QString>

namespace fluxport::link {

// Opening `device` failed with `error` and the system's `reason` (the
// port's errorString()). One or two German sentences.
QString describeOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                            const QString& reason);

// `device` opened but refused the line settings.
QString describeSettingsRefused(const QString& device, const QString& reason);

// USB discovery found none of the instrument's adapters.
QString describeNoAdapter();

// The lock file of the serial port lock convention that exists for
// `device` (a device path) in one of the usual lock folders; empty when
// none exists. Exposed for tests.
QString lockFileFor(const QString& device);

} // namespace fluxport::link
