// RegistryStore: the part of the current user's registry the settings need. Key paths are relative
// to HKEY_CURRENT_USER and use "\" ("Software\Tolvenmark\saver.scr"). The Win32 side lives in
// platform/win32/; tests use an in-memory double. Nothing here shows a message.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

enum class RegistryRead {
    Ok,
    Missing,  // the key or the value does not exist
    Failed,   // the value has another type, or the registry refused the read
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // Whether the key exists (opening it without creating it succeeds).
    virtual bool KeyExists(const std::string& key) = 0;
    // A REG_DWORD value; any other type is Failed.
    virtual RegistryRead ReadDword(const std::string& key, const std::string& name, uint32_t& value) = 0;
    // A text value (REG_SZ or REG_EXPAND_SZ, unexpanded); name "" is the key's default value.
    virtual RegistryRead ReadText(const std::string& key, const std::string& name, std::string& value) = 0;
    // Opens the key, creating it and any missing parents; false when that fails.
    virtual bool CreateKey(const std::string& key) = 0;
    // Writes a REG_DWORD value into an existing or creatable key; false on failure.
    virtual bool WriteDword(const std::string& key, const std::string& name, uint32_t value) = 0;
    // Writes a REG_SZ value into an existing or creatable key; false on failure.
    virtual bool WriteText(const std::string& key, const std::string& name, const std::string& value) = 0;
};

}  // namespace velmor
