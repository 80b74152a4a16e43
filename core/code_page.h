// Text in a Windows ANSI code page next to the UTF-8 the system holds in memory. Files that other
// programs write (an author's settings file, archive entry names) are in the ANSI code page of the
// machine that wrote them; the Win32 side asks the system for its code page, the platform-free code
// and the native tools use Windows-1252, the Western code page. Conversions never throw.
#pragma once

#include <cstddef>
#include <string>

namespace velmor {

class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // The bytes as UTF-8; every byte string has a reading.
    virtual std::string ToUtf8(const std::string& bytes) const = 0;
    // The UTF-8 text as bytes of the code page; false (bytes unspecified) when a character has no
    // form in it, so a caller never stores a "?" in place of a character.
    virtual bool FromUtf8(const std::string& text, std::string& bytes) const = 0;
};

// Windows-1252. Its five unassigned bytes (81, 8D, 8F, 90, 9D) read as the control characters of the
// same number, so every byte string reads and writes back unchanged. A process-lifetime object.
const AnsiCodePage& Windows1252CodePage();
std::string Windows1252ToUtf8(const std::string& bytes);
bool Utf8ToWindows1252(const std::string& text, std::string& bytes);

// A name or text that another program wrote, as UTF-8: kept when it is well-formed UTF-8, else read in
// the code page. Settings files, the names in them and archive entry names all take this one reading,
// so a name written by one tool finds the same name written by another.
std::string DecodeOutsideText(const std::string& bytes, const AnsiCodePage& codePage);

// A text file's content as UTF-8: read as UTF-8 when it is well-formed UTF-8 (after a byte-order mark,
// if any), else in the code page. The two flags say how to write it back the way it was.
struct DecodedText {
    std::string text;
    bool byteOrderMark = false;
    bool ansi = false;
};
DecodedText DecodeTextFile(const std::string& bytes, const AnsiCodePage& codePage);

// Whether text is well-formed UTF-8: no stray continuation bytes, truncated or overlong sequences,
// surrogates or values past U+10FFFF. Plain ASCII is UTF-8.
bool IsValidUtf8(const std::string& text);
// The number of bytes of the UTF-8 character starting at text[pos] (1 for a byte that starts no
// well-formed character, 0 at the end), so a caller can step over one character at a time.
size_t Utf8CharLength(const std::string& text, size_t pos);

}  // namespace velmor
