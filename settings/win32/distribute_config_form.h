// TDistributeConfigForm: the settings dialog, the main window of run modes 1 and 2. A fixed dialog
// frame with only the system menu, client area 503 x 350, centred on the screen. Its controls and
// the OK/Cancel handling come with the dialog itself; closing it ends the program.
#pragma once

#include "platform/win32/form.h"

namespace velmor::win32 {

class TDistributeConfigForm : public Form {
public:
    static const char* const kClassName;
    static const char* const kCaption;
    bool Create();
};

}  // namespace velmor::win32
