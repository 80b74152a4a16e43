#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "settings/startup_paths.h"
#include "tests/support/memory_registry.h"

namespace velmor {
namespace {

using testing::MemoryRegistry;

// Answers the shell's questions from tables.
class FakeHost : public SettingsHost {
public:
    std::map<std::string, std::string> displayNames;
    std::set<std::string> folders;
    std::string ShellDisplayName(const std::string& path) override {
        auto it = displayNames.find(path);
        return it == displayNames.end() ? path : it->second;
    }
    bool FolderExists(const std::string& folder) override { return folders.count(folder) != 0; }
};

struct NameCase {
    const char* path;
    const char* shown;  // what the shell shows; nullptr when it has no answer
    const char* expected;
};

TEST(SaverName, TakesTheLongNameAndCutsTheExtension) {
    const NameCase cases[] = {
        {"C:\\Savers\\Razud Adeda.scr", nullptr, "Razud Adeda"},               // long name as started
        {"C:\\SAVERS\\RADOVE~1.SCR", "Razud Adeda.scr", "Razud Adeda"},         // short name: the shell's name
        {"C:\\SAVERS\\RADOVE~1.SCR", "Razud Adeda", "Razud Adeda"},             // the shell hides extensions
        {"C:\\SAVERS\\RADOVE~1.SCR", nullptr, "RADOVE~1"},                      // the shell has no answer
        {"C:\\Savers\\noext", nullptr, "noext"},                               // no extension stays whole
        {"C:\\Savers\\my.scr.old.scr", nullptr, "my"},                          // cut at the first occurrence
        {"C:\\Sa.vers\\saver", nullptr, "saver"},                               // a dot in the folder is not an extension
        {"C:\\Savers\\saver.SCR", nullptr, "saver"},                            // any case of extension
        {"C:\\SAVERS\\MRADED~1.SCR", "Mr. Adeda", "Mr. Adeda"},                 // hidden extension, a dot in the name
        {"C:\\SAVERS\\MRADED~1.SCR", "Mr. Adeda.scr", "Mr. Adeda"},             // shown extension in another case
        {"C:\\SAVERS\\VERS~1.SCR", "Vers. 2.scr.x", "Vers. 2.scr.x"},           // the extension only inside the name
    };
    for (const auto& c : cases) {
        FakeHost host;
        if (c.shown) host.displayNames[c.path] = c.shown;
        EXPECT_EQ(SaverNameOf(c.path, host), c.expected) << c.path;
    }
}

struct BuilderCase {
    std::function<void(MemoryRegistry&)> plant;
    bool proInstalled;
    const char* expected;
    const char* story;
};

TEST(BuilderFolder, LooksInTheRegistryThenTheInstallationFolders) {
    const BuilderCase cases[] = {
        {[](MemoryRegistry& r) { r.SetText("Software\\Tolvenmark\\saver", "", "D:\\Build"); }, true, "D:\\Build\\",
         "the saver's own key wins"},
        {[](MemoryRegistry& r) {
             r.SetText("Software\\Tolvenmark\\saver", "", "");
             r.SetText("Software\\Tolvenmark\\VelmorPro", "", "E:\\Pro");
         },
         false, kBuilderStandardFolder, "an empty value in the own key falls to the installation folders"},
        {[](MemoryRegistry& r) { r.SetText("Software\\Tolvenmark\\VelmorPro", "", "E:\\Pro"); }, false, "E:\\Pro\\",
         "the professional edition's key"},
        {[](MemoryRegistry&) {}, true, kBuilderProFolder, "nothing in the registry, professional edition installed"},
        {[](MemoryRegistry&) {}, false, kBuilderStandardFolder, "nothing at all: the standard edition's folder"},
        {[](MemoryRegistry& r) { r.SetDword("Software\\Tolvenmark\\saver", "", 5); }, false, kBuilderStandardFolder,
         "a default value that is not text counts as empty"},
        {[](MemoryRegistry& r) { r.AddKey("Software\\Tolvenmark\\saver"); }, false, kBuilderStandardFolder,
         "a key without a default value"},
        {[](MemoryRegistry& r) { r.SetText("Software\\Tolvenmark\\saver", "", "D:"); }, false, "D:\\",
         "three characters are enough"},
    };
    for (const auto& c : cases) {
        MemoryRegistry reg;
        c.plant(reg);
        FakeHost host;
        if (c.proInstalled) host.folders.insert(kBuilderProFolder);
        EXPECT_EQ(FindBuilderFolder("saver", reg, host), c.expected) << c.story;
    }
}

}  // namespace
}  // namespace velmor
