/*
 * Reads and writes per-user text values through a QSettings store that a replaceable opener hands
 * out for each call. Every read or write opens a fresh store and drops it on return, so nothing is
 * held between calls. read and write pin the group and application to the product's own pair. Only
 * write reports failures, through the message sink.
 */
#include "common/Settings.h"

#include "common/MessageSink.h"

#include <QDir>
#include <QSettings>

namespace fluxport::common {

namespace {
std::unique_ptr<QSettings> openNative(const QString& group, const QString& app)
{
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, group, app);
    // Only the user's own values count; organisation-wide and system files
    // must not answer for a value the user never stored.
    settings->setFallbacksEnabled(false);
    return settings;
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("the settings file cannot be written (access denied or disk full)");
    case QSettings::FormatError:
        return QStringLiteral("the settings file is damaged");
    case QSettings::NoError:
        break;
    }
    // NoError gives an empty text; write asks for this text only after a status other than
    // NoError.
    return {};
}
} // namespace

// An empty Opener, which is the default argument, falls back to the platform's native per-user
// store.
UserSettings::UserSettings(MessageSink& messages, Opener opener)
    : m_messages(messages)
    , m_opener(opener ? std::move(opener) : Opener(&openNative))
{}

UserSettings::Opener UserSettings::iniFolder(const QString& folder)
{
    // The folder is captured by value, so the opener outlives the caller's string; group "VKM" and
    // app "FLUXPORTXML" open <folder>/VKM/FLUXPORTXML.ini.
    return [folder](const QString& group, const QString& app) {
        auto settings = std::make_unique<QSettings>(
            QDir(folder).filePath(group + QLatin1Char('/') + app + QStringLiteral(".ini")),
            QSettings::IniFormat);
        settings->setFallbacksEnabled(false);
        return settings;
    };
}

QString UserSettings::ReadRegistryUser(const QString& group, const QString& app,
                                       const QString& name) const
{
    const std::unique_ptr<QSettings> settings = m_opener(group, app);
    if (!settings || !settings->contains(name))
        return QStringLiteral("-1");
    return settings->value(name).toString();
}

void UserSettings::WriteRegistryUser(const QString& group, const QString& app, const QString& name,
                                     const QString& wert)
{
    const std::unique_ptr<QSettings> settings = m_opener(group, app);
    if (!settings)
        return;
    settings->setValue(name, wert);
    // sync writes the change at once and updates the status; reading status before it would not
    // reveal a failed write.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        m_messages.ShowInfo(QStringLiteral("QSettings error raised, with message : ") +
                            statusText(settings->status()) + QStringLiteral(" (") +
                            settings->fileName() + u')');
    }
}

QString UserSettings::read(const QString& name) const
{
    return ReadRegistryUser(QString::fromUtf16(kSettingsGroup), QString::fromUtf16(kSettingsApp),
                            name);
}

void UserSettings::write(const QString& name, const QString& wert)
{
    WriteRegistryUser(QString::fromUtf16(kSettingsGroup), QString::fromUtf16(kSettingsApp), name,
                      wert);
}

} // namespace fluxport::common
