// A project and the packaged screensaver made of it: building one as `velmor-pack build` does (the
// project's current settings, saved or not, with its media folder; refused when the check finds
// something the runtime would skip), and opening one again as a project by unpacking it into a new
// folder the author chose. The project's own files are not changed by a build.
#pragma once

#include <optional>
#include <string>

#include "core/result.h"
#include "package_check.h"
#include "studio/project.h"

namespace velmor::studio {

struct ProjectBuild {
    std::string runtimePath;  // the runtime the package is made on (velmor.scr)
    std::string decoderPath;  // the MPEG decoder library packed along; empty for none
    std::string outPath;
    bool allowSkips = false;  // write it even when the check finds problems
    // Photos larger than this go in scaled down, HEIF and AVIF converted (the author's files stay).
    std::optional<PictureFit> fit;
    pack::CheckProgress progress;
};

// An Error when the package cannot be built or checked at all; otherwise the build and the check's
// findings, with written false when the findings refused it.
Result<pack::CheckedBuild> BuildProject(const Project& project, const ProjectBuild& build);

// Unpacks the packaged screensaver into folder (made when missing) and returns the path of its
// settings file there. The folder must hold nothing yet, so no file of the author's is overwritten.
Result<std::string> UnpackProject(const std::string& packagePath, const std::string& folder);

}  // namespace velmor::studio
