// In-memory doubles of the music seams: a decoder library that keeps a call log and plays nothing,
// timers fired by hand, the three other players and the settings/package services.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "music/music_controller.h"
#include "music/music_players.h"

namespace velmor::testing {

// What the decoder library double knows; shared so tests can read it after the player let go.
struct DecoderState {
    std::vector<std::string> calls;   // "Open:<name>", "Play:<start>:<end>", "Restart", ...
    // Keyed by the bare call name, without arguments: "Open", not "Open:a.mp3". An entry stays in
    // force for each later call of that name until the test removes it.
    std::map<std::string, int32_t> errors;  // call name -> LastError code after that call
    bool initResult = true;
    // Any value but 0 makes Play fail: it is returned, the mode stays as it was and nothing goes
    // into playLog.
    int32_t playResult = 0;
    // The double uses 0 for closed, 1 for open or stopped, 3 for playing and 4 for finished. Pause
    // does not change it.
    int32_t mode = 0;
    int32_t position = 0;
    int32_t length = 0;
    // Rewritten by each logged call and each query, so an error can be read only until the next
    // one.
    int32_t lastError = 0;
    std::string openedName;
    // Belongs to the caller of Play, and only the pointer is kept. Finish writes through it, so
    // the flag has to outlive the last Finish.
    std::atomic<uint8_t>* endFlag = nullptr;
    MpegStreamHandler* handler = nullptr;
    bool released = false;
    // Not owned. FakeMusicPlatform points it at its log; it stays null when the loader is used
    // alone, so it is tested before each write.
    std::vector<std::string>* playLog = nullptr;  // "mp3:<name>" per play or restart

    // The library's playing thread reaching the end.
    void Finish() {
        // Both signs of an end are given, the mode first, so that code which sees the flag already
        // finds mode 4.
        mode = 4;
        if (endFlag != nullptr) endFlag->store(1);
    }
};

class FakeDecoderLibrary : public MpegLibrary {
public:
    explicit FakeDecoderLibrary(std::shared_ptr<DecoderState> s) : s_(std::move(s)) {}
    // The flag is not cleared when another library is made over the same state, so it tells that
    // some library was released, not that none is in use.
    ~FakeDecoderLibrary() override { s_->released = true; }

    // The comma runs Call first, for the log and the error code, and then yields the result. The
    // result and the error are set separately, so a test can fail either one.
    bool Init() override { return Call("init"), s_->initResult; }
    void Deinit() override { Call("deinit"); }
    int32_t Open(const char* fileName, MpegStreamHandler* handler) override {
        // A null name stands for data delivered through the handler and is logged as "<stream>".
        // The name is kept because Play and Restart put it into playLog.
        s_->openedName = fileName != nullptr ? std::string(fileName) : std::string("<stream>");
        s_->handler = handler;
        Call("Open:" + s_->openedName, "Open");
        // Call has just set lastError from the errors map; a failed Open leaves the mode
        // unchanged.
        if (s_->lastError == 0) s_->mode = 1;
        return s_->lastError;
    }
    void Pause(int32_t resume) override { Call("Pause:" + std::to_string(resume), "Pause"); }
    void Restart() override {
        Call("Restart");
        s_->mode = 3;
        // A restart counts as a new play, so a track that is repeated this way shows up in the log
        // again.
        if (s_->playLog != nullptr) s_->playLog->push_back("mp3:" + s_->openedName);
    }
    void Stop() override {
        Call("Stop");
        // The file stays open after a stop, hence mode 1; only Close goes to 0.
        s_->mode = 1;
    }
    void SetPriority(int32_t priority) override { Call("SetPriority:" + std::to_string(priority), "SetPriority"); }
    void SetOutputDevice(int32_t device, const char* fileName) override {
        Call("SetOutputDevice:" + std::to_string(device) + ":" + fileName, "SetOutputDevice");
    }
    int32_t Play(int32_t startPos, int32_t endPos, std::atomic<uint8_t>* endFlag) override {
        Call("Play:" + std::to_string(startPos) + ":" + std::to_string(endPos), "Play");
        s_->endFlag = endFlag;
        // An error code for "Play" and a playResult other than 0 each keep the track from
        // starting. With the error code alone the call still returns 0, and the failure shows only
        // in LastError.
        if (s_->lastError == 0 && s_->playResult == 0) {
            s_->mode = 3;
            if (s_->playLog != nullptr) s_->playLog->push_back("mp3:" + s_->openedName);
        }
        return s_->playResult;
    }
    void Close() override {
        Call("Close");
        s_->mode = 0;
    }
    int32_t GetFrequency() override { return Call("GetFrequency"), 44100; }
    int32_t GetBitrate() override { return Call("GetBitrate"), 128; }
    int32_t GetLayer() override { return Call("GetLayer"), 3; }
    int32_t GetPlayerMode() override { return Quiet("GetPlayerMode"), s_->mode; }
    int32_t GetCurrentPos() override { return Quiet("GetCurrentPos"), s_->position; }
    int32_t GetLength() override { return Quiet("GetLength"), s_->length; }
    void ResetPlayerMode() override { Call("ResetPlayerMode"); }
    int32_t Seek(int32_t) override { return Call("Seek"), 0; }
    int32_t LastError() override { return s_->lastError; }

private:
    // The entry is logged with its arguments, while the name is what the errors map is searched
    // for: Pause(1) logs "Pause:1" and looks up "Pause". Without a name the entry serves as both.
    void Call(const std::string& entry, const std::string& name = std::string()) {
        s_->calls.push_back(entry);
        Quiet(name.empty() ? entry : name);
    }
    // Queries are not logged (the position timer asks often), but can fail.
    void Quiet(const std::string& name) {
        const auto it = s_->errors.find(name);
        // A call with no planned error clears the code of the call before it.
        s_->lastError = it == s_->errors.end() ? 0 : it->second;
    }
    std::shared_ptr<DecoderState> s_;
};

class FakeDecoderLoader : public MpegLibraryLoader {
public:
    // Each library this loader makes shares this one state, so the call log runs on when the
    // library is loaded again.
    std::shared_ptr<DecoderState> state = std::make_shared<DecoderState>();
    Outcome outcome = Outcome::Loaded;
    std::map<std::string, Outcome> outcomeOf;  // per path, where it differs from outcome
    // Each attempt in order, failed ones included, so tests can check which folders were tried.
    std::vector<std::string> paths;

    LoadResult Load(const std::string& path) override {
        paths.push_back(path);
        LoadResult r;
        auto own = outcomeOf.find(path);
        // A path's own outcome wins over the general one, so one copy of the library can fail
        // while another loads.
        r.outcome = own != outcomeOf.end() ? own->second : outcome;
        if (r.outcome == Outcome::Loaded) r.library = std::make_unique<FakeDecoderLibrary>(state);
        return r;
    }
};

class FakeTimer : public MusicTimer {
public:
    void SetInterval(uint32_t ms) override { interval_ = ms; }
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }
    // One tick of the message loop: only a running timer fires.
    void Fire() {
        // An interval of 0 counts as off, just as a disabled timer does.
        if (enabled_ && interval_ != 0 && handler_) handler_();
    }

private:
    uint32_t interval_ = 1000;
    // Timers start disabled, so Fire has no effect until the code under test enables them.
    bool enabled_ = false;
    std::function<void()> handler_;
};

class FakeTimerFactory : public MusicTimerFactory {
public:
    std::unique_ptr<MusicTimer> CreateTimer() override { return std::make_unique<FakeTimer>(); }
};

// One log of what started playing, shared by every player double: "mp3:", "mci:", "wmp:", "ra:".
struct MciState {
    // Has to be set before Play, which writes to it without a test; the platform's constructor
    // does that.
    std::vector<std::string>* playLog = nullptr;
    std::string fileName;
    bool open = false;
    MciMode mode = MciMode::NotReady;
    int32_t position = 0;
    int32_t length = 0;
    bool failOpen = false;
    // Kept here and not in the player, so a test can send the device's notification itself.
    std::function<void()> onNotify;
    int stops = 0;
};

// The mode follows the calls: Open gives Stopped, Play Playing, Stop Stopped and Close NotReady. A
// track never ends by itself; the test writes the mode, position and length it wants the
// controller to see.
class FakeMciPlayer : public MciPlayer {
public:
    explicit FakeMciPlayer(std::shared_ptr<MciState> s) : s_(std::move(s)) {}
    void Close() override {
        s_->open = false;
        s_->mode = MciMode::NotReady;
    }
    void SetFileName(const std::string& fileName) override { s_->fileName = fileName; }
    void Open() override {
        // Thrown before anything changes, so a failed Open leaves the device in the state it had.
        if (s_->failOpen) throw std::runtime_error("cannot open");
        s_->open = true;
        s_->mode = MciMode::Stopped;
        s_->position = 0;
    }
    void Play() override {
        // Keeps the order honest: Play without a successful Open fails and leaves nothing in the
        // log.
        if (!s_->open) throw std::runtime_error("not open");
        s_->mode = MciMode::Playing;
        s_->playLog->push_back("mci:" + s_->fileName);
    }
    void Stop() override {
        ++s_->stops;
        s_->mode = MciMode::Stopped;
    }
    MciMode Mode() override { return s_->mode; }
    int32_t Position() override { return s_->position; }
    int32_t Length() override { return s_->length; }
    void SetOnNotify(std::function<void()> handler) override { s_->onNotify = std::move(handler); }

private:
    std::shared_ptr<MciState> s_;
};

// One layout serves both web players. The two still... values are read only by the Windows Media
// double and playState only by the RealAudio double; the defaults describe a running track.
struct StreamControlState {
    std::vector<std::string>* playLog = nullptr;
    double position = 0;   // Windows Media Player: CurrentPosition; RealAudio: GetPosition
    double length = 0;
    int32_t stillPlaying = 1;
    int32_t stillRunning = 1;
    int32_t playState = 3;
    bool alive = false;
};

class FakeWindowsMedia : public WindowsMediaControl {
public:
    // The constructor sets alive and the destructor clears it, which lets a test see that the
    // controller released the control.
    explicit FakeWindowsMedia(std::shared_ptr<StreamControlState> s) : s_(std::move(s)) { s_->alive = true; }
    ~FakeWindowsMedia() override { s_->alive = false; }
    void OpenAndPlay(const std::string& address) override { s_->playLog->push_back("wmp:" + address); }
    double CurrentPosition() override { return s_->position; }
    double ClipLength() override { return s_->length; }
    int32_t StillPlaying() override { return s_->stillPlaying; }
    int32_t StillRunning() override { return s_->stillRunning; }

private:
    std::shared_ptr<StreamControlState> s_;
};

class FakeRealAudio : public RealAudioControl {
public:
    explicit FakeRealAudio(std::shared_ptr<StreamControlState> s) : s_(std::move(s)) { s_->alive = true; }
    ~FakeRealAudio() override { s_->alive = false; }
    // Only remembers the address; the track is logged by DoPlay, so the source has to be set
    // first.
    void SetSource(const std::string& address) override { source_ = address; }
    void DoPlay() override { s_->playLog->push_back("ra:" + source_); }
    // The shared state holds doubles, so a fraction is cut off here: 4998.7 is reported as 4998.
    int32_t GetPosition() override { return static_cast<int32_t>(s_->position); }
    int32_t GetPlayState() override { return s_->playState; }
    int32_t GetLength() override { return static_cast<int32_t>(s_->length); }

private:
    std::shared_ptr<StreamControlState> s_;
    std::string source_;
};

class FakeMusicPlatform : public MusicPlatform {
public:
    // Runs after the members below are made, so the states exist. They now point at this object's
    // played, so a platform must not be copied: the copy's players would go on writing to the
    // first one's log. Tests copy only files.
    FakeMusicPlatform() {
        loader.state->playLog = &played;
        mci->playLog = &played;
        windowsMedia->playLog = &played;
        realAudio->playLog = &played;
    }

    std::vector<std::string> played;
    FakeDecoderLoader loader;
    // Made in advance, so a test can set a failure or a position before the controller creates the
    // player, and read the result after it is gone.
    std::shared_ptr<MciState> mci = std::make_shared<MciState>();
    std::shared_ptr<StreamControlState> windowsMedia = std::make_shared<StreamControlState>();
    std::shared_ptr<StreamControlState> realAudio = std::make_shared<StreamControlState>();
    bool controlsInstalled = true;
    std::set<std::string> files;

    MpegLibraryLoader& DecoderLoader() override { return loader; }
    std::unique_ptr<MciPlayer> CreateMciPlayer() override { return std::make_unique<FakeMciPlayer>(mci); }
    std::unique_ptr<WindowsMediaControl> CreateWindowsMedia() override {
        // No control object at all is how a control that is not installed appears to the
        // controller.
        if (!controlsInstalled) return nullptr;
        return std::make_unique<FakeWindowsMedia>(windowsMedia);
    }
    std::unique_ptr<RealAudioControl> CreateRealAudio() override {
        if (!controlsInstalled) return nullptr;
        return std::make_unique<FakeRealAudio>(realAudio);
    }
    // An exact comparison, unlike Windows file names: a path in another case is a missing file
    // here.
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::unique_ptr<MusicTimer> CreateTimer() override { return std::make_unique<FakeTimer>(); }
};

class FakeMusicEnvironment : public MusicEnvironment {
public:
    MusicSettings settings;
    std::vector<std::string> list;
    std::set<std::string> unusable;  // entries ResolveEntry rejects
    std::string resolvePrefix;       // prepended by ResolveEntry (a packaged item's extracted path)
    int prepared = 0;
    // In the order they are searched. The closing backslash belongs to the folder, as the file
    // name is added directly: "C:\\Saver\\mpegdll.dll".
    std::vector<std::string> folders = {"C:\\Temp\\Sarnix\\", "C:\\Saver\\"};

    // Handed out as a copy, so a test's later change is seen only when the controller asks again.
    MusicSettings Settings() override { return settings; }
    // Handed out by reference, so entries the controller drops or rewrites change the test's own
    // list.
    std::vector<std::string>& MusicList() override { return list; }
    bool ResolveEntry(std::string& entry) override {
        if (unusable.count(entry) != 0) return false;
        // Rewrites the caller's string. With a prefix set, resolving a result again would add it
        // twice: "a.mp3" becomes "C:\\Music\\a.mp3", then "C:\\Music\\C:\\Music\\a.mp3".
        entry = resolvePrefix + entry;
        return true;
    }
    void PrepareDecoderLibrary() override { ++prepared; }
    std::vector<std::string> DecoderFolders() override { return folders; }
};

// The cast is not checked at run time, so it may be used only on timers these doubles made. A null
// pointer stays null and must not be fired.
inline FakeTimer* AsFake(MusicTimer* timer) { return static_cast<FakeTimer*>(timer); }

}  // namespace velmor::testing
