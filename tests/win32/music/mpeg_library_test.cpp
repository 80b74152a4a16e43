// The real mpegdll.dll driven by the real MpegPlayer: decoding the test MP3 files to WAV files
// through device code 2 must give exactly the samples Debian's mpg123 decodes from them
// (tests/data/music, made by scripts/make-test-mp3.sh), from a file name and from the stream
// events, and the end must reach OnPlayEnd through the position timer.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "music/mpeg_player.h"
#include "music/win32/mpeg_library_win32.h"
#include "music/win32/music_timer_win32.h"
#include "tests/win32/music/music_test_support.h"

namespace velmor::testing {
namespace {

std::string TempFolder() {
    char path[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, path);
    return std::string(path, n);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Wav {
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::string samples;
};

uint32_t Le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// The 44-byte header the library writes, checked field by field.
std::optional<Wav> ReadWav(const std::string& path) {
    const std::string file = ReadFile(path);
    if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 8, "WAVEfmt ") != 0 ||
        file.compare(36, 4, "data") != 0 || Le32(file, 4) != file.size() - 8 || Le32(file, 40) != file.size() - 44) {
        return std::nullopt;
    }
    Wav wav;
    wav.channels = static_cast<uint16_t>(Le32(file, 22) & 0xFFFF);
    wav.rate = Le32(file, 24);
    wav.samples = file.substr(44);
    return wav;
}

// Same length, same samples; names the first differing sample.
void ExpectSameSamples(const std::string& actual, const std::string& reference) {
    EXPECT_EQ(actual.size(), reference.size());
    const size_t n = std::min(actual.size(), reference.size());
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (actual[i] != reference[i] || actual[i + 1] != reference[i + 1]) {
            ADD_FAILURE() << "first different sample: " << i / 2;
            return;
        }
    }
}

class MpegLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        player.SetPathToDLL(LibraryFolder());
        player.SetUseTimer(true);
        player.SetTimerFreq(kTimerFreq);
        player.OnPlayEnd = [this](MpegPlayer&) { ++ends; };
        player.OnPosUpdate = [this](int32_t, int32_t) { ++ticks; };
        outFile = TempFolder() + "velmor-music-test.wav";
        DeleteFileA(outFile.c_str());
    }
    void TearDown() override { DeleteFileA(outFile.c_str()); }

    void UseWavOutput() {
        player.SetOutFilename(outFile);
        player.SetOutputDevice(OutputDevice::pcmfile);
    }

    // Plays the open stream to its end; false when OnPlayEnd did not come. Counts the position
    // timer's ticks from the moment the library's end flag is seen to the report.
    bool PlayToEnd() {
        const int before = ends;
        std::optional<int> ticksAtEnd;
        player.PlayStream();
        const bool ended = PumpUntil(
            [&] {
                if (!ticksAtEnd && player.IsEndReached()) ticksAtEnd = ticks;
                return ends > before;
            },
            std::chrono::seconds(30));
        ticksAfterEnd = ticksAtEnd ? ticks - *ticksAtEnd : 0;
        return ended;
    }

    // The stream events over bytes in memory. While *hold is set, reads wait for it (2 s at most),
    // so a test can act while the library is sure to be in the middle of the stream.
    void ServeFromMemory(const std::string& mp3, bool nonseekable, const std::atomic<bool>* hold = nullptr) {
        streamPos = 0;
        player.SetFromStream(true);
        player.OnOpenStream = [this, nonseekable](bool& ns, void*& context) {
            ns = nonseekable;
            context = &streamPos;
        };
        player.OnReadStream = [&mp3, hold](void* context, void* buffer, int32_t count, int32_t& read, bool& res) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (hold != nullptr && hold->load() && std::chrono::steady_clock::now() < until) Sleep(5);
            size_t& pos = *static_cast<size_t*>(context);
            const size_t n = std::min(static_cast<size_t>(count), mp3.size() - pos);
            std::memcpy(buffer, mp3.data() + pos, n);
            pos += n;
            read = static_cast<int32_t>(n);
            res = true;
        };
        player.OnSeekStream = [&mp3](void* context, int32_t numbytes, int32_t method, int32_t& res) {
            size_t& pos = *static_cast<size_t*>(context);
            const int64_t base = method == 0 ? 0 : method == 1 ? static_cast<int64_t>(pos) : mp3.size();
            const int64_t target = base + numbytes;
            if (target < 0 || target > static_cast<int64_t>(mp3.size())) {
                res = -1;
                return;
            }
            pos = static_cast<size_t>(target);
            res = static_cast<int32_t>(target);
        };
        player.OnGetStreamSize = [&mp3](void*, int32_t& res) { res = static_cast<int32_t>(mp3.size()); };
    }

    static constexpr int kTimerFreq = 200;
    size_t streamPos = 0;
    win32::Win32DecoderLoader loader;
    win32::Win32MusicTimerFactory timers;
    MpegPlayer player{loader, timers};
    std::string outFile;
    int ends = 0;
    int ticks = 0;
    int ticksAfterEnd = 0;
};

TEST_F(MpegLibraryTest, LoadsOnlyByFullPath) {
    auto loaded = loader.Load(LibraryFolder() + "mpegdll.dll");
    EXPECT_EQ(loaded.outcome, MpegLibraryLoader::Outcome::Loaded);
    EXPECT_EQ(loader.Load("mpegdll.dll").outcome, MpegLibraryLoader::Outcome::CannotLoad);
    EXPECT_EQ(loader.Load(TempFolder() + "no-such-folder\\mpegdll.dll").outcome,
              MpegLibraryLoader::Outcome::CannotLoad);
    // A library without the 19 names (a system library) is refused.
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_EQ(loader.Load(std::string(system, n) + "\\winmm.dll").outcome,
              MpegLibraryLoader::Outcome::EntryPointMissing);
}

TEST_F(MpegLibraryTest, DecodesFilesLikeTheReferenceDecoder) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        int32_t lengthMs;  // what the library reports, in milliseconds
    };
    const Case cases[] = {
        {"tone-mono", 1, 22050, 1567},    // MPEG-2 layer III
        {"tone-stereo", 2, 44100, 600},   // MPEG-1 layer III, encoder delay and padding removed
    };
    UseWavOutput();
    player.LoadDecoder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.SetStreamName(DataFolder() + c.name + ".mp3");
        player.OpenStream();
        EXPECT_NEAR(player.StreamLength(), c.lengthMs, 2);
        ASSERT_TRUE(PlayToEnd());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.GetMode(), 4);
        const std::optional<Wav> wav = ReadWav(outFile);
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->rate, c.rate);
        ExpectSameSamples(wav->samples, ReadFile(DataFolder() + c.name + ".pcm"));
        // The end reaches OnPlayEnd at the first tick of the position timer after the library set
        // its flag (or at the tick already running), so within one timer interval.
        EXPECT_LE(ticksAfterEnd, 1);
    }
}

TEST_F(MpegLibraryTest, PlayingAgainRestartsFromTheStart) {
    UseWavOutput();
    player.LoadDecoder();
    player.SetStreamName(DataFolder() + "tone-stereo.mp3");
    player.OpenStream();
    ASSERT_TRUE(PlayToEnd());
    ASSERT_TRUE(PlayToEnd());  // "Restart": the same file written again
    EXPECT_EQ(player.PlayedXTimes(), 3);
    const std::optional<Wav> wav = ReadWav(outFile);
    ASSERT_TRUE(wav.has_value());
    ExpectSameSamples(wav->samples, ReadFile(DataFolder() + "tone-stereo.pcm"));
}

// The stream events as the input: a seekable and a non-seekable stream over the file's bytes.
TEST_F(MpegLibraryTest, DecodesFromTheStreamEvents) {
    const std::string mp3 = ReadFile(DataFolder() + "tone-mono.mp3");
    UseWavOutput();
    player.LoadDecoder();
    for (bool nonseekable : {false, true}) {
        SCOPED_TRACE(nonseekable ? "non-seekable" : "seekable");
        ServeFromMemory(mp3, nonseekable);
        int closes = 0;
        player.OnCloseStream = [&](void* context) {
            EXPECT_EQ(context, &streamPos);
            ++closes;
        };
        player.OpenStream();
        ASSERT_TRUE(PlayToEnd());
        const std::optional<Wav> wav = ReadWav(outFile);
        ASSERT_TRUE(wav.has_value());
        ExpectSameSamples(wav->samples, ReadFile(DataFolder() + "tone-mono.pcm"));
        player.CloseStream();
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(MpegLibraryTest, BadInputIsAnInputStreamError) {
    struct Case {
        std::string name;
        std::string why;
    };
    const std::string text = TempFolder() + "velmor-music-test.txt";
    {
        std::ofstream out(text, std::ios::binary);
        for (int i = 0; i < 200; ++i) out << "This is a caption text, not a piece of music.\r\n";
    }
    const Case cases[] = {
        {DataFolder() + "missing.mp3", "no such file"},
        {text, "not MPEG audio"},
        {DataFolder(), "a folder"},
    };
    player.LoadDecoder();
    for (const Case& c : cases) {
        player.SetStreamName(c.name);
        try {
            player.OpenStream();
            ADD_FAILURE() << c.why << ": opened";
        } catch (const MpegError& e) {
            EXPECT_EQ(e.Code(), 3) << c.why;
            EXPECT_STREQ(e.what(), "Input stream error") << c.why;
        }
        EXPECT_FALSE(player.IsOpened());
    }
    DeleteFileA(text.c_str());
}

// With or without a sound device, the wave mapper must answer at once: playing (and then
// stopping), or failing with "Output device failure" (code 5).
TEST_F(MpegLibraryTest, WaveMapperPlaysOrFailsWithoutHanging) {
    player.LoadDecoder();
    player.SetStreamName(DataFolder() + "tone-stereo.mp3");
    player.OpenStream();
    try {
        player.PlayStream();
        RecordProperty("wave_mapper", "played");
        EXPECT_EQ(player.GetMode(), 3);
        player.SetPause(true);
        EXPECT_EQ(player.GetMode(), 2);
        player.SetPause(false);
        player.StopStream();
        EXPECT_EQ(player.GetMode(), 1);
        player.CloseStream();
        EXPECT_EQ(player.GetMode(), 0);
    } catch (const MpegError& e) {
        RecordProperty("wave_mapper", "failed");
        EXPECT_EQ(e.Code(), 5);
        EXPECT_STREQ(e.what(), "Output device failure");
        EXPECT_FALSE(player.IsPlaying());
    }
}

TEST_F(MpegLibraryTest, StopInTheMiddleKeepsTheStreamOpen) {
    const std::string mp3 = ReadFile(DataFolder() + "tone-mono.mp3");
    std::atomic<bool> hold{false};
    ServeFromMemory(mp3, false, &hold);
    UseWavOutput();
    player.LoadDecoder();
    player.OpenStream();
    hold = true;  // the playing thread waits in its first read
    player.PlayStream();
    EXPECT_EQ(player.GetMode(), 3);
    player.StopStream();
    hold = false;
    EXPECT_EQ(player.GetMode(), 1);
    EXPECT_TRUE(player.IsOpened());
    EXPECT_FALSE(player.IsEndReached());
    ASSERT_TRUE(PlayToEnd());
    const std::optional<Wav> wav = ReadWav(outFile);
    ASSERT_TRUE(wav.has_value());
    ExpectSameSamples(wav->samples, ReadFile(DataFolder() + "tone-mono.pcm"));
}

TEST_F(MpegLibraryTest, EndPositionCutsTheTrack) {
    UseWavOutput();
    player.SetEndPos(500);  // milliseconds
    player.LoadDecoder();
    player.SetStreamName(DataFolder() + "tone-stereo.mp3");
    player.OpenStream();
    ASSERT_TRUE(PlayToEnd());
    const std::optional<Wav> wav = ReadWav(outFile);
    ASSERT_TRUE(wav.has_value());
    const std::string reference = ReadFile(DataFolder() + "tone-stereo.pcm");
    ExpectSameSamples(wav->samples, reference.substr(0, 44100 / 2 * 4));
}

}  // namespace
}  // namespace velmor::testing
