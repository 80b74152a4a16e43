#include "settings/startup_paths.h"

#include "core/text.h"

namespace velmor {

const char* const kBuilderProFolder = "C:\\Program Files\\Tolvenmark\\Velmor Pro\\";
const char* const kBuilderStandardFolder = "C:\\Program Files\\Tolvenmark\\Velmor\\";

std::string SaverNameOf(const std::string& programPath, SettingsHost& host) {
    std::string name = ExtractFileName(programPath);
    // The extension is the program file's own: a long name shown with extensions hidden ("Mr. Adeda")
    // has none, and the text after a dot in it is part of the name.
    const std::string ext = ExtractFileExt(name);
    if (name.find('~') != std::string::npos) {
        // The shell answers with a bare name; when it has none it hands back the path, whose file
        // name is then the short name unchanged.
        std::string shown = ExtractFileName(host.ShellDisplayName(programPath));
        if (!shown.empty()) name = shown;
    }
    if (!ext.empty() && EndsWithText(name, ext)) name.resize(AsciiUpper(name).find(AsciiUpper(ext)));
    return name;
}

std::string FindBuilderFolder(const std::string& saverName, RegistryStore& registry, SettingsHost& host) {
    std::string folder;
    const std::string ownKey = "Software\\Tolvenmark\\" + saverName;
    const std::string proKey = "Software\\Tolvenmark\\VelmorPro";
    std::string value;
    // A default value that is missing or not text counts as empty.
    if (registry.KeyExists(ownKey)) {
        if (registry.ReadText(ownKey, "", value) != RegistryRead::Ok) value.clear();
        folder = value + "\\";
    } else if (registry.KeyExists(proKey)) {
        if (registry.ReadText(proKey, "", value) != RegistryRead::Ok) value.clear();
        folder = value + "\\";
    }
    if (folder.size() < 3) folder = host.FolderExists(kBuilderProFolder) ? kBuilderProFolder : kBuilderStandardFolder;
    return folder;
}

}  // namespace velmor
