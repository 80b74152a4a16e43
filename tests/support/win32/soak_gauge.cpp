// soak_gauge: the soak check's look at a running screensaver from outside. It finds the process by
// its program file name in the system's process list, opens it by id, and prints one line of what
// the system counts for it:
//   soak_gauge velmor-soak.scr
//   pid=32 handles=0 gdi=0 user=0 handle_table=128 threads=6 windows=3
// handles: GetProcessHandleCount; gdi, user: GetGuiResources (GDI and USER objects); handle_table
// and threads: the process list's handle count and thread count; windows: the process's windows,
// top-level and child. Exit status 1 when no such process runs, 2 for bad usage.
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace {

using velmor::win32::UniqueHandle;

struct Listed {
    DWORD pid = 0;
    unsigned long handleCount = 0;
    unsigned long threads = 0;
};

// The first process whose image name is `name` (case ignored), from the system's process list.
bool FindProcess(const std::wstring& name, Listed& found) {
    std::vector<unsigned char> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) ==
           static_cast<NTSTATUS>(0xC0000004L)) {  // STATUS_INFO_LENGTH_MISMATCH: a bigger list
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) return false;
    size_t at = 0;
    for (;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        if (p->ImageName.Buffer != nullptr &&
            _wcsnicmp(p->ImageName.Buffer, name.c_str(), p->ImageName.Length / sizeof(wchar_t)) == 0 &&
            name.size() == p->ImageName.Length / sizeof(wchar_t)) {
            found.pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(p->UniqueProcessId));
            found.handleCount = p->HandleCount;
            found.threads = p->NumberOfThreads;
            return true;
        }
        if (p->NextEntryOffset == 0) return false;
        at += p->NextEntryOffset;
    }
}

struct WindowCount {
    DWORD pid;
    unsigned long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
    ++reinterpret_cast<WindowCount*>(data)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data) {
    auto* c = reinterpret_cast<WindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == c->pid) {
        ++c->count;
        EnumChildWindows(window, CountChild, data);
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soak_gauge PROGRAM-FILE-NAME\n");
        return 2;
    }
    Listed listed;
    if (!FindProcess(argv[1], listed)) {
        std::fprintf(stderr, "soak_gauge: no process %ls\n", argv[1]);
        return 1;
    }
    UniqueHandle<HANDLE, CloseHandle> process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, listed.pid));
    if (!process) {
        std::fprintf(stderr, "soak_gauge: cannot open process %lu\n", listed.pid);
        return 1;
    }
    DWORD handles = 0;
    if (!GetProcessHandleCount(process.get(), &handles)) handles = 0;
    const DWORD gdi = GetGuiResources(process.get(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(process.get(), GR_USEROBJECTS);
    WindowCount windows{listed.pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::printf("pid=%lu handles=%lu gdi=%lu user=%lu handle_table=%lu threads=%lu windows=%lu\n", listed.pid,
                handles, gdi, user, listed.handleCount, listed.threads, windows.count);
    return 0;
}
