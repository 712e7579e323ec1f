#pragma once
// The file pickers of the window ("..." buttons): a save dialog for the
// fetch file and an open dialog for the send file, both with the filter
// "ZIV 2012 Dateien (*.xml)". nullopt when the user cancels.

#include <QString>

#include <optional>

class QWidget;

namespace fluxport::app {

inline constexpr QStringView kZivFileFilter = u"ZIV 2012 Dateien (*.xml)";

class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& current) = 0;
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& current) = 0;
};

// QFileDialog, Qt's own (not the desktop's native one).
class DialogFilePicker : public FilePicker
{
public:
    std::optional<QString> saveFileName(QWidget* parent, const QString& current) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& current) override;
};

} // namespace fluxport::app
