// UTF-8 <-> UTF-16 at the Win32 API boundary: the platform-free code speaks UTF-8, Windows wide.
// Every Win32 file converts here (core/text.h holds the rules: invalid or truncated sequences
// become U+FFFD, nothing throws).
#pragma once

#include <cstddef>
#include <string>

namespace velmor::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// A zero-terminated text; nullptr gives the empty text.
std::string Utf8(const wchar_t* wide);
// The first length units of a buffer an API filled and counted (embedded zeros included).
std::string Utf8(const wchar_t* wide, size_t length);

}  // namespace velmor::win32
