// SettingsDialog: the settings dialog, the main window of run modes 1 and 2. A fixed dialog
// frame with only the system menu, centred on the screen. Its layout is drawn in the pixels of the
// design font ("MS Sans Serif", 11 pixels high at 96 dots per inch: dialog base units 6 x 13, client
// area 503 x 350) and laid out in dialog units: every place scales by the base units of the font the
// dialog gets at the monitor's resolution, as a dialog template does, so texts fit whatever font
// the system substitutes and whatever the scaling; a move to a monitor of another resolution
// (WM_DPICHANGED) lays it out again. It is a thin view
// over the dialog model (settings/dialog_model.h): it shows what FormShow decided, hands the state of
// its controls to StoreDialogChoices on OK, and stores nothing on Cancel or the system menu's Close.
// The form owns its controls, fonts and banner picture; closing it ends the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/win32/form.h"
#include "platform/win32/gdi.h"
#include "raster/bitmap24.h"
#include "settings/dialog_model.h"
#include "settings/registry_store.h"

namespace velmor::win32 {

class SettingsDialog : public Form {
public:
    static const char* const kClassName;
    static const char* const kCaption;

    // Control identifiers, so that tests and tools can find the controls with GetDlgItem.
    enum ControlId : int {
        kOkButton = IDOK,
        kCancelButton = IDCANCEL,
        kPageTabs = 100,
        kOptionsPanel, kExitConditionsPanel, kReadmePanel,
        kOptimizationRadio, kOriginalRadio, kStretchRadio,
        kNormalizeRadio, kRandomizeRadio, kIntelliRadio,
        kBackcolorCb, kIntervalEdit, kIntervalSpin, kSpeedEdit, kSpeedSpin,
        kPlayMusicCheck, kCaptionCheck,
        kMouseMoveCheck, kMousePressCheck, kKeyboardCheck, kShowCursorCheck, kEscKeyCheck,
        kReadmeText,
        kTitleLabel, kAuthorLabel, kWebsiteLabel, kPoweredByLabel, kMakerWebsiteLabel, kBannerImage,
        kImageSizeGroup, kImageSequenceGroup, kTransitionGroup, kExitConditionsGroup,
        kBackgroundColorLabel, kIntervalLabel, kSpeedLabel,
        kAutoRotateCheck, kCaptionSourceCb,
        kMonitorsGroupBox, kMonitorModeCb, kMonitorShapeCheck, kMonitorsBlackLabel, kMonitorsBlackEdit,
    };

    // Hands an address to the shell's default action.
    using ShellOpener = std::function<void(const std::string& address)>;

    // The dialog of the screensaver `state` holds; it must outlive the window.
    explicit SettingsDialog(SaverState& state);
    ~SettingsDialog() override;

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
    // The resolution the dialog is laid out for, and its font's dialog base units there.
    int Dpi() const { return dpi_; }
    SIZE BaseUnits() const { return base_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The owned fonts a control may show its text in.
    enum class FontRole { Dialog, Title, Link, GreyLink };
    // A control and its place in design pixels, relative to its parent.
    struct Placed {
        HWND hwnd;
        RECT design;
        FontRole font;
    };

    void CreateControls();
    // Creates a child at its place in design pixels (it is put in place by ApplyScale).
    HWND AddControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, DWORD exStyle, int x, int y,
                    int w, int h, int id, FontRole font = FontRole::Dialog);
    // Fonts for the resolution, base units of the dialog font, every control placed, the window sized.
    void ApplyScale(int dpi);
    void SetFontRole(HWND control, FontRole font);
    HFONT FontFor(FontRole font) const;
    int ScaleX(int designX) const;
    int ScaleY(int designY) const;
    RECT Scaled(const RECT& design) const;
    LRESULT OnDpiChanged(int dpi, const RECT& suggested);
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
    void OkClicked();
    void ShowCursorCheckClick();
    void OpenAddress(const std::string& address);
    void PaintForm();
    // The pages' panels' messages, through BoundWindowProc.
    LRESULT PanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    RegistryStore* registry_ = nullptr;
    ShellOpener shellOpen_;
    SaverState& state_;
    SettingsDialogView view_;
    DialogPage activePage_ = DialogPage::Options;
    std::vector<DialogPage> tabPages_;  // the page of each visible tab
    std::vector<NamedColor> colors_;
    Bitmap24 banner_;
    HWND panels_[3] = {};
    HWND tooltip_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::vector<Placed> placed_;
    int dpi_ = 96;
    SIZE base_{6, 13};
    UniqueFont font_;
    UniqueFont titleFont_;
    UniqueFont linkFont_;
    UniqueFont greyLinkFont_;
};

}  // namespace velmor::win32
