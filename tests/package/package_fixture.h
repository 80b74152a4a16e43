// A scratch tree for the package tests: a program folder, a temporary folder (whose "Sarnix\" is the
// working folder), a builder folder and a media folder, all under one fresh folder that is removed
// afterwards. The process-wide start-up state, settings file and program file are reset around
// each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/work_folder.h"

namespace velmor {

class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("velmor-package-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
        root = root_.u8string() + "/";
        for (const char* d : {"program", "temp", "builder", "media"}) std::filesystem::create_directories(root_ / d);
        Reset();
        PrepareWorkFolder(root + "temp", root + "system");
        Startup().programFolder = root + "program\\";
        Startup().builderFolder = root + "builder\\";
    }

    void TearDown() override {
        Reset();
        std::error_code ec;
        // Stored read-only attributes would stop the removal.
        for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    static void Reset() {
        ClosePackage();
        Startup() = StartupState{};
        SettingsFile().LoadFromText("");
        SetInstanceMutexOwner(false);
    }

    std::string Work() const { return Startup().workFolder; }

    void Write(const std::string& path, const std::string& data) {
        UniqueFile f = OpenFileUtf8(path, "wb");
        ASSERT_TRUE(f) << path;
        ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f.get()), data.size());
    }

    std::string Read(const std::string& path) {
        UniqueFile f = OpenFileUtf8(path, "rb");
        if (!f) return "<missing>";
        std::string data;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.append(buf, n);
        return data;
    }

    static std::string Bytes(size_t n, unsigned seed) {
        std::mt19937 gen(seed);
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>('a' + gen() % 26);  // never "#", so never the marker
        return s;
    }

    // The start of a Windows program or library built for the machine (the PE header's field),
    // padded with filler to size bytes.
    static std::string PeImage(uint16_t machine, size_t size) {
        std::string image = Bytes(size, machine);
        image.replace(0, 2, "MZ");
        const char peAt[4] = {0x40, 0, 0, 0};
        image.replace(0x3C, 4, peAt, 4);
        const char pe[6] = {'P', 'E', 0, 0, static_cast<char>(machine & 0xFF), static_cast<char>(machine >> 8)};
        image.replace(0x40, 6, pe, 6);
        return image;
    }

    // A ZIP archive (as bytes) holding the given entries, deflated.
    std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries, uint32_t attributes = 0x20) {
        std::string path = root + "zip-" + std::to_string(zipCount_++) + ".zip";
        {
            UniqueFile f = OpenFileUtf8(path, "w+b");
            ZipWriter zip(f.get());
            EXPECT_TRUE(zip.ok());
            for (const auto& e : entries) EXPECT_TRUE(zip.AddBytes(e.first, e.second, false, attributes).ok());
            EXPECT_TRUE(zip.Close().ok());
        }
        return Read(path);
    }

    // A ZIP archive (as bytes) of stored entries whose names are written as given, byte for byte,
    // with the UTF-8 flag only where asked: the archives of tools that write names in the ANSI code
    // page, or in UTF-8 without saying so.
    struct RawEntry {
        std::string name;  // the stored bytes of the name
        std::string data;
        bool utf8Flag = false;
    };
    static std::string RawZipBytes(const std::vector<RawEntry>& entries) {
        auto le = [](std::string& out, uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto crc32 = [](const std::string& data) {
            uint32_t crc = 0xFFFFFFFFu;
            for (char c : data) {
                crc ^= static_cast<unsigned char>(c);
                for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            return ~crc;
        };
        std::string local, central;
        for (const RawEntry& e : entries) {
            const uint32_t offset = static_cast<uint32_t>(local.size()), crc = crc32(e.data);
            const uint32_t size = static_cast<uint32_t>(e.data.size()), flags = e.utf8Flag ? 0x800 : 0;
            le(local, 0x04034b50, 4); le(local, 20, 2); le(local, flags, 2); le(local, 0, 2);  // stored
            le(local, 0, 4); le(local, crc, 4); le(local, size, 4); le(local, size, 4);
            le(local, static_cast<uint32_t>(e.name.size()), 2); le(local, 0, 2);
            local += e.name + e.data;
            le(central, 0x02014b50, 4); le(central, 20, 2); le(central, 20, 2); le(central, flags, 2);
            le(central, 0, 2); le(central, 0, 4); le(central, crc, 4); le(central, size, 4); le(central, size, 4);
            le(central, static_cast<uint32_t>(e.name.size()), 2); le(central, 0, 2); le(central, 0, 2);
            le(central, 0, 2); le(central, 0, 2); le(central, 0x20, 4); le(central, offset, 4);
            central += e.name;
        }
        std::string zip = local + central;
        le(zip, 0x06054b50, 4); le(zip, 0, 2); le(zip, 0, 2);
        le(zip, static_cast<uint32_t>(entries.size()), 2); le(zip, static_cast<uint32_t>(entries.size()), 2);
        le(zip, static_cast<uint32_t>(central.size()), 4); le(zip, static_cast<uint32_t>(local.size()), 4);
        le(zip, 0, 2);
        return zip;
    }

    // Builds a package of the runtime bytes with the settings text and the media files given.
    Result<BuildReport> BuildWith(const std::string& settingsText,
                                  const std::vector<std::pair<std::string, std::string>>& media, bool store,
                                  const std::string& outName = "saver.scr") {
        Write(root + "runtime.scr", Bytes(20000, 1));
        Write(root + "settings.ini", settingsText);
        for (const auto& m : media) Write(root + "media/" + m.first, m.second);
        BuildOptions o;
        o.runtimePath = root + "runtime.scr";
        o.settingsPath = root + "settings.ini";
        o.mediaFolder = root + "media";
        o.outPath = root + "program/" + outName;
        o.store = store;
        return BuildPackage(o);
    }

    // Starts "the process" on the program file: locate the package and open its settings.
    // Names that are not UTF-8 are read in codePage, in the package and in its settings file alike.
    void Start(const std::string& programName, const AnsiCodePage& codePage = Windows1252CodePage()) {
        Startup().programPath = root + "program/" + programName;
        LocatePackage(codePage);
        SettingsFile().SetAnsiCodePage(codePage);
        // core's whole-file reads take the path as it stands; natively "\" must become "/" first.
        if (Startup().packageFound) SettingsFile().Open(ToFsPath(Startup().settingsPath).u8string());
    }

    std::string root;  // ends in "/"

private:
    std::filesystem::path root_;
    int zipCount_ = 0;
};

}  // namespace velmor
