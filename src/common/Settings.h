#pragma once
// Per-user text settings addressed by group, application and value name. On
// Windows they live in HKEY_CURRENT_USER\Software\<group>\<app>, elsewhere in
// the user's configuration folder (~/.config/<group>/<app>.conf).
//
// The product uses group "VKM", application "FLUXPORTXML" and the values
// "VON" (fetch file), "ZUM" (send file), "BTLE_DEVICE" (last Bluetooth LE
// instrument) and the instrument codes of InstrumentCodes.h.

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace fluxport::common {

class MessageSink;

inline constexpr char16_t kSettingsGroup[] = u"VKM";
inline constexpr char16_t kSettingsApp[] = u"FLUXPORTXML";

class UserSettings
{
public:
    // Opens the settings store of one group/application pair. The default
    // opens the platform's per-user store without system-wide fallbacks;
    // tests pass one that opens an INI file in a temporary folder.
    using Opener =
        std::function<std::unique_ptr<QSettings>(const QString& group, const QString& app)>;

    explicit UserSettings(MessageSink& messages, Opener opener = {});

    // Opener for INI files <folder>/<group>/<app>.ini (tests, portable use).
    static Opener iniFolder(const QString& folder);

    // The stored text, "-1" when the group, the application or the value
    // does not exist; a stored empty text reads as empty.
    QString ReadRegistryUser(const QString& group, const QString& app, const QString& name) const;

    // Stores `wert`, creating group and application as needed. A failure
    // shows the information box "<error class> error raised, with message :
    // <message>" and is otherwise ignored.
    void WriteRegistryUser(const QString& group, const QString& app, const QString& name,
                           const QString& wert);

    // The product's own settings (group "VKM", application "FLUXPORTXML").
    QString read(const QString& name) const;
    void write(const QString& name, const QString& wert);

private:
    MessageSink& m_messages;
    Opener m_opener;
};

} // namespace fluxport::common
