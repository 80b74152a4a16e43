// The Studio's preview: a child window of the Studio that plays the project's show with the runtime's
// own show driver and display component, from a chosen picture on, as the built package would play
// it (its styles, speed, captions and background; no music and no exit rules). Each Play loads the
// project afresh, so the preview shows the edits made since. Pausing holds the show between
// pictures; Next brings in the next picture at once. User-interface thread only.
#pragma once

#include <memory>

#include <windows.h>

#include "platform/win32/form.h"
#include "settings/saver_state.h"
#include "show/win32/show_surface.h"
#include "studio/project.h"

namespace velmor::studio::win32 {

class PreviewPane : public velmor::win32::Form {
public:
    static const char* const kClassName;
    ~PreviewPane() override;

    bool Create(HWND parent, int id);
    // Plays the project's show from its picture at pictureIndex (the project's list index; the
    // show's first picture when the show leaves that one out).
    void Play(const Project& project, size_t pictureIndex);
    // Holds the show after the picture it shows, or lets it go on.
    void SetPaused(bool paused);
    bool Paused() const;
    void Next();
    // Ends the show; the pane shows black until the next Play.
    void Stop();
    bool Running() const { return surface_ && surface_->Driver(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The surface's driver shows state_: the state goes after it.
    std::unique_ptr<SaverState> state_;
    std::unique_ptr<velmor::win32::ShowSurface> surface_;
};

}  // namespace velmor::studio::win32
