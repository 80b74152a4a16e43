// Feeds arbitrary bytes to the settings file reader (UTF-8, ANSI, or UTF-16 after its byte-order mark),
// then checks that reads never fail, that a store nothing was written to saves the bytes it read, and
// that the saved text reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmor::IniStore;
    std::string text(reinterpret_cast<const char*>(data), size);
    IniStore ini;
    ini.LoadFromText(text);
    if (ini.ToText() != text) std::abort();
    for (const auto& section : ini.Sections()) {
        for (const auto& key : ini.Keys(section)) {
            (void)ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 3);
            (void)ini.ReadBool(section, key, true);
        }
    }
    ini.WriteInteger("Set", "MouseMove", 1);
    ini.WriteString("Caption", "FontName", "MS Sans Serif");
    std::string saved = ini.ToText();
    IniStore again;
    again.LoadFromText(saved);
    if (again.ToText() != saved) std::abort();
    if (again.ReadInteger("set", "mousemove", 0) != 1) std::abort();
    return 0;
}
