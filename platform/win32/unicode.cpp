#include "platform/win32/unicode.h"

#include "core/text.h"

namespace velmor::win32 {

// wchar_t is 16 bits wide on Windows, so the UTF-16 text of core/text.h is the API's own form.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring Wide(const std::string& utf8) {
    std::u16string u = Utf8ToUtf16(utf8);
    return std::wstring(u.begin(), u.end());
}

std::string Utf8(const std::wstring& wide) { return Utf16ToUtf8(std::u16string(wide.begin(), wide.end())); }

std::string Utf8(const wchar_t* wide) { return wide ? Utf8(std::wstring(wide)) : std::string(); }

std::string Utf8(const wchar_t* wide, size_t length) {
    return wide ? Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide), length)) : std::string();
}

}  // namespace velmor::win32
