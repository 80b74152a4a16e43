// Outside bytes as the author's settings file, through the settings record load: every key's
// conversion (numbers, colours, flags, bytes cut to their low 8 bits, texts, the style list) from a
// file in any encoding. Whatever the file holds, the record must be one the show can use, and what
// the settings dialog writes back must load to the same record: the file written by the write-back
// reads back to a record whose own write-back leaves that file's text unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini_store.h"
#include "picture/picture_caption.h"
#include "scratch.h"
#include "settings/saver_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    static const std::string path = fuzz::ScratchRoot("settings") + "/saver.002";
    fuzz::WriteBytes(path, data, size);
    const std::string builderFolder = "C:\\Builder\\";

    IniStore file;
    file.Open(path);
    SaverSettings loaded;
    ReadSettingsFromFile(file, builderFolder, loaded);
    if (loaded.Position > 5 || loaded.CaptionSource > kCaptionSourceLast) std::abort();

    // The dialog's OK with the record unchanged.
    if (!WriteBackSettings(file, loaded, path)) std::abort();
    const std::string written = fuzz::ReadBytes(path);
    IniStore again;
    again.Open(path);
    loaded = SaverSettings{};
    ReadSettingsFromFile(again, builderFolder, loaded);
    if (!WriteBackSettings(again, loaded, path)) std::abort();
    if (fuzz::ReadBytes(path) != written) std::abort();
    return 0;
}
