/*
 * Drives two COM controls without their type libraries. Each wrapper holds a ComControl, which
 * keeps two pointers to one object: properties go through IDispatch, while CallSlot jumps through
 * the method table of the second interface. The factories create the control and set one start
 * property, and a failure up to that point becomes null; later failures are thrown by Check. COM
 * must be initialised on the calling thread beforehand and stay so until the controls are
 * released.
 */
#include "music/win32/stream_controls_win32.h"

#include <windows.h>
#include <oleauto.h>

#include <stdexcept>

#include "platform/win32/unicode.h"

namespace velmor::win32 {
namespace {

const CLSID kWindowsMediaClass = {0x22D6F312, 0xB0F6, 0x11D0, {0x94, 0xAB, 0x00, 0x80, 0xC7, 0x4C, 0x7E, 0x95}};
// The entry numbers below are valid only for the table of the interface requested with this id or
// with kRealAudio; changing an id means changing its numbers too.
const IID kMediaPlayer2 = {0x20D4F5E0, 0x5475, 0x11D2, {0x97, 0x74, 0x00, 0x00, 0xF8, 0x08, 0x55, 0xE6}};
const CLSID kRealAudioClass = {0xCFCDAA03, 0x8BE4, 0x11CF, {0xB8, 0x4B, 0x00, 0x20, 0xAF, 0xBB, 0xCC, 0xFA}};
const IID kRealAudio = {0xCFCDAA01, 0x8BE4, 0x11CF, {0xB8, 0x4B, 0x00, 0x20, 0xAF, 0xBB, 0xCC, 0xFA}};

// Method-table entries, counting the interface's first method (QueryInterface) as 0.
constexpr size_t kMediaPlayerOpen = 175;
constexpr size_t kRealAudioDoPlay = 66;
constexpr size_t kRealAudioGetPosition = 68;
constexpr size_t kRealAudioGetPlayState = 69;
constexpr size_t kRealAudioGetLength = 70;

// Property numbers have meaning only within one control: 107 and 102 are used with the RealAudio
// object, the other five with the Windows Media one.
constexpr DISPID kShowControls = 23;
constexpr DISPID kCurrentPosition = 1027;
constexpr DISPID kClipLength = 1003;
constexpr DISPID kStillPlayingId = 1068;
constexpr DISPID kStillRunningId = 1061;
constexpr DISPID kAutoGotoURL = 107;
constexpr DISPID kSource = 102;

void Check(HRESULT hr, const char* what) {
    // FAILED looks at the sign bit, so S_FALSE and other positive codes pass as success.
    if (FAILED(hr)) throw std::runtime_error(what);
}

// An owned BSTR of UTF-8 text.
class Bstr {
public:
    explicit Bstr(const std::string& utf8) {
        const std::wstring wide = Wide(utf8);
        // The length is given explicitly, and empty text still yields an allocated string, so null
        // can only mean that memory ran out.
        text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (text_ == nullptr) throw std::runtime_error("out of memory");
    }
    ~Bstr() { SysFreeString(text_); }
    // A copy would free the same string twice.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

// One control object: its IDispatch and the interface whose method table is used.
class ComControl {
public:
    // False when the class is not installed (as under Wine) or the interface is missing.
    bool Create(const CLSID& cls, const IID& iid) {
        if (FAILED(CoCreateInstance(cls, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&dispatch_)))) {
            dispatch_ = nullptr;
            return false;
        }
        // On failure here dispatch_ stays set, and the destructor releases it.
        if (FAILED(dispatch_->QueryInterface(iid, &interface_))) {
            interface_ = nullptr;
            return false;
        }
        return true;
    }
    ~ComControl() {
        // The interface is held as void*, but each COM interface begins with the IUnknown methods,
        // so the cast is valid for whichever id was requested.
        if (interface_ != nullptr) static_cast<IUnknown*>(interface_)->Release();
        if (dispatch_ != nullptr) dispatch_->Release();
    }

    void PutBool(DISPID id, bool value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        // Automation's true is -1, with all 16 bits set, so a plain 1 would not do.
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        Put(id, v);
    }
    void PutText(DISPID id, const std::string& value) {
        Bstr text(value);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        // The variant only borrows the string. Bstr frees it after Put returns, so calling
        // VariantClear on this variant would free it twice.
        v.bstrVal = text.get();
        Put(id, v);
    }
    // Numeric variants own no memory, so the result of Get needs no clearing.
    double GetDouble(DISPID id) { return Get(id, VT_R8).dblVal; }
    int32_t GetInt(DISPID id) { return Get(id, VT_I4).lVal; }

    // Calls entry `slot` of the interface's method table: HRESULT (this, args...).
    template <typename... Args>
    void CallSlot(size_t slot, Args... args) {
        using Method = HRESULT(STDMETHODCALLTYPE*)(void*, Args...);
        // The object's first field points to its method table. Slot 66 lies 264 bytes into that
        // table with 4-byte pointers and 528 with 8-byte ones. Neither the slot nor the arguments
        // are checked, and Args is deduced from the call, so callers must pass exactly the types
        // the method expects.
        void** table = *static_cast<void***>(interface_);
        Check(reinterpret_cast<Method>(table[slot])(interface_, args...), "control method");
    }

private:
    void Put(DISPID id, VARIANT& value) {
        // Automation requires the new value of a property put to be passed as a named argument
        // with this id.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        Check(dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                nullptr),
              "property put");
    }
    VARIANT Get(DISPID id, VARTYPE type) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        Check(dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                nullptr),
              "property get");
        VARIANT converted;
        VariantInit(&converted);
        // The control may answer in another type, for instance an integer where a double is
        // wanted. The original is cleared before Check can throw, so a failed conversion does not
        // leak it.
        const HRESULT hr = VariantChangeType(&converted, &result, 0, type);
        VariantClear(&result);
        Check(hr, "property type");
        return converted;
    }

    IDispatch* dispatch_ = nullptr;
    void* interface_ = nullptr;
};

class Win32WindowsMedia : public WindowsMediaControl {
public:
    bool Create() {
        if (!control_.Create(kWindowsMediaClass, kMediaPlayer2)) return false;
        control_.PutBool(kShowControls, false);
        return true;
    }
    void OpenAndPlay(const std::string& address) override {
        // Input strings remain the caller's under COM rules, so this one is freed when the method
        // returns.
        Bstr text(address);
        control_.CallSlot(kMediaPlayerOpen, text.get());
    }
    double CurrentPosition() override { return control_.GetDouble(kCurrentPosition); }
    double ClipLength() override { return control_.GetDouble(kClipLength); }
    int32_t StillPlaying() override { return control_.GetInt(kStillPlayingId); }
    int32_t StillRunning() override { return control_.GetInt(kStillRunningId); }

private:
    ComControl control_;
};

class Win32RealAudio : public RealAudioControl {
public:
    bool Create() {
        if (!control_.Create(kRealAudioClass, kRealAudio)) return false;
        control_.PutBool(kAutoGotoURL, false);
        return true;
    }
    void SetSource(const std::string& address) override { control_.PutText(kSource, address); }
    void DoPlay() override { control_.CallSlot(kRealAudioDoPlay); }
    int32_t GetPosition() override { return Query(kRealAudioGetPosition); }
    int32_t GetPlayState() override { return Query(kRealAudioGetPlayState); }
    int32_t GetLength() override { return Query(kRealAudioGetLength); }

private:
    int32_t Query(size_t slot) {
        LONG value = 0;
        // The method writes its answer through the pointer, so the deduced argument type is LONG*.
        control_.CallSlot(slot, &value);
        return static_cast<int32_t>(value);
    }
    ComControl control_;
};

}  // namespace

std::unique_ptr<WindowsMediaControl> CreateWin32WindowsMedia() {
    try {
        auto control = std::make_unique<Win32WindowsMedia>();
        // Returning null destroys the half-made control, which releases whatever pointers it had
        // obtained.
        if (!control->Create()) return nullptr;
        return control;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<RealAudioControl> CreateWin32RealAudio() {
    try {
        auto control = std::make_unique<Win32RealAudio>();
        if (!control->Create()) return nullptr;
        return control;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace velmor::win32
