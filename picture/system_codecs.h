// Picture formats that the Windows runtime reads through the system's imaging codecs rather than a
// decoder of its own, which of them every Windows has, and what a viewer's Windows needs for the
// others. The package check uses it to say what the runtime will do with such a picture on a
// viewer's machine, whatever the author's machine has.
#pragma once

#include <string>

#include "core/result.h"
#include "picture/fitting.h"

namespace velmor {

struct SystemCodecFormat {
    const char* name;          // "TIFF"
    bool everyWindows;         // the codec comes with every Windows the runtime runs on
    const char* codecNeeded;   // for the others: what the viewer's Windows must have installed
};

// The format of an upper-case extension with its dot (".TIF") that the Windows runtime reads only
// through the system's codecs; null for the formats it decodes itself and for unknown extensions.
const SystemCodecFormat* SystemCodecFormatOf(const std::string& upperExt);

// Whether this build decodes the format of the extension itself, without the system's codec (AVIF
// where libavif is built in, as in the native tools).
bool BuildDecodesItself(const std::string& upperExt);

// A cheap look at a picture of a format every Windows reads through its codecs, for a machine that
// has no decoder for it: its size from the header (TIFF), or {0, 0} where the header does not tell
// it (JPEG XR). An error when the bytes are not of the format the extension names, or the header
// is damaged.
Result<PictureSize> ProbeSystemCodecPicture(const std::string& upperExt, const std::string& bytes);

}  // namespace velmor
