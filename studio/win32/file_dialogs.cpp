/*
 * Builds a system file dialog, shows it and turns the chosen shell items into UTF-8 paths. The
 * three Ask functions follow one course: MakeDialog creates and configures the dialog, Show blocks
 * until the author answers, and ItemPath converts what was chosen. A dialog that cannot be made
 * gives the same empty answer as a cancel, so callers cannot tell the two apart. COM has to be
 * initialised on the calling thread, or no dialog can be created.
 */
#include "studio/win32/file_dialogs.h"

#include <shobjidl.h>

#include "platform/win32/unicode.h"

namespace velmor::studio::win32 {
namespace {

using velmor::win32::Utf8;
using velmor::win32::Wide;

// Releases a COM interface at scope exit.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Nulls the source, so the interface is released once although two wrappers have held it.
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For calls that return an interface through a pointer. It does not release what is held
    // already, so use it on an empty ComPtr.
    T** put() { return &p_; }

private:
    T* p_ = nullptr;
};

// The shell allocates the path and the caller owns it, hence CoTaskMemFree after the conversion.
// An item with no file system path gives an empty string.
std::string ItemPath(IShellItem* item) {
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return {};
    std::string out = Utf8(path);
    CoTaskMemFree(path);
    return out;
}

// The dialog's file types in the form its SetFileTypes takes (a name and a pattern each), the
// element type read off that method.
template <typename FileType>
void SetFileTypesOf(IFileDialog* dialog, HRESULT (STDMETHODCALLTYPE IFileDialog::*setTypes)(UINT, const FileType*),
                    const std::vector<FileFilter>& filters) {
    // These entries point at the filters' own strings, so the filters must outlive the call below.
    std::vector<FileType> types;
    for (const FileFilter& f : filters) types.push_back({f.name, f.pattern});
    (dialog->*setTypes)(static_cast<UINT>(types.size()), types.data());
}

void SetFilters(IFileDialog* dialog, const std::vector<FileFilter>& filters) {
    if (!filters.empty()) SetFileTypesOf(dialog, &IFileDialog::SetFileTypes, filters);
}

// A common item dialog with the given options added to its own and its title; empty when the
// system cannot make one.
template <typename Dialog>
ComPtr<Dialog> MakeDialog(REFCLSID kind, REFIID iid, FILEOPENDIALOGOPTIONS options, const std::wstring& title) {
    ComPtr<Dialog> dialog;
    if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(dialog.put()))))
        return {};
    // The dialog's default options are read first and kept; setting the new ones alone would
    // switch the defaults off.
    DWORD own = 0;
    dialog->GetOptions(&own);
    dialog->SetOptions(own | options);
    dialog->SetTitle(title.c_str());
    return dialog;
}

// A folder that cannot be resolved is passed over, and the dialog then opens where it would have
// without one.
void SetFolder(IFileDialog* dialog, const std::string& folder) {
    if (folder.empty()) return;
    ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(Wide(folder).c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(item.put()))))
        dialog->SetFolder(item.get());
}

}  // namespace

std::vector<std::string> AskOpenFiles(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters,
                                      bool several) {
    ComPtr<IFileOpenDialog> dialog = MakeDialog<IFileOpenDialog>(
        CLSID_FileOpenDialog, IID_IFileOpenDialog,
        FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | (several ? FOS_ALLOWMULTISELECT : 0u), title);
    if (!dialog) return {};
    SetFilters(dialog.get(), filters);
    // A cancel comes back as a failure code, so anything but S_OK means there is no answer to
    // read.
    if (dialog->Show(owner) != S_OK) return {};
    std::vector<std::string> paths;
    ComPtr<IShellItemArray> items;
    if (FAILED(dialog->GetResults(items.put()))) return {};
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IShellItem> item;
        if (SUCCEEDED(items->GetItemAt(i, item.put()))) {
            std::string path = ItemPath(item.get());
            // Items without a file system path are left out, so fewer paths than chosen items can
            // come back.
            if (!path.empty()) paths.push_back(path);
        }
    }
    return paths;
}

std::string AskFolder(HWND owner, const std::wstring& title) {
    ComPtr<IFileOpenDialog> dialog =
        MakeDialog<IFileOpenDialog>(CLSID_FileOpenDialog, IID_IFileOpenDialog, FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM, title);
    if (!dialog) return {};
    if (dialog->Show(owner) != S_OK) return {};
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put()))) return {};
    return ItemPath(item.get());
}

std::string AskSaveFile(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters,
                        const std::string& folder, const std::string& name, const wchar_t* extension) {
    ComPtr<IFileSaveDialog> dialog = MakeDialog<IFileSaveDialog>(CLSID_FileSaveDialog, IID_IFileSaveDialog,
                                                                 FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT, title);
    if (!dialog) return {};
    SetFilters(dialog.get(), filters);
    dialog->SetDefaultExtension(extension);
    SetFolder(dialog.get(), folder);
    dialog->SetFileName(Wide(name).c_str());
    if (dialog->Show(owner) != S_OK) return {};
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put()))) return {};
    return ItemPath(item.get());
}

}  // namespace velmor::studio::win32
