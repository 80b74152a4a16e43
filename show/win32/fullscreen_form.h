// TFullscreenForm: the show's window, black, topmost, covering the primary screen, with a
// TMultiScreenForm cover over every further monitor. For now a key press or a mouse button ends it;
// the exit rules and the show driver come with the show itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32/form.h"
#include "show/win32/multi_screen_form.h"

namespace velmor::win32 {

class TFullscreenForm : public Form {
public:
    static const char* const kClassName;
    // Creates and shows the window; false when the system refuses.
    bool Create();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateCoverWindows();
    std::vector<std::unique_ptr<TMultiScreenForm>> covers_;
};

}  // namespace velmor::win32
