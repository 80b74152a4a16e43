// The start-up paths that depend on the program file's name and the builder's installation:
// SaverName (through the shell's display name) and BuilderFolder (registry, then fixed folders).
#pragma once

#include <string>

#include "core/code_page.h"
#include "settings/registry_store.h"

namespace velmor {

// The shell services the load needs; the Win32 side asks the shell, tests answer from a table.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // The file's name as the shell shows it (its long name); the path itself when the shell has none.
    virtual std::string ShellDisplayName(const std::string& path) = 0;
    virtual bool FolderExists(const std::string& folder) = 0;
    // The code page of a settings file that is not UTF-8: the system's ANSI code page on Windows,
    // Windows-1252 where there is no system to ask. Lives as long as the process.
    virtual const AnsiCodePage& SystemAnsiCodePage() { return Windows1252CodePage(); }
};

// Where the builder installs itself when the registry names no folder: the professional edition's
// folder when it exists, else the standard edition's.
extern const char* const kBuilderProFolder;
extern const char* const kBuilderStandardFolder;

// The program file's name without its extension; a short 8.3 name (with "~") is first replaced by
// the shell's display name. When the name ends with the program file's extension (any case), it is
// cut before the first occurrence of that extension; a display name without it stays whole.
std::string SaverNameOf(const std::string& programPath, SettingsHost& host);

// The builder's folder: the default value of "Software\Tolvenmark\<saverName>", else of
// "Software\Tolvenmark\VelmorPro", each followed by "\"; fewer than 3 characters means none was
// found and the fixed installation folders are used.
std::string FindBuilderFolder(const std::string& saverName, RegistryStore& registry, SettingsHost& host);

}  // namespace velmor
