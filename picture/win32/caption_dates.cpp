#include "picture/win32/caption_dates.h"

#include <windows.h>

#include "platform/win32/unicode.h"

namespace velmor::win32 {

std::string LocaleCaptionDates::Format(const PictureDateTime& when) const {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(when.year);
    t.wMonth = static_cast<WORD>(when.month);
    t.wDay = static_cast<WORD>(when.day);
    t.wHour = static_cast<WORD>(when.hour);
    t.wMinute = static_cast<WORD>(when.minute);
    wchar_t date[128];
    wchar_t time[128];
    // A date the calendar does not have (30 February from a camera's clock) is refused here; the
    // caller then writes it in the plain form.
    if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 128, nullptr) == 0) return {};
    if (GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 128) == 0) return {};
    return Utf8(std::wstring(date) + L" " + time);
}

}  // namespace velmor::win32
