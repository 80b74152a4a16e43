/*
 * Converts between UTF-8 and the system's ANSI code page, going through UTF-16 both ways. Decoding
 * gives a text for any bytes, falling back to Windows-1252 when the system call fails, whereas
 * encoding refuses what the code page cannot hold.
 */
#include "platform/win32/ansi_code_page.h"

#include <windows.h>

#include <climits>
#include <string>

#include "platform/win32/unicode.h"

namespace velmor::win32 {
namespace {

class Win32CodePage : public AnsiCodePage {
public:
    explicit Win32CodePage(UINT codePage) : codePage_(codePage) {}

    std::string ToUtf8(const std::string& bytes) const override {
        // The system call treats a length of 0 as an error, so empty text is answered first.
        if (bytes.empty()) return std::string();
        if (bytes.size() > INT_MAX) return Windows1252ToUtf8(bytes);
        const int n = static_cast<int>(bytes.size());
        // Called without a buffer it returns the size needed; the second call must then fill
        // exactly that many characters.
        const int wideSize = MultiByteToWideChar(codePage_, 0, bytes.data(), n, nullptr, 0);
        if (wideSize <= 0) return Windows1252ToUtf8(bytes);
        std::wstring wide(static_cast<size_t>(wideSize), L'\0');
        if (MultiByteToWideChar(codePage_, 0, bytes.data(), n, &wide[0], wideSize) != wideSize)
            return Windows1252ToUtf8(bytes);
        return Utf8(wide);
    }

    bool FromUtf8(const std::string& text, std::string& bytes) const override {
        if (text.empty()) {
            bytes.clear();
            return true;
        }
        const std::wstring wide = Wide(text);
        if (wide.size() > INT_MAX) return false;
        const int n = static_cast<int>(wide.size());
        // No best-fit: a character the code page lacks is a refusal, never a look-alike or a "?".
        BOOL usedDefault = FALSE;
        const int size = WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr,
                                             &usedDefault);
        // With code page 1252, a Cyrillic letter sets usedDefault and the whole text is refused.
        if (size <= 0 || usedDefault) return false;
        std::string out(static_cast<size_t>(size), '\0');
        if (WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), n, &out[0], size, nullptr,
                                &usedDefault) != size ||
            usedDefault)
            return false;
        // Reached only on success, so a refusal leaves the caller's bytes unchanged.
        bytes.swap(out);
        return true;
    }

private:
    UINT codePage_;
};

}  // namespace

const AnsiCodePage& SystemAnsiCodePage() {
    static const UINT acp = GetACP();
    // WideCharToMultiByte does not accept the usedDefault argument for UTF-8, so Win32CodePage
    // could not encode with it.
    if (acp == CP_UTF8) return Windows1252CodePage();
    static const Win32CodePage codePage(acp);
    return codePage;
}

}  // namespace velmor::win32
