/*
 * Creates and lays out the controls shown while no project is open, and keeps the recent paths
 * beside the list box that displays them. Create comes first; SetRecent then fills the list, and
 * SelectedRecent translates the selected row back into a path. Row numbers and indexes into paths_
 * have to agree, so the list box must stay unsorted.
 */
#include "studio/win32/start_view.h"

#include <commctrl.h>

#include <filesystem>

#include <algorithm>

#include "package/package_files.h"
#include "platform/win32/unicode.h"

namespace velmor::studio::win32 {
namespace {

HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, WORD id, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

// The creation order is the Tab order. It also ties the "Recent projects" label to the list made
// right after it: the label's mnemonic moves the focus to the next control that can take it.
void StartView::Create(HWND page, const StartCommands& c) {
    page_ = page;
    heading_ = Control(page, WC_STATICW, L"Start a project", SS_LEFT | SS_NOPREFIX, 0);
    newButton_ = Control(page, WC_BUTTONW, L"&New from a folder of pictures...", BS_PUSHBUTTON | WS_TABSTOP, c.newFromFolder);
    openButton_ = Control(page, WC_BUTTONW, L"&Open a settings file...", BS_PUSHBUTTON | WS_TABSTOP, c.openSettings);
    packageButton_ = Control(page, WC_BUTTONW, L"Open a packaged &screensaver...", BS_PUSHBUTTON | WS_TABSTOP, c.openPackage);
    hint_ = Control(page, WC_STATICW, L"Or drop a folder of pictures, a settings file or a screensaver on this window.",
                    SS_LEFT | SS_NOPREFIX, 0);
    recentTitle_ = Control(page, WC_STATICW, L"&Recent projects", SS_LEFT, 0);
    recentList_ = Control(page, WC_LISTBOXW, L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, c.recentList,
                          WS_EX_CLIENTEDGE);
    openRecent_ = Control(page, WC_BUTTONW, L"O&pen", BS_PUSHBUTTON | WS_TABSTOP, c.openRecent);
    removeRecent_ = Control(page, WC_BUTTONW, L"Re&move from the list", BS_PUSHBUTTON | WS_TABSTOP, c.removeRecent);
}

void StartView::SetRecent(const std::vector<std::string>& paths) {
    paths_ = paths;
    SendMessageW(recentList_, LB_RESETCONTENT, 0, 0);
    for (const std::string& path : paths_) {
        std::error_code ec;
        // With an error code passed, exists answers false instead of throwing, so a path that
        // cannot be reached is marked missing too.
        const bool there = std::filesystem::exists(ToFsPath(path), ec);
        const std::wstring line = velmor::win32::Wide(path) + (there ? L"" : L"    (missing)");
        SendMessageW(recentList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (!paths_.empty()) SendMessageW(recentList_, LB_SETCURSEL, 0, 0);
    EnableWindow(openRecent_, !paths_.empty());
    EnableWindow(removeRecent_, !paths_.empty());
}

// Answers from paths_ and not from the row's text, which may carry the "(missing)" mark.
std::string StartView::SelectedRecent() const {
    const LRESULT at = SendMessageW(recentList_, LB_GETCURSEL, 0, 0);
    if (at < 0 || static_cast<size_t>(at) >= paths_.size()) return {};
    return paths_[static_cast<size_t>(at)];
}

void StartView::Layout(int width, int height, int gap, int button, int line) {
    const int left = 3 * gap, inner = std::max(width - 6 * gap, 10 * gap);
    const int buttonWidth = std::min(inner, 24 * line);
    int y = 3 * gap;
    MoveWindow(heading_, left, y, inner, line, TRUE);
    y += line + gap;
    for (HWND b : {newButton_, openButton_, packageButton_}) {
        MoveWindow(b, left, y, buttonWidth, button, TRUE);
        y += button + gap;
    }
    MoveWindow(hint_, left, y, inner, line, TRUE);
    y += line + 3 * gap;
    MoveWindow(recentTitle_, left, y, inner, line, TRUE);
    y += line + gap / 2;
    const int listHeight = std::max(height - y - button - 4 * gap, 3 * line);
    MoveWindow(recentList_, left, y, inner, listHeight, TRUE);
    y += listHeight + gap;
    MoveWindow(openRecent_, left, y, 8 * line, button, TRUE);
    MoveWindow(removeRecent_, left + 8 * line + gap, y, 14 * line, button, TRUE);
}

}  // namespace velmor::studio::win32
