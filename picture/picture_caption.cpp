/*
 * Composes a caption from a picture's date, its title or both. CaptionFromPicture takes the date
 * from the metadata or, failing that, the file's time, and FormatDate writes it through the
 * installed formatter or in ISO style. The formatter lives in one process-wide slot that the
 * setter and getter reach under a mutex.
 */
#include "picture/picture_caption.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/local_time.h"
#ifdef _WIN32
#include "core/text.h"
#endif

namespace velmor {
namespace {

// Installed once at start by the platform and read by picture loads afterwards; the mutex only
// makes a late installation safe.
std::mutex& FormatterMutex() {
    // Created on first use, so a call made while other statics are still being built finds it
    // ready.
    static std::mutex m;
    return m;
}
std::shared_ptr<const CaptionDateFormatter>& FormatterSlot() {
    static std::shared_ptr<const CaptionDateFormatter> slot;
    return slot;
}

std::string FormatDate(const PictureDateTime& when) {
    if (!when.Known()) return std::string();
    const std::shared_ptr<const CaptionDateFormatter> formatter = GetCaptionDateFormatter();
    if (formatter) {
        std::string text = formatter->Format(when);
        if (!text.empty()) return text;
    }
    return IsoCaptionDate(when);
}

}  // namespace

void SetCaptionDateFormatter(std::shared_ptr<const CaptionDateFormatter> formatter) {
    std::lock_guard<std::mutex> lock(FormatterMutex());
    FormatterSlot() = std::move(formatter);
}

// Hands out a shared copy, so the formatter outlives a replacement while in use and Format runs
// outside the lock.
std::shared_ptr<const CaptionDateFormatter> GetCaptionDateFormatter() {
    std::lock_guard<std::mutex> lock(FormatterMutex());
    return FormatterSlot();
}

std::string IsoCaptionDate(const PictureDateTime& when) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", static_cast<int>(when.year),
                  static_cast<int>(when.month), static_cast<int>(when.day), static_cast<int>(when.hour),
                  static_cast<int>(when.minute));
    return text;
}

PictureDateTime FileModifiedTime(const std::string& path) {
    std::tm local{};
#ifdef _WIN32
    struct _stat64 info {};
    const std::u16string wide = Utf8ToUtf16(path);
    if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &info) != 0) return {};
#else
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
#endif
    if (!LocalTime(info.st_mtime, local)) return {};
    PictureDateTime t;
    // A tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

std::string CaptionFromPicture(uint8_t source, const std::string& path, const PictureMetadata& metadata) {
    if (!CaptionComesFromPicture(source)) return std::string();
    std::string date;
    if (source == kCaptionDateTaken || source == kCaptionDateAndTitle)
        date = FormatDate(metadata.taken.Known() ? metadata.taken : FileModifiedTime(path));
    if (source == kCaptionDateTaken) return date;
    const std::string& title = metadata.Title();
    // A missing half leaves the other alone, without a dangling dash; both together give, say,
    // 2024-05-01 10:30 - Harbour.
    if (source == kCaptionTitle || date.empty()) return title;
    if (title.empty()) return date;
    return date + " - " + title;
}

}  // namespace velmor
