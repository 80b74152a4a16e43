// The common item dialogs the Studio asks its files and folders with: open one or several files,
// pick a folder, save a file. Paths are UTF-8; an empty answer means the author cancelled.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace velmor::studio::win32 {

struct FileFilter {
    const wchar_t* name;     // "Settings files"
    const wchar_t* pattern;  // "*.ini"
};

std::vector<std::string> AskOpenFiles(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters,
                                      bool several);
std::string AskFolder(HWND owner, const std::wstring& title);
// Asks before replacing a file that exists.
std::string AskSaveFile(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters,
                        const std::string& folder, const std::string& name, const wchar_t* extension);

}  // namespace velmor::studio::win32
