// The registry under HKEY_CURRENT_USER, as the settings' RegistryStore sees it. Every key is opened
// for the one call and closed again; nothing is cached between calls.
#pragma once

#include "settings/registry_store.h"

namespace velmor::win32 {

class Win32RegistryStore : public RegistryStore {
public:
    bool KeyExists(const std::string& key) override;
    RegistryRead ReadDword(const std::string& key, const std::string& name, uint32_t& value) override;
    RegistryRead ReadText(const std::string& key, const std::string& name, std::string& value) override;
    bool CreateKey(const std::string& key) override;
    bool WriteDword(const std::string& key, const std::string& name, uint32_t value) override;
    bool WriteText(const std::string& key, const std::string& name, const std::string& value) override;
};

}  // namespace velmor::win32
