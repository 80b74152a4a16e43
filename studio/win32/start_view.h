// What the Studio's window shows while no project is open: the ways to start (a new project from a
// folder of pictures, which may also be dropped on the window; a settings file; a packaged
// screensaver) and the recent projects, newest first, each marked when its settings file is no longer
// there, with a button that takes the selected one off the list. The view owns its controls, on a
// page of the window; its buttons send the window's own menu commands, and the window asks it
// which recent project was chosen.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace velmor::studio::win32 {

struct StartCommands {
    WORD newFromFolder, openSettings, openPackage;
    WORD openRecent, removeRecent;  // the two buttons under the list
    WORD recentList;                // the list's own id (a double click opens)
};

class StartView {
public:
    // page: an empty child window of the Studio's window that passes its controls' notifications on.
    void Create(HWND page, const StartCommands& commands);
    HWND Page() const { return page_; }
    void SetRecent(const std::vector<std::string>& paths);
    // The recent project selected in the list; empty when none is.
    std::string SelectedRecent() const;
    // Places the controls inside the page of the given size (pixels already scaled).
    void Layout(int width, int height, int gap, int button, int line);

private:
    HWND page_ = nullptr;
    HWND heading_ = nullptr, newButton_ = nullptr, openButton_ = nullptr, packageButton_ = nullptr, hint_ = nullptr;
    HWND recentTitle_ = nullptr, recentList_ = nullptr, openRecent_ = nullptr, removeRecent_ = nullptr;
    std::vector<std::string> paths_;
};

}  // namespace velmor::studio::win32
