// A scratch tree for the package tests: a program folder, a temporary folder (whose "Sarnix\" is the
// working folder), a builder folder and a media folder, all under one fresh folder that is removed
// afterwards. Each test opens its package in a state of its own (state_).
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
#include "package/package_state.h"
#include "package/work_folder.h"
#include "tests/support/raw_zip.h"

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
        PrepareWorkFolder(state_.startup, root + "temp", root + "system");
        state_.startup.programFolder = root + "program\\";
        state_.startup.builderFolder = root + "builder\\";
    }

    void TearDown() override {
        Reset();
        std::error_code ec;
        // Stored read-only attributes would stop the removal.
        for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    void Reset() {
        ClosePackage(state_);
        state_.startup = StartupState{};
        state_.settingsFile.LoadFromText("");
        SetInstanceMutexOwner(false);
    }

    std::string Work() const { return state_.startup.workFolder; }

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
        state_.startup.programPath = root + "program/" + programName;
        LocatePackage(state_, codePage);
        state_.settingsFile.SetAnsiCodePage(codePage);
        // core's whole-file reads take the path as it stands; natively "\" must become "/" first.
        if (state_.startup.packageFound) state_.settingsFile.Open(ToFsPath(state_.startup.settingsPath).u8string());
    }

    std::string root;  // ends in "/"
    PackageState state_;  // the opened package of the test

private:
    std::filesystem::path root_;
    int zipCount_ = 0;
};

}  // namespace velmor
