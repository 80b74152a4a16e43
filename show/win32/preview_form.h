// TPreviewForm: the live preview. With a host window (the monitor picture of the Display Properties)
// it is a child of the host whose client area covers the host's; without one it is an ordinary
// top-level window of its design size. The preview show itself comes with the show driver.
#pragma once

#include <string>

#include "platform/win32/form.h"

namespace velmor::win32 {

// What both preview forms share: a black, sizeable captioned window, made a child of the host
// (frame and caption outside the host's client area, client 10 pixels larger than the host) when a
// host is given, else a top-level window of the design size.
class PreviewFormBase : public Form {
protected:
    bool CreatePreview(const std::string& className, const std::string& caption, HWND host, int designWidth,
                       int designHeight);
};

class TPreviewForm : public PreviewFormBase {
public:
    static const char* const kClassName;
    bool Create(HWND host);
};

}  // namespace velmor::win32
