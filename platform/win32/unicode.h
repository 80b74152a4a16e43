// UTF-8 <-> UTF-16 at the Win32 API boundary: the platform-free code speaks UTF-8, Windows wide.
#pragma once

#include <string>

namespace velmor::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide);

}  // namespace velmor::win32
