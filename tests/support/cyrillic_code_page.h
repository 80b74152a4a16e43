// A Cyrillic ANSI code page in the manner of Windows-1251, for tests of a system whose code page is
// not Windows-1252: bytes C0..FF are the letters from U+0410 (A) to U+044F (ya), bytes below 80 are
// ASCII, and nothing else has a byte.
#pragma once

#include <string>

#include "core/code_page.h"
#include "core/text.h"

namespace velmor::testing {

class CyrillicCodePage : public AnsiCodePage {
public:
    std::string ToUtf8(const std::string& bytes) const override {
        std::u16string wide;
        for (char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            wide += static_cast<char16_t>(u >= 0xC0 ? 0x0410 + (u - 0xC0) : u);
        }
        return Utf16ToUtf8(wide);
    }
    bool FromUtf8(const std::string& text, std::string& bytes) const override {
        std::string out;
        for (char16_t c : Utf8ToUtf16(text)) {
            if (c < 0x80) out += static_cast<char>(c);
            else if (c >= 0x0410 && c <= 0x044F) out += static_cast<char>(0xC0 + (c - 0x0410));
            else return false;
        }
        bytes = out;
        return true;
    }
};

}  // namespace velmor::testing
