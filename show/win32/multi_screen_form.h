// TMultiScreenForm: a black, topmost cover over one further monitor while the show runs. It is owned
// by the full-screen window, which closes with it: a key or mouse button on a cover ends the show.
#pragma once

#include "platform/win32/form.h"

namespace velmor::win32 {

class TMultiScreenForm : public Form {
public:
    static const char* const kClassName;
    bool Create(const RECT& monitor, HWND owner);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace velmor::win32
