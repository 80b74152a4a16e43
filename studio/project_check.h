// The checker's findings on a project: velmor-pack's own check of a settings file and media folder
// (the runtime's start-up run on a temporary package), run on the project's current settings, saved
// or not, with each finding tied to the picture, music entry or setting it is about so a window can
// lead the author there. The project's files are not changed.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "package_check.h"
#include "studio/project.h"

namespace velmor::studio {

struct ProjectProblem {
    enum class Subject { Picture, Music, Setting, Project };
    pack::Finding finding;
    Subject subject = Subject::Project;
    size_t index = 0;     // list index for a picture or music entry
    std::string section;  // for a setting: its section and key
    std::string key;
};

// runtimePath and decoderPath as `velmor-pack check --settings` takes them (empty: a stand-in
// runtime, no decoder library). An Error only when the check cannot run at all.
Result<std::vector<ProjectProblem>> CheckProject(const Project& project, const std::string& runtimePath = "",
                                                 const std::string& decoderPath = "");

}  // namespace velmor::studio
