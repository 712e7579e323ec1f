/*
 * Lists the system's serial ports by giving registryAdapterPorts a function that reads text values
 * below HKEY_LOCAL_MACHINE.
 */
#include "link/PortDiscovery.h"
#include "link/win32/RegistryPorts.h"

#include <vector>
#include <windows.h>

namespace fluxport::link {

namespace {
// A text value below HKEY_LOCAL_MACHINE, read-only; every failure reads as
// missing.
std::optional<QString> readMachineText(const QString& key, const QString& value)
{
    const auto* keyName = reinterpret_cast<LPCWSTR>(key.utf16());
    const auto* valueName = reinterpret_cast<LPCWSTR>(value.utf16());
    DWORD bytes = 0;
    // With no buffer, this first call only reports the value's size in bytes.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyName, valueName, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // One wchar_t beyond the reported size keeps the text terminated even when the stored value
    // lacks a terminator; 14 bytes give a buffer of 8.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // A value that grew after the size was taken makes this call fail, and it then reads as
    // missing.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyName, valueName, RRF_RT_REG_SZ, nullptr, text.data(),
                     &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return QString::fromWCharArray(text.data());
}
} // namespace

QList<PortInfo> systemPorts()
{
    return registryAdapterPorts(&readMachineText);
}

} // namespace fluxport::link
