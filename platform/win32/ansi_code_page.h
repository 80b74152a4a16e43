// The system's ANSI code page, the one programs without Unicode wrote their files in. A system whose
// ANSI code page is UTF-8 has no other to offer for a file that is not UTF-8; Windows-1252 stands in.
#pragma once

#include "core/code_page.h"

namespace velmor::win32 {

// A process-lifetime object; asks the system once.
const AnsiCodePage& SystemAnsiCodePage();

}  // namespace velmor::win32
