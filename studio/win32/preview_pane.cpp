/*
 * Runs a project's show inside a child window. Play makes a new state from the project and a
 * surface that shows it in this window, then starts the surface's driver at the chosen picture.
 * The surface refers to the state, so Stop destroys the surface first.
 */
#include "studio/win32/preview_pane.h"

#include "platform/win32/ansi_code_page.h"
#include "studio/show_preview.h"

namespace velmor::studio::win32 {

const char* const PreviewPane::kClassName = "VelmorStudioPreview";

PreviewPane::~PreviewPane() { Stop(); }

bool PreviewPane::Create(HWND parent, int id) {
    velmor::win32::WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(kClassName, options)) return false;
    if (!CreateFormWindow(kClassName, "Preview", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE, 0, 0, 10, 10,
                          parent))
        return false;
    SetWindowLongPtrW(Handle(), GWLP_ID, id);
    return true;
}

void PreviewPane::Play(const Project& project, size_t pictureIndex) {
    Stop();
    state_ = PreviewState(project, velmor::win32::SystemAnsiCodePage());
    surface_ = std::make_unique<velmor::win32::ShowSurface>(Handle(), *state_);
    ShowDriver& driver = surface_->StartDriver(false);
    // The project's list index is translated, because the show may leave some of the list's
    // entries out.
    driver.ShowFrom(PreviewIndexOf(*state_, project, pictureIndex));
}

void PreviewPane::SetPaused(bool paused) {
    if (Running()) surface_->Driver()->SetHeld(paused);
}

bool PreviewPane::Paused() const { return surface_ && surface_->Driver() && surface_->Driver()->Held(); }

void PreviewPane::Next() {
    if (Running()) surface_->Driver()->ShowNext();
}

void PreviewPane::Stop() {
    surface_.reset();
    state_.reset();
    // Erasing paints the class's black background over the last picture.
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT PreviewPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (surface_ && surface_->HandleMessage(message, wParam, lParam, result)) return result;
    // Ends the show while the window handle it was made with still exists.
    if (message == WM_DESTROY) Stop();
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::studio::win32
