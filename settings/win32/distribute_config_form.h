// TDistributeConfigForm: the settings dialog, the main window of run modes 1 and 2. A fixed dialog
// frame with only the system menu, client area 503 x 350, centred on the screen. It is a thin view
// over the dialog model (settings/dialog_model.h): it shows what FormShow decided, hands the state of
// its controls to StoreDialogChoices on OK, and stores nothing on Cancel or the system menu's Close.
// The form owns its controls, fonts and banner picture; closing it ends the program.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

#include "platform/win32/form.h"
#include "raster/bitmap24.h"
#include "settings/dialog_model.h"
#include "settings/registry_store.h"

namespace velmor::win32 {

class TDistributeConfigForm : public Form {
public:
    static const char* const kClassName;
    static const char* const kCaption;

    // Control identifiers, so that tests and tools can find the controls with GetDlgItem.
    enum ControlId : int {
        kBtnOK = IDOK,
        kButton1 = IDCANCEL,
        kPageControl1 = 100,
        kPanel1, kPanel2, kPanel3,
        kOptimizationRadio, kOriginalRadio, kStretchRadio,
        kNormalizeRadio, kRandomizeRadio, kIntelliRadio,
        kBackcolorCb, kIntervalEdit, kIntervalSpin, kSpeedEdit, kSpeedSpin,
        kPlayMusicCheck, kCaptionCheck,
        kMouseMoveCheck, kMousePressCheck, kKeyboardCheck, kShowCursorCheck, kEscKeyCheck,
        kMemo1,
        kTitleLabel, kAuthorLabel, kWebsiteLabel, kTextsarnix, kTextWebsite, kBannerImage,
        kFlatGroupBox1, kFlatGroupBox2, kFlatGroupBox5, kFlatGroupBox6, kLabel5, kLabel6, kLabel7,
        kAutoRotateCheck, kCaptionSourceCb,
    };

    // Hands an address to the shell's default action.
    using ShellOpener = std::function<void(const std::string& address)>;

    // The dialog of the screensaver `state` holds; it must outlive the window.
    explicit TDistributeConfigForm(SaverState& state);
    ~TDistributeConfigForm() override;

    // The program's dialog: the user's registry and the real shell.
    bool Create();
    // The dialog over the given registry and shell (tests).
    bool Create(RegistryStore& registry, ShellOpener shellOpen);

    // The controls' current state, as OK reads it.
    DialogChoices ReadChoices() const;
    // The page shown (the model's numbering).
    DialogPage ActivePage() const { return activePage_; }
    HWND Control(int id) const;
    // The dialog's keyboard navigation (Tab, arrows, Alt+O, Alt+C, Enter, Esc) for a message taken
    // from the queue, before it is dispatched: true when the dialog has handled it. The message loop
    // that runs the dialog asks it for every message.
    bool DialogMessage(MSG& msg);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    HWND AddControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, DWORD exStyle, int x, int y,
                    int w, int h, int id, HFONT font = nullptr);
    HWND CreatePanel(int id);
    void CreateSpinEdit(HWND panel, int editId, int spinId, int x, int y, int minValue, int maxValue);
    void AddHint(HWND control, const std::string& text);
    void ShowView();
    void PlaceLinks();
    void SelectPage(DialogPage page);
    void FitLabel(HWND label);
    bool LoadBanner(const std::string& path);
    void PaintLabelBackground(HDC dc, HWND label, const RECT& rc);
    void DrawLabel(const DRAWITEMSTRUCT& item);
    void DrawColorItem(const DRAWITEMSTRUCT& item);
    void LabelClicked(int id);
    void OnCommand(int id, int code, HWND control);
    void OnNotify(const NMHDR& header);
    void BtnOKClick();
    void ShowCursorCheckClick();
    void OpenAddress(const std::string& address);
    void PaintForm();
    static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    RegistryStore* registry_ = nullptr;
    ShellOpener shellOpen_;
    SaverState& state_;
    TDistributeConfigView view_;
    DialogPage activePage_ = DialogPage::Options;
    std::vector<DialogPage> tabPages_;  // the page of each visible tab
    std::vector<NamedColor> colors_;
    Bitmap24 banner_;
    HWND panels_[3] = {};
    HWND tooltip_ = nullptr;
    HWND lastFocus_ = nullptr;
    HFONT font_ = nullptr;
    HFONT titleFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    HFONT greyLinkFont_ = nullptr;
};

}  // namespace velmor::win32
