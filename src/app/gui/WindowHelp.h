#pragma once
// The text `fluxportxml --help` prints. Needs no QApplication.

#include <QString>

namespace fluxport::app {

QString windowHelp();

} // namespace fluxport::app
