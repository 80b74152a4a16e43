// The music controller on the real Win32 players: the real decoder library and MCI device, and the
// streaming controls that Wine does not have. Without a sound device every entry stays silent and
// nothing hangs; with one (tests/e2e/music.sh gives Wine a null ALSA device and sets
// VELMOR_EXPECT_SOUND=1) the tracks play and follow each other.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "music/music_controller.h"
#include "music/win32/music_platform_win32.h"
#include "tests/win32/music/music_test_support.h"

namespace velmor::testing {
namespace {

bool SoundExpected() {
    const char* v = std::getenv("VELMOR_EXPECT_SOUND");
    return v != nullptr && std::string(v) == "1";
}

class TestEnvironment : public MusicEnvironment {
public:
    MusicSettings settings;
    std::vector<std::string> list;
    MusicSettings Settings() override { return settings; }
    std::vector<std::string>& MusicList() override { return list; }
    bool ResolveEntry(std::string&) override { return true; }
    void PrepareDecoderLibrary() override {}
    std::vector<std::string> DecoderFolders() override { return {LibraryFolder()}; }
};

class MusicControllerWin32Test : public ::testing::Test {
protected:
    win32::Win32MusicPlatform platform;
    TestEnvironment env;
    std::unique_ptr<MusicController> controller = std::make_unique<MusicController>(platform, env);

    void TearDown() override {
        controller->StopMusic(true);
        controller.reset();  // before the platform ends COM
    }
};

TEST_F(MusicControllerWin32Test, StreamsWithoutTheirControlsStaySilent) {
    if (platform.CreateWindowsMedia() != nullptr || platform.CreateRealAudio() != nullptr) {
        GTEST_SKIP() << "a streaming control is installed here";
    }
    env.list = {"http://radio.example/live.asf", "rtsp://radio.example/live"};
    controller->StartMusic();
    controller->PlayMusicEntry();
    EXPECT_EQ(controller->WindowsMedia(), nullptr);
    EXPECT_EQ(controller->RealAudio(), nullptr);
    EXPECT_EQ(controller->MusicSet().Current, "rtsp://radio.example/live");
}

TEST_F(MusicControllerWin32Test, PackagedMp3TracksFollowEachOther) {
    env.settings.PackageFound = true;
    env.settings.LoopMusic = false;
    env.list = {DataFolder() + "tone-stereo.mp3", DataFolder() + "tone-mono.mp3"};
    controller->StartMusic();
    ASSERT_NE(controller->Mpeg(), nullptr);
    EXPECT_TRUE(controller->Mpeg()->IsLoaded());
    EXPECT_EQ(controller->MusicIndex(), 0);
    if (!SoundExpected()) {
        // No sound device: the wave mapper refused, the entry is silent, the show goes on.
        if (!controller->Mpeg()->IsPlaying()) {
            EXPECT_EQ(controller->Mpeg()->LastErrorCode(), 5);
            return;
        }
    }
    ASSERT_TRUE(controller->Mpeg()->IsPlaying());
    bool sawSecond = false;
    const bool ended = PumpUntil(
        [&] {
            sawSecond = sawSecond || controller->MusicIndex() == 1;
            return controller->MusicIndex() == -1;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sawSecond);
    EXPECT_FALSE(controller->Mpeg()->IsPlaying());
}

// A WAV file goes to the MCI device; the poll sees its end and the next entry (an MP3) starts.
TEST_F(MusicControllerWin32Test, MciTrackEndLeadsToTheNextEntry) {
    char temp[MAX_PATH];
    const std::string wav = std::string(temp, GetTempPathA(MAX_PATH, temp)) + "velmor-music-test.wav";
    {
        std::ifstream in(DataFolder() + "tone-mono.pcm", std::ios::binary);
        const std::string pcm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(wav, std::ios::binary);
        auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        put32(static_cast<uint32_t>(36 + pcm.size()));
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(1);
        put32(22050);
        put32(44100);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(static_cast<uint32_t>(pcm.size()));
        out.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    }
    env.settings.LoopMusic = false;
    env.list = {wav, DataFolder() + "tone-stereo.mp3"};
    controller->StartMusic();
    ASSERT_NE(controller->Mci(), nullptr);
    if (SoundExpected()) {
        EXPECT_TRUE(PumpUntil([&] { return controller->Mpeg() != nullptr; }, std::chrono::seconds(10)));
        EXPECT_EQ(controller->MusicSet().Current, DataFolder() + "tone-stereo.mp3");
    } else {
        // Whatever the device does, a second of polling neither hangs nor disturbs anything.
        PumpUntil([] { return false; }, std::chrono::milliseconds(1000));
    }
    controller->StopMusic(true);
    EXPECT_EQ(controller->Mci(), nullptr);
    DeleteFileA(wav.c_str());
}

}  // namespace
}  // namespace velmor::testing
