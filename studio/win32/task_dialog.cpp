/*
 * Shows each message or question through RunTaskDialog, which fills one configuration from a
 * TaskText and returns the id of the button pressed. A return of 0 means no task dialog was shown,
 * and the public functions then turn to MessageBoxW, so no button may have the id 0. The calls are
 * modal, and nothing is kept between them but the function pointer found on first use.
 */
#include "studio/win32/task_dialog.h"

#include <commctrl.h>

#include <vector>

namespace velmor::studio::win32 {
namespace {

const wchar_t kTitle[] = L"Velmor Studio";

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog of the common controls the process loaded (version 6 through the manifest); null
// where they have none (version 5, or a system before task dialogs).
TaskDialogIndirectFn TaskDialogFunction() {
    // Looked up at run time because a program that imports TaskDialogIndirect directly does not
    // start with version 5 of comctl32. The static runs the lookup once, so a null result also
    // stays for the life of the process.
    static const TaskDialogIndirectFn function = [] {
        HMODULE controls = GetModuleHandleW(L"comctl32.dll");
        return controls ? reinterpret_cast<TaskDialogIndirectFn>(
                              reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")))
                        : nullptr;
    }();
    return function;
}

PCWSTR TaskIcon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return TD_WARNING_ICON;
        case MessageKind::Error: return TD_ERROR_ICON;
        default: return TD_INFORMATION_ICON;
    }
}

UINT BoxIcon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return MB_ICONWARNING;
        case MessageKind::Error: return MB_ICONERROR;
        default: return MB_ICONINFORMATION;
    }
}

// The message box's text: all of the task dialog's, the details at the end.
std::wstring BoxText(const TaskText& text) {
    // With instruction A, no content and details C this gives A, a blank line and C; with content
    // B alone it gives just B, without leading blank lines.
    std::wstring out = text.instruction;
    if (!text.content.empty()) out += (out.empty() ? L"" : L"\n\n") + text.content;
    if (!text.details.empty()) out += L"\n\n" + text.details;
    return out;
}

// Shows the task dialog; the id of the button pressed, or 0 where there is no task dialog.
int RunTaskDialog(HWND owner, MessageKind kind, const TaskText& text, TASKDIALOG_COMMON_BUTTON_FLAGS common,
                  const std::vector<TASKDIALOG_BUTTON>& buttons, int defaultButton, PCWSTR icon = nullptr) {
    const TaskDialogIndirectFn show = TaskDialogFunction();
    if (!show) return 0;
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    // Cancellation lets Esc and the close box end the dialog with IDCANCEL even without a Cancel
    // button, so callers must expect that id besides those of their buttons.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = common;
    config.pszWindowTitle = kTitle;
    config.pszMainIcon = icon ? icon : TaskIcon(kind);
    config.pszMainInstruction = text.instruction.c_str();
    config.pszContent = text.content.empty() ? nullptr : text.content.c_str();
    config.pszExpandedInformation = text.details.empty() ? nullptr : text.details.c_str();
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.nDefaultButton = defaultButton;
    int pressed = 0;
    if (FAILED(show(&config, &pressed, nullptr, nullptr))) return 0;
    return pressed;
}

}  // namespace

void ShowMessage(HWND owner, MessageKind kind, const TaskText& text) {
    if (RunTaskDialog(owner, kind, text, TDCBF_OK_BUTTON, {}, IDOK) == 0)
        MessageBoxW(owner, BoxText(text).c_str(), kTitle, MB_OK | BoxIcon(kind));
}

bool AskYesNo(HWND owner, MessageKind kind, const TaskText& text, bool noByDefault) {
    const int defaultButton = noByDefault ? IDNO : IDYES;
    int answer = RunTaskDialog(owner, kind, text, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, {}, defaultButton,
                               kind == MessageKind::Information ? TD_INFORMATION_ICON : nullptr);
    if (answer == 0)
        answer = MessageBoxW(owner, BoxText(text).c_str(), kTitle,
                             MB_YESNO | BoxIcon(kind) | (noByDefault ? MB_DEFBUTTON2 : MB_DEFBUTTON1));
    // Anything but Yes counts as No: IDCANCEL from a closed dialog, or 0 from a message box that
    // failed.
    return answer == IDYES;
}

UnsavedAnswer AskUnsavedChanges(HWND owner, const std::wstring& fileName) {
    // Kept clear of 0, the failure value, and of the small standard ids such as IDCANCEL (2),
    // which falls to the default case below.
    constexpr int kSaveButton = 100, kDontSaveButton = 101;
    const std::vector<TASKDIALOG_BUTTON> buttons = {{kSaveButton, L"&Save"}, {kDontSaveButton, L"Do&n't save"}};
    TaskText text;
    text.instruction = L"Save the changes to " + fileName + L"?";
    text.content = L"Without saving, the changes are lost.";
    const int answer = RunTaskDialog(owner, MessageKind::Warning, text, TDCBF_CANCEL_BUTTON, buttons, kSaveButton);
    switch (answer) {
        case kSaveButton: return UnsavedAnswer::Save;
        case kDontSaveButton: return UnsavedAnswer::DontSave;
        case 0: break;
        default: return UnsavedAnswer::Cancel;
    }
    switch (MessageBoxW(owner, text.instruction.c_str(), kTitle, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: return UnsavedAnswer::Save;
        case IDNO: return UnsavedAnswer::DontSave;
        // Cancel, Esc and a box that failed (0) all end here, so changes are dropped only on an
        // explicit No.
        default: return UnsavedAnswer::Cancel;
    }
}

}  // namespace velmor::studio::win32
