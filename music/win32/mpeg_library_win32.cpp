/*
 * Loads a decoder DLL by full path, looks up its exported functions and wraps them in an object
 * that forwards each virtual call to the matching function pointer. Load creates the object first
 * and binds it second, so a caller receives a library only when its pointers are all set. Stream
 * data runs the other way: Open hands the DLL six callbacks and the handler's address, and the DLL
 * passes that address back as the caller argument. The module handle belongs to the object, so the
 * DLL stays mapped at least as long as the object lives.
 */
#include "music/win32/mpeg_library_win32.h"

#include <windows.h>
#include <shlwapi.h>

#include "platform/win32/unicode.h"

namespace velmor::win32 {
namespace {

using VoidFn = void(WINAPI*)();
using InitFn = uint32_t(WINAPI*)();
using IntFn = int32_t(WINAPI*)();
using OpenFn = int32_t(WINAPI*)(const char* fileName, int32_t useCallbacks, void* open, void* close, void* restart,
                                void* read, void* seek, void* size, void* context);
using Int32ArgFn = void(WINAPI*)(int32_t value);
using OutputDeviceFn = void(WINAPI*)(int32_t device, const char* fileName);
using PlayFn = int32_t(WINAPI*)(int32_t startPos, int32_t endPos, uint8_t* endFlag);
using SeekFn = int32_t(WINAPI*)(int32_t position);

// The pointer is the one Open passed as its last argument, converted from MpegStreamHandler* to
// void*, so this cast is the exact reverse. The handler must outlive the open stream.
MpegStreamHandler* Handler(void* caller) { return static_cast<MpegStreamHandler*>(caller); }

// The callbacks run on the library's thread, under the library's C frames: nothing may unwind
// through them, so a throwing event counts as a failed call.
void WINAPI OpenCallback(void* caller, uint8_t* nonseekable, void** context) {
    // There is no result parameter here, so a null context is what marks a failed open.
    try {
        Handler(caller)->StreamOpen(*nonseekable, *context);
    } catch (...) {
        *context = nullptr;
    }
}

void WINAPI CloseCallback(void* caller, void* context) {
    // Nothing can be reported from a close, so an exception simply ends here.
    try {
        Handler(caller)->StreamClose(context);
    } catch (...) {
    }
}

void WINAPI RestartCallback(void* caller, void* context, uint8_t* res) {
    try {
        Handler(caller)->StreamRestart(context, *res);
    } catch (...) {
        *res = 0;
    }
}

void WINAPI ReadCallback(void* caller, void* context, void* buffer, int32_t count, int32_t* bytesRead, uint8_t* res) {
    // On an exception only the result byte is reset; bytesRead keeps whatever the handler had
    // stored by then.
    try {
        Handler(caller)->StreamRead(context, buffer, count, *bytesRead, *res);
    } catch (...) {
        *res = 0;
    }
}

void WINAPI SeekCallback(void* caller, void* context, int32_t numbytes, int32_t moveMethod, int32_t* res) {
    // The failure value is -1, not the 0 of the restart and read callbacks, because this result is
    // a signed number and not a yes-or-no byte.
    try {
        Handler(caller)->StreamSeek(context, numbytes, moveMethod, *res);
    } catch (...) {
        *res = -1;
    }
}

void WINAPI SizeCallback(void* caller, void* context, int32_t* res) {
    // With -1 a failure stays distinct from an empty stream, whose size is 0.
    try {
        Handler(caller)->StreamSize(context, *res);
    } catch (...) {
        *res = -1;
    }
}

template <typename T>
void* ProcAddress(T fn) {
    // Open takes its callbacks as void*, and a function pointer does not convert to that
    // implicitly.
    return reinterpret_cast<void*>(fn);
}

// The function pointers start null and the forwarding methods do not test them, so nothing but the
// destructor may run on an object whose Bind has not returned true.
class Win32DecoderLibrary : public MpegLibrary {
public:
    explicit Win32DecoderLibrary(HMODULE module) : module_(module) {}
    // The function pointers may dangle once the module is released. Neither Close nor Deinit is
    // called here, so ending playback first is up to the owner.
    ~Win32DecoderLibrary() override { FreeLibrary(module_); }

    // False when one of the 19 names is missing.
    bool Bind() {
        // The chain stops at the first missing name and leaves the later pointers null.
        // GetProcAddress compares names case-sensitively, so the lower-case "init" and "deinit"
        // must stay as they are.
        return Find("init", init_) && Find("deinit", deinit_) && Find("Open", open_) && Find("Pause", pause_) &&
               Find("Restart", restart_) && Find("Stop", stop_) && Find("SetPriority", setPriority_) &&
               Find("SetOutputDevice", setOutputDevice_) && Find("Play", play_) && Find("Close", close_) &&
               Find("GetFrequency", getFrequency_) && Find("GetBitrate", getBitrate_) &&
               Find("GetLayer", getLayer_) && Find("GetPlayerMode", getPlayerMode_) &&
               Find("GetCurrentPos", getCurrentPos_) && Find("GetLength", getLength_) &&
               Find("ResetPlayerMode", resetPlayerMode_) && Find("Seek", seek_) && Find("LastError", lastError_);
    }

    // "init" answers a Boolean in its low byte.
    bool Init() override { return (init_() & 0xFFu) != 0; }
    void Deinit() override { deinit_(); }
    int32_t Open(const char* fileName, MpegStreamHandler* handler) override {
        // A null handler means the library reads the file by name itself. With a handler the name
        // is not used and null goes to the library in its place.
        if (handler == nullptr) {
            return open_(fileName, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        // The six callbacks all travel as void*, so the compiler cannot notice two in the wrong
        // order; they must follow the parameter order of OpenFn.
        return open_(nullptr, 1, ProcAddress(&OpenCallback), ProcAddress(&CloseCallback),
                     ProcAddress(&RestartCallback), ProcAddress(&ReadCallback), ProcAddress(&SeekCallback),
                     ProcAddress(&SizeCallback), handler);
    }
    void Pause(int32_t resume) override { pause_(resume); }
    void Restart() override { restart_(); }
    void Stop() override { stop_(); }
    void SetPriority(int32_t priority) override { setPriority_(priority); }
    void SetOutputDevice(int32_t device, const char* fileName) override { setOutputDevice_(device, fileName); }
    int32_t Play(int32_t startPos, int32_t endPos, std::atomic<uint8_t>* endFlag) override {
        // Size 1 means a plain byte write cannot touch a neighbouring field, and lock-free means
        // the object holds no hidden lock that such a write would bypass. The flag must stay alive
        // for as long as the library may still write to it.
        static_assert(sizeof(std::atomic<uint8_t>) == 1 && std::atomic<uint8_t>::is_always_lock_free,
                      "the library writes the end flag as a plain byte");
        return play_(startPos, endPos, reinterpret_cast<uint8_t*>(endFlag));
    }
    void Close() override { close_(); }
    int32_t GetFrequency() override { return getFrequency_(); }
    int32_t GetBitrate() override { return getBitrate_(); }
    int32_t GetLayer() override { return getLayer_(); }
    int32_t GetPlayerMode() override { return getPlayerMode_(); }
    int32_t GetCurrentPos() override { return getCurrentPos_(); }
    int32_t GetLength() override { return getLength_(); }
    void ResetPlayerMode() override { resetPlayerMode_(); }
    int32_t Seek(int32_t position) override { return seek_(position); }
    int32_t LastError() override { return lastError_(); }

private:
    template <typename Fn>
    bool Find(const char* name, Fn& fn) {
        // The pointer type comes from the member passed in, and nothing checks it against the
        // export. An alias with the wrong parameters would still bind, and in a 32-bit stdcall
        // build would unbalance the stack when called.
        FARPROC p = GetProcAddress(module_, name);
        if (p == nullptr) return false;
        fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
        return true;
    }

    HMODULE module_;
    InitFn init_ = nullptr;
    VoidFn deinit_ = nullptr;
    OpenFn open_ = nullptr;
    Int32ArgFn pause_ = nullptr;
    VoidFn restart_ = nullptr;
    VoidFn stop_ = nullptr;
    Int32ArgFn setPriority_ = nullptr;
    OutputDeviceFn setOutputDevice_ = nullptr;
    PlayFn play_ = nullptr;
    VoidFn close_ = nullptr;
    IntFn getFrequency_ = nullptr;
    IntFn getBitrate_ = nullptr;
    IntFn getLayer_ = nullptr;
    IntFn getPlayerMode_ = nullptr;
    IntFn getCurrentPos_ = nullptr;
    IntFn getLength_ = nullptr;
    VoidFn resetPlayerMode_ = nullptr;
    SeekFn seek_ = nullptr;
    IntFn lastError_ = nullptr;
};

}  // namespace

// Ends in one of three ways: an untouched LoadResult when the path is refused or Windows cannot
// load the file, EntryPointMissing when a name is absent, or Loaded with the library filled in.
MpegLibraryLoader::LoadResult Win32DecoderLoader::Load(const std::string& path) {
    LoadResult result;
    const std::wstring wide = Wide(path);
    // A bare "mpegdll.dll" stops here, while "C:\show\mpegdll.dll" goes on.
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR itself demands a full path.
    if (wide.empty() || PathIsRelativeW(wide.c_str())) return result;
    // The library's own imports: its folder and the system folder only.
    HMODULE module = LoadLibraryExW(wide.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The error code has to be read before any other call can replace it. Other failures, such as
    // a missing file or a library of another architecture, are not retried.
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        // A system without the restricted search flags: the full path with the altered search order.
        module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (module == nullptr) return result;
    auto library = std::make_unique<Win32DecoderLibrary>(module);
    if (!library->Bind()) {
        result.outcome = Outcome::EntryPointMissing;
        return result;  // the library is released with the object
    }
    result.outcome = Outcome::Loaded;
    result.library = std::move(library);
    return result;
}

}  // namespace velmor::win32
