/*
 * Keeps the keys in a map of maps, passing both key paths and value names through AsciiLower
 * before a lookup or insert, so spellings that fold alike share one entry. The planting methods
 * change the map directly, while the store's overrides first count the call, even one that then
 * fails. Writes through the overrides need an existing key, so CreateKey or a planting method must
 * come first.
 */
#include "memory_registry.h"

#include "core/text.h"

namespace velmor::testing {

// Creates a missing key and ignores the read-only state, unlike WriteDword.
void MemoryRegistry::SetDword(const std::string& key, const std::string& name, uint32_t value) {
    keys_[AsciiLower(key)][AsciiLower(name)] = Value{true, value, {}};
}

void MemoryRegistry::SetText(const std::string& key, const std::string& name, const std::string& value) {
    keys_[AsciiLower(key)][AsciiLower(name)] = Value{false, 0, value};
}

void MemoryRegistry::AddKey(const std::string& key) { keys_[AsciiLower(key)]; }

// Points into the live map, so later writes show through it.
const std::map<std::string, MemoryRegistry::Value>* MemoryRegistry::ValuesOf(const std::string& key) const {
    auto it = keys_.find(AsciiLower(key));
    return it == keys_.end() ? nullptr : &it->second;
}

bool MemoryRegistry::KeyExists(const std::string& key) {
    ++calls_;
    return keys_.count(AsciiLower(key)) != 0;
}

RegistryRead MemoryRegistry::ReadDword(const std::string& key, const std::string& name, uint32_t& value) {
    ++calls_;
    auto k = keys_.find(AsciiLower(key));
    if (k == keys_.end()) return RegistryRead::Missing;
    auto v = k->second.find(AsciiLower(name));
    if (v == k->second.end()) return RegistryRead::Missing;
    // A value of the other type gives Failed, not Missing, and leaves the caller's `value`
    // untouched.
    if (!v->second.isDword) return RegistryRead::Failed;
    value = v->second.dword;
    return RegistryRead::Ok;
}

RegistryRead MemoryRegistry::ReadText(const std::string& key, const std::string& name, std::string& value) {
    ++calls_;
    auto k = keys_.find(AsciiLower(key));
    if (k == keys_.end()) return RegistryRead::Missing;
    auto v = k->second.find(AsciiLower(name));
    if (v == k->second.end()) return RegistryRead::Missing;
    if (v->second.isDword) return RegistryRead::Failed;
    value = v->second.text;
    return RegistryRead::Ok;
}

bool MemoryRegistry::CreateKey(const std::string& key) {
    ++calls_;
    if (readOnly_) return false;
    // Indexing inserts an empty key or leaves an existing one's values alone, so creating a key
    // twice succeeds.
    keys_[AsciiLower(key)];
    return true;
}

bool MemoryRegistry::WriteDword(const std::string& key, const std::string& name, uint32_t value) {
    ++calls_;
    if (readOnly_) return false;
    auto k = keys_.find(AsciiLower(key));
    if (k == keys_.end()) return false;
    // Replaces the whole entry, so a former text value becomes a dword.
    k->second[AsciiLower(name)] = Value{true, value, {}};
    return true;
}

bool MemoryRegistry::WriteText(const std::string& key, const std::string& name, const std::string& value) {
    ++calls_;
    if (readOnly_) return false;
    auto k = keys_.find(AsciiLower(key));
    if (k == keys_.end()) return false;
    k->second[AsciiLower(name)] = Value{false, 0, value};
    return true;
}

}  // namespace velmor::testing
