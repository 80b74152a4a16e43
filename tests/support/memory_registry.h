// MemoryRegistry: an in-memory RegistryStore for tests. Key paths match without regard to case, as
// in the registry; values keep their type, so a test can plant a value of the wrong type.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "settings/registry_store.h"

namespace velmor::testing {

class MemoryRegistry : public RegistryStore {
public:
    struct Value {
        bool isDword = true;
        uint32_t dword = 0;
        std::string text;
    };

    void SetDword(const std::string& key, const std::string& name, uint32_t value);
    void SetText(const std::string& key, const std::string& name, const std::string& value);
    void AddKey(const std::string& key);
    // Every key creation and value write fails while this is set.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Values of a key, by lower-case name; nullptr when the key does not exist.
    const std::map<std::string, Value>* ValuesOf(const std::string& key) const;
    size_t KeyCount() const { return keys_.size(); }
    // Registry calls of any kind made so far.
    int Calls() const { return calls_; }

    bool KeyExists(const std::string& key) override;
    RegistryRead ReadDword(const std::string& key, const std::string& name, uint32_t& value) override;
    RegistryRead ReadText(const std::string& key, const std::string& name, std::string& value) override;
    bool CreateKey(const std::string& key) override;
    bool WriteDword(const std::string& key, const std::string& name, uint32_t value) override;
    bool WriteText(const std::string& key, const std::string& name, const std::string& value) override;

private:
    std::map<std::string, std::map<std::string, Value>> keys_;
    bool readOnly_ = false;
    int calls_ = 0;
};

}  // namespace velmor::testing
