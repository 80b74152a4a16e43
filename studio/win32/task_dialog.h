// The Studio's questions and messages to the author: task dialogs (TaskDialogIndirect of the common
// controls version 6, which the Studio's manifest asks for), with a plain message box where the
// loaded common controls have no task dialog. The keys stay those of the message boxes wherever the
// question is the same: Y and N answer a yes-or-no question, Esc cancels; the unsaved-changes
// question answers Save on Enter or S, Don't save on N.
#pragma once

#include <string>

#include <windows.h>

namespace velmor::studio::win32 {

enum class MessageKind { Information, Warning, Error };

struct TaskText {
    std::wstring instruction;  // the main line, in large type
    std::wstring content;      // what follows it
    std::wstring details;      // shown on request (the task dialog's expanded part); may be empty
};

// A message with an OK button.
void ShowMessage(HWND owner, MessageKind kind, const TaskText& text);
// A yes-or-no question; true for Yes. With noByDefault, Enter answers No.
bool AskYesNo(HWND owner, MessageKind kind, const TaskText& text, bool noByDefault);

enum class UnsavedAnswer { Save, DontSave, Cancel };
// Unsaved changes to `fileName`: save them, drop them, or stay.
UnsavedAnswer AskUnsavedChanges(HWND owner, const std::wstring& fileName);

}  // namespace velmor::studio::win32
