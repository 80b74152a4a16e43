/*
 * Reads and writes values under HKEY_CURRENT_USER, opening the key anew for each call and closing
 * it on return. Reads tell a missing value from one that is there but unusable, and change the
 * caller's variable only on Ok.
 */
#include "platform/win32/registry.h"

#include <windows.h>

#include <vector>

#include "platform/win32/unicode.h"
#include "platform/win32/unique_handle.h"

namespace velmor::win32 {
namespace {

using UniqueKey = UniqueHandle<HKEY, RegCloseKey>;

// Key paths may begin with "\" as the system writes them; the registry wants them relative.
std::wstring SubKey(const std::string& key) {
    // For example, "\Software\Name" becomes "Software\Name"; separators further in stay.
    size_t start = 0;
    while (start < key.size() && key[start] == '\\') ++start;
    return Wide(key.substr(start));
}

UniqueKey OpenExisting(const std::string& key, REGSAM access) {
    UniqueKey k;
    // After a failed open there is no key to close, so the handle is let go without RegCloseKey.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, access, k.put()) != ERROR_SUCCESS) k.release();
    return k;
}

}  // namespace

bool Win32RegistryStore::KeyExists(const std::string& key) { return static_cast<bool>(OpenExisting(key, KEY_READ)); }

RegistryRead Win32RegistryStore::ReadDword(const std::string& key, const std::string& name, uint32_t& value) {
    UniqueKey k = OpenExisting(key, KEY_READ);
    // Any failure to open the key, a denied one included, counts as Missing.
    if (!k) return RegistryRead::Missing;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExW(k.get(), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (rc == ERROR_FILE_NOT_FOUND) return RegistryRead::Missing;
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return RegistryRead::Failed;
    value = data;
    return RegistryRead::Ok;
}

RegistryRead Win32RegistryStore::ReadText(const std::string& key, const std::string& name, std::string& value) {
    UniqueKey k = OpenExisting(key, KEY_READ);
    if (!k) return RegistryRead::Missing;
    const std::wstring wname = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // Asks only for type and size, so the buffer can be made to fit.
    LONG rc = RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return RegistryRead::Missing;
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return RegistryRead::Failed;
    // Room for a terminator the stored text may lack.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    // The last element is not offered to the system and stays null. For 10 stored bytes the buffer
    // has 7 elements, of which 12 bytes are offered.
    DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    rc = RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    // A text that outgrew the buffer between the two calls ends here as Failed.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return RegistryRead::Failed;
    // Stored terminators are not part of the text: "ab" with its null is 6 bytes, 3 characters,
    // cut to 2. An odd last byte is lost in the division.
    size_t chars = got / sizeof(wchar_t);
    while (chars > 0 && buffer[chars - 1] == L'\0') --chars;
    value = Utf8(std::wstring(buffer.data(), chars));
    return RegistryRead::Ok;
}

bool Win32RegistryStore::CreateKey(const std::string& key) {
    UniqueKey k;
    // Opens the key when it already exists, which also counts as success, and creates missing
    // parent keys on the way.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, k.put(), nullptr) != ERROR_SUCCESS) {
        k.release();
        return false;
    }
    return true;
}

bool Win32RegistryStore::WriteDword(const std::string& key, const std::string& name, uint32_t value) {
    // Writing does not create the key; CreateKey has to come first, or the write answers false.
    UniqueKey k = OpenExisting(key, KEY_WRITE);
    if (!k) return false;
    DWORD data = value;
    return RegSetValueExW(k.get(), Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof data) == ERROR_SUCCESS;
}

bool Win32RegistryStore::WriteText(const std::string& key, const std::string& name, const std::string& value) {
    UniqueKey k = OpenExisting(key, KEY_WRITE);
    if (!k) return false;
    const std::wstring data = Wide(value);
    // The size is in bytes and includes the terminator, as REG_SZ expects: "ab" is written as 6
    // bytes.
    return RegSetValueExW(k.get(), Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace velmor::win32
