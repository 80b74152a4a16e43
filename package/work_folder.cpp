#include "package/work_folder.h"

#include "core/startup_state.h"
#include "package/package_files.h"

namespace velmor {
namespace {

bool& OwnerFlag() {
    static bool owner = false;
    return owner;
}

int EmptyFolder(const std::string& folder) {
    int left = 0;
    if (!PathIsFolder(folder)) return 0;
    for (const std::string& name : ListFiles(folder)) {
        std::string path = folder + name;
        ResetFileAttributes(path);
        if (!DeleteFileQuiet(path)) ++left;  // still open elsewhere: skipped, the pass goes on
    }
    return left;
}

std::string WithBackslash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

}  // namespace

void PrepareWorkFolder(StartupState& st, const std::string& tempFolder, const std::string& systemFolder) {
    st.workFolder = WithBackslash(tempFolder) + "Sarnix\\";
    st.systemFolder = systemFolder + "\\";
    CreateFolders(st.workFolder);
}

void SetInstanceMutexOwner(bool owner) { OwnerFlag() = owner; }

bool InstanceMutexOwner() { return OwnerFlag(); }

void CleanWorkFolder(const StartupState& startup) {
    if (InstanceMutexOwner()) EmptyWorkFolder(startup);
}

int EmptyWorkFolder(const StartupState& startup) {
    const std::string& work = startup.workFolder;
    if (work.empty()) return 0;
    // Earlier versions made a "tmp" subfolder and never wrote into it: it is emptied, and removed
    // once empty, so nothing the runtime made stays behind.
    const std::string tmp = work + "tmp\\";
    const int left = EmptyFolder(work) + EmptyFolder(tmp);
    RemoveEmptyFolder(work + "tmp");
    return left;
}

}  // namespace velmor
